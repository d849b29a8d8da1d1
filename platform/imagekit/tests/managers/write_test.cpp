// Writing through IMGX and its writer modules: the statuses of the request,
// of the file and of the disk, and that a failure keeps an earlier file.
#include "managers/kit.h"

#include <w16/testing.h>
#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace imagekit::test {
namespace {

namespace fs = std::filesystem;

// Sorted, because a directory is iterated in no fixed order and the tests compare whole lists.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Loads both managers for each test, since files written through IMGX are read back through
// IMAGEMAN. Tests should write through Write, which adds its checks to each call.
class WriteTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_TRUE(kit_.Load());
    // This is read before any write, so it is the state left by loading. It differs from success,
    // as the id of WriteStatus::Ok is 1.
    EXPECT_EQ(kit_.writeStatus(), 0) << "every writer is installed";
  }
  void TearDown() override {
    kit_.Free();
    KernelTest::TearDown();
  }
  std::string Host(const std::string& name) const { return work_.path() + "/" + name; }
  std::string DosName(const std::string& name) const { return Dos(Host(name)); }

  // Writes and checks what holds whatever the outcome: the status is kept
  // for IMGXGETSTATUS, and the DIB is neither changed, freed nor left locked.
  WORD Write(const std::string& name, const char* type, HGLOBAL dib, WORD flags) {
    // The copy is empty for a null handle or one that names no block, and the checks on the DIB
    // are then skipped, as there is nothing to compare.
    Bytes before = FromBlock(dib);
    WORD s = kit_.write(DosName(name).c_str(), type, dib, nullptr, HWND(), 0, flags);
    EXPECT_EQ(kit_.writeStatus(), s);
    if (!before.empty()) {
      EXPECT_EQ(FromBlock(dib), before) << "the DIB is not changed";
      EXPECT_EQ(GlobalFlags(dib) & GMEM_LOCKCOUNT, 0u);
    }
    return s;
  }
  // Reads a file back through IMAGEMAN.
  Bytes ReadBack(const std::string& name, const char* hint = nullptr) {
    // Returns empty bytes if the open or the decode fails. Closing the image before the DIB is
    // copied is fine, because the DIB belongs to the caller.
    WORD image = kit_.open(DosName(name).c_str(), hint);
    if (!image) return {};
    HGLOBAL dib = kit_.dib(image, 0, 0);
    kit_.close(image);
    Bytes out = FromBlock(dib);
    GlobalFree(dib);
    return out;
  }

  Kit kit_;
  w16::testing::TempDir work_;
};

// Writes each type at each depth and reads it back through IMAGEMAN. The lower-case "tif" shows
// that the type is matched without regard to case.
TEST_F(WriteTest, EveryTypeAndDepthReadsBackAsTheSamePicture) {
  for (const char* type : {"BMP", "TIF", "PCX", "tif"}) {
    for (uint16_t bits : {1, 4, 8, 24}) {
      SCOPED_TRACE(std::string(type) + " " + std::to_string(bits));
      // The palette size follows from the depth: 4 bits give 1 << 4 = 16 colours, and 24 bits have
      // no palette.
      uint32_t colors = bits == 24 ? 0 : 1u << bits;
      Bytes source = MakeDib(21, 11, bits, PatternPalette(colors));
      HGLOBAL dib = ToBlock(source);
      std::string name = std::string("out") + std::to_string(bits) + "." + type;
      EXPECT_EQ(Write(name, type, dib, IMGX_REPLACE), IMGXSTATUS_OK);
      Bytes back = ReadBack(name);
      ASSERT_FALSE(back.empty()) << "status " << kit_.status();
      EXPECT_EQ(Le16(&back[14]), bits);
      // Pictures are compared rather than DIB bytes, so header fields may differ, but each pixel
      // must come back exactly.
      EXPECT_EQ(MaxDifference(ToPicture(back), ToPicture(source)), 0);
      GlobalFree(dib);
    }
  }
  HGLOBAL dib = ToBlock(MakeDib(21, 11, 24, {}));
  EXPECT_EQ(Write("page.eps", "Eps", dib, IMGX_REPLACE | IMGX_COMPRESS), IMGXSTATUS_OK);
  Bytes eps = ReadFileBytes(Host("page.eps"));
  // EPS has no reader to read it back, so only the 23 characters of its opening line are checked.
  EXPECT_EQ(std::string(eps.begin(), eps.begin() + 23), "%!PS-Adobe-3.0 EPSF-3.0");
  // The options, the window and the word are accepted and unused.
  int options = 0;
  EXPECT_EQ(kit_.write(DosName("x.bmp").c_str(), "BMP", dib, &options, HWND(WORD(1234)), 77,
                       IMGX_REPLACE),
            IMGXSTATUS_OK);
  GlobalFree(dib);
}

TEST_F(WriteTest, TheCompressFlagMakesAnLzwTiff) {
  HGLOBAL dib = ToBlock(MakeDib(64, 32, 8, PatternPalette(256)));
  for (WORD flags : {WORD(IMGX_REPLACE), WORD(IMGX_REPLACE | IMGX_COMPRESS)}) {
    ASSERT_EQ(Write("c.tif", "TIF", dib, flags), IMGXSTATUS_OK);
    TIFFSetErrorHandler(nullptr);
    // The file is opened with libtiff directly, because the DIB that IMAGEMAN returns does not
    // tell how the file was compressed.
    TIFF* t = TIFFOpen(Host("c.tif").c_str(), "r");
    ASSERT_NE(t, nullptr);
    uint16_t compression = 0;
    // The defaulted getter also gives a value when the tag is absent, so a file without it counts
    // as uncompressed.
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    EXPECT_EQ(compression, flags & IMGX_COMPRESS ? COMPRESSION_LZW : COMPRESSION_NONE);
    TIFFClose(t);
  }
  GlobalFree(dib);
}

TEST_F(WriteTest, RefusedRequestsWriteNothing) {
  Bytes good = MakeDib(8, 4, 8, PatternPalette(256));
  Bytes compressed = good;
  // Offset 16 of the header is the compression field; the pixel data stays as it was, so the
  // header alone must cause the refusal.
  PutLe32(&compressed[16], 1);  // RLE8
  Bytes sixteen = MakeDib(8, 4, 24, {});
  // Offset 14 is the bit count, so this is a 24-bit DIB relabelled as 16 bits.
  PutLe16(&sixteen[14], 16);
  // 60 bytes hold the 40-byte header and 20 bytes of palette, which is 5 entries of the 256 that 8
  // bits call for, and no pixels.
  Bytes cut(good.begin(), good.begin() + 60);
  struct Case {
    const char* what;
    const char* type;
    const Bytes* dib;  // null: no DIB
    WORD flags;
    WORD status;
  } const cases[] = {
      {"unknown type", "JPG", &good, IMGX_REPLACE, IMGXSTATUS_BADTYPE},
      {"no type", nullptr, &good, IMGX_REPLACE, IMGXSTATUS_BADTYPE},
      {"type with a dot", ".BMP", &good, IMGX_REPLACE, IMGXSTATUS_BADTYPE},
      {"unknown flag 1", "BMP", &good, 1, IMGXSTATUS_BADOPTION},
      {"unknown flag 8", "TIF", &good, IMGX_REPLACE | 8, IMGXSTATUS_BADOPTION},
      {"no DIB", "BMP", nullptr, IMGX_REPLACE, IMGXSTATUS_BADDIB},
      {"a cut DIB", "PCX", &cut, IMGX_REPLACE, IMGXSTATUS_BADDIB},
      {"a compressed DIB", "BMP", &compressed, IMGX_REPLACE, IMGXSTATUS_BADOPTION},
      {"16 bits", "TIF", &sixteen, IMGX_REPLACE, IMGXSTATUS_BADOPTION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HGLOBAL dib = c.dib ? ToBlock(*c.dib) : HGLOBAL();
    EXPECT_EQ(Write("refused.bmp", c.type, dib, c.flags), c.status);
    if (dib) GlobalFree(dib);
  }
  EXPECT_EQ(Write("refused.bmp", "BMP", HGLOBAL(WORD(0x7777)), IMGX_REPLACE), IMGXSTATUS_BADDIB)
      << "a handle that is no block";
  // The folder must be empty, so a refused request leaves neither the target nor a partial file.
  EXPECT_TRUE(Listing(work_.path()).empty());
}

// Without IMGX_REPLACE an existing file is refused and keeps its bytes; with it the file is
// overwritten. The flag does not create folders, and the exact listing at the end shows that no
// extra file stays behind.
TEST_F(WriteTest, AnExistingFileIsReplacedOnlyWhenAsked) {
  HGLOBAL dib = ToBlock(MakeDib(8, 4, 24, {}));
  WriteFileBytes(Host("old.bmp"), Bytes{'o', 'l', 'd'});
  EXPECT_EQ(Write("old.bmp", "BMP", dib, 0), IMGXSTATUS_EXISTS);
  EXPECT_EQ(ReadFileBytes(Host("old.bmp")), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(Write("old.bmp", "BMP", dib, IMGX_REPLACE), IMGXSTATUS_OK);
  EXPECT_FALSE(ReadBack("old.bmp").empty());
  EXPECT_EQ(Write("new.bmp", "BMP", dib, 0), IMGXSTATUS_OK) << "a new file needs no flag";
  EXPECT_EQ(Write("nofolder/a.bmp", "BMP", dib, IMGX_REPLACE), IMGXSTATUS_CANNOTCREATE);
  EXPECT_EQ(Listing(work_.path()), (std::vector<std::string>{"new.bmp", "old.bmp"}));
  GlobalFree(dib);
}

// A file without write permission for its owner, whoever runs the test.
TEST_F(WriteTest, AReadOnlyFileIsKept) {
  WriteFileBytes(Host("ro.bmp"), Bytes{'o', 'l', 'd'});
  ASSERT_EQ(::chmod(Host("ro.bmp").c_str(), 0444), 0);
  HGLOBAL dib = ToBlock(MakeDib(8, 4, 24, {}));
  EXPECT_EQ(Write("ro.bmp", "BMP", dib, IMGX_REPLACE), IMGXSTATUS_READONLY);
  // Without the replace flag the answer is EXISTS even for a read-only file, so that check takes
  // precedence over the one for permission.
  EXPECT_EQ(Write("ro.bmp", "BMP", dib, 0), IMGXSTATUS_EXISTS);
  EXPECT_EQ(ReadFileBytes(Host("ro.bmp")), (Bytes{'o', 'l', 'd'}));
  ::chmod(Host("ro.bmp").c_str(), 0644);
  // One that cannot be read is there all the same.
  WriteFileBytes(Host("wo.bmp"), Bytes{'o', 'l', 'd'});
  // Mode 0200 allows writing but not reading, so a check for existence that tried to open the file
  // for reading could miss it.
  ASSERT_EQ(::chmod(Host("wo.bmp").c_str(), 0200), 0);
  EXPECT_EQ(Write("wo.bmp", "BMP", dib, 0), IMGXSTATUS_EXISTS);
  ::chmod(Host("wo.bmp").c_str(), 0644);
  EXPECT_EQ(ReadFileBytes(Host("wo.bmp")), (Bytes{'o', 'l', 'd'}));
  GlobalFree(dib);
}

TEST_F(WriteTest, FailuresKeepTheEarlierFileAndLeaveNoOther) {
  // Large enough for several pieces of output.
  HGLOBAL dib = ToBlock(MakeDib(200, 200, 24, {}));
  // These three bytes stand for the user's earlier file and must survive each failure below.
  const Bytes old = {'o', 'l', 'd'};
  WriteFileBytes(Host("keep.bmp"), old);
  {
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1, w16::testing::FaultHeap::Global);
    EXPECT_EQ(Write("keep.bmp", "BMP", dib, IMGX_REPLACE), IMGXSTATUS_NOMEMORY);
  }
  EXPECT_EQ(ReadFileBytes(Host("keep.bmp")), old);

  // A file size limit makes the disk full: a write cut short, then one
  // that writes nothing.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write beyond the limit returns an error; by default the signal would
  // end the test process. The limit applies to the whole process, so the old one is saved to be
  // put back.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct Case {
    rlim_t limit;
    // The pixels take 200 * 3 * 200 = 120000 bytes, so both limits stop the output part way. A
    // write that crosses the limit is cut short, while one that starts at the limit fails
    // outright, and the two have different statuses.
    WORD status;
  } const cases[] = {{1000, IMGXSTATUS_DISKFULL}, {65536, IMGXSTATUS_WRITEFAILED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so that the process may raise the soft
    // one again without privileges.
    small.rlim_cur = c.limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    WORD s = Write("keep.bmp", "BMP", dib, IMGX_REPLACE);
    // Restored before the results are checked, so that the limit does not touch anything the test
    // itself writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(s, c.status);
    EXPECT_EQ(ReadFileBytes(Host("keep.bmp")), old);
  }
  std::signal(SIGXFSZ, oldHandler);
  // Only the earlier file is left, so the failed writes removed whatever partial output they had
  // made.
  EXPECT_EQ(Listing(work_.path()), std::vector<std::string>{"keep.bmp"});
  EXPECT_EQ(Write("keep.bmp", "BMP", dib, IMGX_REPLACE), IMGXSTATUS_OK) << "and then it works";
  GlobalFree(dib);
}

}  // namespace
}  // namespace imagekit::test
