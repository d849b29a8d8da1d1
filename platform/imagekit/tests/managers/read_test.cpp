// Reading through IMAGEMAN and its reader modules, as the image-file
// library does: open, info, DIB, close, and who owns which block.
#include "broken_expected.h"
#include "managers/kit.h"

#include <w16/testing.h>
#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

namespace imagekit::test {
namespace {

namespace fs = std::filesystem;

const std::string kCorpus = IMAGEKIT_FUZZ_CORPUS_DIR;

// An empty result marks the test as failed but does not stop it, so a missing corpus file shows up
// here by name before any later mismatch.
Bytes CorpusFile(const std::string& name) {
  Bytes b = ReadFileBytes(kCorpus + "/" + name);
  EXPECT_FALSE(b.empty()) << name;
  return b;
}

// Gives each test freshly loaded managers and an empty work folder. SetUp starts the kernel
// fixture before loading, and TearDown goes the other way round, because kit_ as a member would
// otherwise be destroyed only after KernelTest::TearDown.
class ReadTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_TRUE(kit_.Load());
  }
  void TearDown() override {
    kit_.Free();
    KernelTest::TearDown();
  }
  // Writes a file into the work folder; its DOS path.
  std::string Put(const std::string& name, const Bytes& bytes) {
    // The file is written through its host path, while the managers are given the DOS path of the
    // same file.
    EXPECT_TRUE(WriteFileBytes(work_.path() + "/" + name, bytes));
    return Dos(work_.path() + "/" + name);
  }
  Bytes Bmp() { return Encode("BMP", 0, MakeDib(9, 5, 8, PatternPalette(256))); }
  Bytes Gif() { return CorpusFile("gif/16-interlaced.gif"); }

  Kit kit_;
  w16::testing::TempDir work_;
};

// The expected header and pixels come from calling the format's reader directly on the same bytes.
// The test thus checks that the manager picks the right reader and passes its result on unchanged,
// not that the decoding itself is right.
TEST_F(ReadTest, EveryFormatOpensByItsExtensionAndGivesWhatItsReaderDecodes) {
  struct Case {
    const char* name;
    Bytes file;
    const char* format;  // the info block's format name
  };
  // Upper, lower and mixed case names are used because the choice of reader must not depend on
  // case. Several extensions share a format: DIB and RLE report BMP, and JPEG and JPE report JPG.
  const Case cases[] = {
      {"pic.bmp", Encode("BMP", 0, MakeDib(13, 7, 8, PatternPalette(256))), "BMP"},
      {"PIC.DIB", Encode("BMP", 0, MakeDib(13, 7, 1, PatternPalette(2))), "BMP"},
      {"pic.rle", CorpusFile("bmp/rle8.bmp"), "BMP"},
      {"pic.tif", Encode("TIF", 4, MakeDib(13, 7, 24, {})), "TIF"},
      {"Pic.Tiff", CorpusFile("tiff/4bit-lzw.tif"), "TIF"},
      {"pic.gif", CorpusFile("gif/256.gif"), "GIF"},
      {"pic.pcx", Encode("PCX", 0, MakeDib(13, 7, 4, PatternPalette(16))), "PCX"},
      {"pic.tga", CorpusFile("tga/rle24.tga"), "TGA"},
      {"pic.png", CorpusFile("png/rgba16.png"), "PNG"},
      {"pic.jpg", CorpusFile("jpeg/colour.jpg"), "JPG"},
      {"pic.jpeg", CorpusFile("jpeg/progressive.jpg"), "JPG"},
      {"pic.jpe", CorpusFile("jpeg/grey.jpg"), "JPG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The path's extension includes its dot, which substr(1) drops: "PIC.DIB" gives ".DIB" and
    // then "DIB", the form FindReader takes.
    std::string ext = fs::path(c.name).extension().string().substr(1);
    const ReaderEntry* reader = FindReader(ext);
    ASSERT_NE(reader, nullptr);
    Decoded want = Decode(reader->read, c.file);
    ASSERT_EQ(want.status, ReadStatus::Ok);

    WORD image = kit_.open(Put(c.name, c.file).c_str(), nullptr);
    ASSERT_NE(image, 0) << "status " << kit_.status();
    EXPECT_EQ(kit_.status(), IMSTATUS_OK);

    HGLOBAL info = kit_.info(image);
    ASSERT_TRUE(info);
    Bytes infoBytes = FromBlock(info);
    ASSERT_GE(infoBytes.size(), size_t(IMINFO_SIZE));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&infoBytes[IMINFO_FORMAT])), c.format);
    // The info block does not contain the bitmap header but the 16-bit handle of a separate block,
    // stored low byte first. The handle must be followed while the image is open, since closing
    // the image frees that block.
    HGLOBAL header = HGLOBAL(WORD(Le16(&infoBytes[IMINFO_HEADER])));
    auto wantHeader = want.format.InfoHeader();
    EXPECT_EQ(FromBlock(header), Bytes(wantHeader.begin(), wantHeader.end()));
    EXPECT_EQ(int32_t(Le32(&infoBytes[IMINFO_XPELSPERMETER])), want.format.xPelsPerMeter);

    HGLOBAL dib = kit_.dib(image, 0, 0);
    ASSERT_TRUE(dib) << "status " << kit_.status();
    EXPECT_EQ(FromBlock(dib), want.dib);
    EXPECT_EQ(GlobalFlags(dib) & GMEM_LOCKCOUNT, 0u) << "handed over unlocked";

    // The image is closed first and the two blocks freed after it, as both belong to the caller
    // and outlive the image.
    EXPECT_EQ(kit_.close(image), 0);
    GlobalFree(info);
    GlobalFree(dib);
  }
}

// Pins down the ownership rules: info and dib hand out a new block on each call, while the header
// block they lead to is shared and goes away with the image.
TEST_F(ReadTest, TheCallerOwnsDibsAndInfoBlocksTheImageOwnsItsHeader) {
  WORD image = kit_.open(Put("a.bmp", Bmp()).c_str(), nullptr);
  ASSERT_NE(image, 0);
  HGLOBAL info1 = kit_.info(image), info2 = kit_.info(image);
  ASSERT_TRUE(info1 && info2);
  EXPECT_NE(info1, info2) << "a new info block each time";
  Bytes i1 = FromBlock(info1), i2 = FromBlock(info2);
  HGLOBAL header = HGLOBAL(WORD(Le16(&i1[IMINFO_HEADER])));
  EXPECT_EQ(Le16(&i1[IMINFO_HEADER]), Le16(&i2[IMINFO_HEADER])) << "one header per image";
  // 40 bytes is the size of a BITMAPINFOHEADER, without any palette.
  EXPECT_EQ(GlobalSize(header), 40u);
  HGLOBAL dib1 = kit_.dib(image, 0, 0), dib2 = kit_.dib(image, 0, 0);
  ASSERT_TRUE(dib1 && dib2);
  EXPECT_NE(dib1, dib2);
  Bytes pixels = FromBlock(dib1);
  EXPECT_EQ(FromBlock(dib2), pixels);

  EXPECT_EQ(kit_.close(image), 0);
  EXPECT_EQ(GlobalSize(header), 0u) << "the header went with the image";
  EXPECT_EQ(FromBlock(dib1), pixels) << "the DIB stays the caller's";
  // The info block keeps its bytes after the close, but the header handle inside it now names a
  // freed block.
  EXPECT_EQ(FromBlock(info1), i1);
  // GlobalFree returns a null handle on success, so a false result means that the block was still
  // there to be freed.
  for (HGLOBAL h : {info1, info2, dib1, dib2}) EXPECT_FALSE(GlobalFree(h));
}

using OwnershipTest = w16::testing::KernelTest;

// Counts live blocks around the whole life of a Kit. It uses the plain kernel fixture because
// ReadTest would load its managers in SetUp, before the first count could be taken.
TEST_F(OwnershipTest, NothingButTheCallersBlocksOutlivesTheKit) {
  w16::testing::TempDir work;
  std::string path = work.path() + "/a.tif";
  ASSERT_TRUE(WriteFileBytes(path, Encode("TIF", 4, MakeDib(9, 5, 4, PatternPalette(16)))));
  const int before = LiveGlobalBlocks();
  HGLOBAL info{}, dib{};
  {
    Kit kit;
    ASSERT_TRUE(kit.Load());
    EXPECT_EQ(LiveGlobalBlocks(), before + 1) << "the extension list";
    WORD image = kit.open(Dos(path).c_str(), nullptr);
    ASSERT_NE(image, 0);
    info = kit.info(image);
    dib = kit.dib(image, 0, 0);
    ASSERT_TRUE(info && dib);
    // An image left open is closed when IMAGEMAN is unloaded.
    WORD left = kit.open(Dos(path).c_str(), nullptr);
    // Asking for the info makes the left-open image create its header block. Only the info block
    // is freed here, so the header is what unloading IMAGEMAN has to clean up.
    HGLOBAL leftInfo = kit.info(left);
    GlobalFree(leftInfo);
    HGLOBAL out = ToBlock(MakeDib(9, 5, 24, {}));
    EXPECT_EQ(kit.write(Dos(work.path() + "/b.bmp").c_str(), "BMP", out, nullptr, HWND(), 0, 0),
              IMGXSTATUS_OK);
    GlobalFree(out);
    EXPECT_EQ(kit.close(image), 0);
  }
  // The Kit's destructor has run at the end of the scope, so the extension list and the headers
  // are gone. The two blocks left are the ones the caller still holds.
  EXPECT_EQ(LiveGlobalBlocks(), before + 2) << "the info block and the DIB";
  EXPECT_FALSE(GlobalFree(info));
  EXPECT_FALSE(GlobalFree(dib));
  EXPECT_EQ(LiveGlobalBlocks(), before);
}

// Repeated calls return the same handle, so a caller must not free the list. Its handle is kept
// across Free here only to show that the block is gone.
TEST_F(ReadTest, TheExtensionListIsOneBlockOfImagemanForItsLife) {
  HGLOBAL list = kit_.extList();
  ASSERT_TRUE(list);
  EXPECT_EQ(kit_.extList(), list);
  EXPECT_EQ(ExtensionText(kit_),
            "*.BMP,*.DIB,*.RLE,*.TIF,*.TIFF,*.GIF,*.PCX,*.TGA,*.PNG,*.JPG,*.JPEG");
  EXPECT_EQ(GlobalFlags(list) & GMEM_LOCKCOUNT, 0u);
  kit_.Free();
  EXPECT_EQ(GlobalSize(list), 0u) << "freed when IMAGEMAN is unloaded";
}

// Separates two failures: without a hint, no reader answers to "dat", which is NOREADER; with a
// wrong hint a reader is found but refuses the content, which is NOTRECOGNISED.
TEST_F(ReadTest, AGifNamedScanDatOpensOnlyWithTheGifHint) {
  std::string path = Put("scan.dat", Gif());
  EXPECT_EQ(kit_.open(path.c_str(), nullptr), 0);
  EXPECT_EQ(kit_.status(), IMSTATUS_NOREADER);
  // The library's retry: every listed extension but GIF first.
  for (const char* hint :
       {"BMP", "DIB", "RLE", "TIF", "TIFF", "PCX", "TGA", "PNG", "JPG", "JPEG"}) {
    EXPECT_EQ(kit_.open(path.c_str(), hint), 0) << hint;
    EXPECT_EQ(kit_.status(), IMSTATUS_NOTRECOGNISED) << hint;
  }
  WORD image = kit_.open(path.c_str(), "GIF");
  ASSERT_NE(image, 0);
  EXPECT_EQ(kit_.status(), IMSTATUS_OK);
  HGLOBAL dib = kit_.dib(image, 0, 0);
  ASSERT_TRUE(dib);
  // Offset 14 of the DIB header is the bit count, and 4 bits per pixel make 16 colours.
  EXPECT_EQ(Le16(&FromBlock(dib)[14]), 4) << "16 colours";
  GlobalFree(dib);
  kit_.close(image);

  image = kit_.open(path.c_str(), "gif");
  EXPECT_NE(image, 0) << "the hint without case";
  kit_.close(image);
  // The extension decides, not the content.
  EXPECT_EQ(kit_.open(Put("photo.bmp", Gif()).c_str(), nullptr), 0);
  EXPECT_EQ(kit_.status(), IMSTATUS_NOTRECOGNISED);
  image = kit_.open(Put("photo.gif", Bmp()).c_str(), "bmp");
  EXPECT_NE(image, 0) << "the hint wins over the extension";
  kit_.close(image);
}

TEST_F(ReadTest, FailedOpensGiveTheirStatus) {
  std::string bmp = Put("a.bmp", Bmp());
  Put("noext", Bmp());
  const std::string dir = Dos(work_.path());
  // The file name, the hint and the status expected from the open. A hint replaces the extension
  // even when it is worse: a.bmp with "XYZ" has no reader. With a usable hint, missing.xyz gets
  // past the choice of reader and fails as not found.
  struct Case {
    std::string file;
    const char* hint;
    WORD status;
  } const cases[] = {
      {dir + "\\missing.bmp", nullptr, IMSTATUS_NOTFOUND},
      {dir + "\\nofolder\\a.bmp", nullptr, IMSTATUS_NOTFOUND},
      {dir + "\\noext", nullptr, IMSTATUS_NOREADER},
      {dir + "\\a.", nullptr, IMSTATUS_NOTFOUND},
      {bmp, "XYZ", IMSTATUS_NOREADER},
      {bmp, "EPS", IMSTATUS_NOREADER},
      {dir + "\\missing.xyz", "BMP", IMSTATUS_NOTFOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " / " + (c.hint ? c.hint : "no hint"));
    EXPECT_EQ(kit_.open(c.file.c_str(), c.hint), 0);
    EXPECT_EQ(kit_.status(), c.status);
  }
  // A null name has a status of its own, apart from that of a missing file.
  EXPECT_EQ(kit_.open(nullptr, nullptr), 0);
  EXPECT_EQ(kit_.status(), IMSTATUS_CANNOTOPEN);
  WORD image = kit_.open((dir + "\\noext").c_str(), "BMP");
  EXPECT_NE(image, 0) << "a name without extension opens with a hint";
  kit_.close(image);
  // The close is an operation too and sets the status to OK, which is the value the list call
  // below has to leave alone.
  EXPECT_EQ(kit_.status(), IMSTATUS_OK);
  kit_.extList();
  EXPECT_EQ(kit_.status(), IMSTATUS_OK) << "asking for the list is no operation";
}

// The table holds 32 open images, and the next open fails with NOMEMORY although memory is not
// short. Closing one makes room for exactly one more.
TEST_F(ReadTest, ThirtyTwoImagesOpenAtOnceAndClosedHandlesAreBad) {
  std::string path = Put("a.bmp", Bmp());
  std::vector<WORD> images;
  for (int i = 0; i < 32; ++i) {
    WORD h = kit_.open(path.c_str(), nullptr);
    ASSERT_NE(h, 0) << i;
    images.push_back(h);
  }
  EXPECT_EQ(std::set<WORD>(images.begin(), images.end()).size(), 32u);
  EXPECT_EQ(kit_.open(path.c_str(), nullptr), 0);
  EXPECT_EQ(kit_.status(), IMSTATUS_NOMEMORY);

  WORD closed = images[7];
  EXPECT_EQ(kit_.close(closed), 0);
  WORD again = kit_.open(path.c_str(), nullptr);
  ASSERT_NE(again, 0) << "a closed slot is free again";
  EXPECT_NE(again, closed) << "a new handle, so that the old one stays bad";
  images[7] = again;

  // The bad handles are zero, one already closed whose place is taken again, one with all bits
  // set, and a live one with a single bit flipped. A lookup that trusted part of the handle alone
  // could accept one of the last three.
  for (WORD bad : {WORD(0), closed, WORD(0xFFFF), WORD(images[0] ^ 0x4000)}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(kit_.info(bad));
    EXPECT_EQ(kit_.status(), IMSTATUS_BADHANDLE);
    EXPECT_FALSE(kit_.dib(bad, 0, 0));
    EXPECT_EQ(kit_.status(), IMSTATUS_BADHANDLE);
    EXPECT_EQ(kit_.close(bad), IMSTATUS_BADHANDLE);
    EXPECT_EQ(kit_.status(), IMSTATUS_BADHANDLE);
  }
  // The live images still close without error, so the calls with bad handles did them no harm.
  for (WORD h : images) EXPECT_EQ(kit_.close(h), 0);
}

// Global allocations are refused while the faults object lives and work again after its scope. The
// image must survive each refusal, so the same handle is used for the successful calls at the end.
TEST_F(ReadTest, OutOfMemoryGivesSixAndLeavesTheImageUsable) {
  WORD image = kit_.open(Put("a.bmp", Bmp()).c_str(), nullptr);
  ASSERT_NE(image, 0);
  {
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1, w16::testing::FaultHeap::Global);
    EXPECT_FALSE(kit_.dib(image, 0, 0));
    EXPECT_EQ(kit_.status(), IMSTATUS_NOMEMORY);
    EXPECT_FALSE(kit_.info(image));
    EXPECT_EQ(kit_.status(), IMSTATUS_NOMEMORY);
    // The header block made, the info block refused.
    faults.FailNth(2, w16::testing::FaultHeap::Global);
    // The refusals above hit the first allocation. This one hits the second, so the image is left
    // with a header but no info block was handed out, and a later info call must still succeed.
    EXPECT_FALSE(kit_.info(image));
    EXPECT_EQ(kit_.status(), IMSTATUS_NOMEMORY);
  }
  HGLOBAL info = kit_.info(image);
  HGLOBAL dib = kit_.dib(image, 0, 0);
  EXPECT_TRUE(info && dib);
  GlobalFree(info);
  GlobalFree(dib);
  kit_.close(image);
}

// Runs each file of the broken folder through open, info and DIB and compares the status with the
// table shared through broken_expected.h. Names missing from the table are expected to be
// unrecognised.
TEST_F(ReadTest, EveryBrokenFileGivesItsStatusThroughTheManager) {
  size_t seen = 0;
  for (const auto& entry : fs::directory_iterator(IMAGEKIT_BROKEN_DIR)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    ReadStatus want = ReadStatus::NotRecognised;
    if (auto it = kExpected.find(name); it != kExpected.end()) want = it->second;
    // Within the managers' production limits its 900 MB are allowed, but
    // its few bytes of data cannot hold them.
    if (name == "huge-both.png") want = ReadStatus::Corrupt;
    std::string path = Put(name, ReadFileBytes(entry.path().string()));
    auto start = std::chrono::steady_clock::now();
    WORD image = kit_.open(path.c_str(), nullptr);
    // A file can fail at the open or only when its pixels are decoded. The status of the open
    // stands unless an image was returned, in which case the status of the DIB call replaces it.
    WORD status = kit_.status();
    if (image) {
      HGLOBAL info = kit_.info(image);
      // An image that opened must give its info even if its pixels later turn out to be broken.
      EXPECT_TRUE(info);
      GlobalFree(info);
      HGLOBAL dib = kit_.dib(image, 0, 0);
      status = kit_.status();
      EXPECT_EQ(bool(dib), status == IMSTATUS_OK);
      if (dib) GlobalFree(dib);
      kit_.close(image);
    }
    EXPECT_EQ(status, Code(want));
    // The limit of one second per file catches a reader that works through a huge claimed size
    // before it notices that the data is missing.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ++seen;
  }
  // The total ties the folder to the table: a file added without an entry, or an entry without its
  // file, makes the counts differ.
  EXPECT_EQ(seen, kExpected.size() + kBrokenUnrecognised);
}

}  // namespace
}  // namespace imagekit::test
