// PICTAL through the real kits: loading every format, the refused
// extensions, the retry over the reader's extensions, the header copy,
// saving with the writer's statuses, the message texts and the check that
// the kits are installed.
#include <pictal.h>
#include <tiffio.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>
#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "managers/kit.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using imagekit::test::Bytes;
using imagekit::test::Dos;
using imagekit::test::Encode;
using imagekit::test::FromBlock;
using imagekit::test::MakeDib;
using imagekit::test::Proc;
using imagekit::test::PatternPalette;
using imagekit::test::ToBlock;

// An unreadable or empty corpus file is recorded as a failure but doesn't stop the test; the
// caller then gets an empty buffer.
Bytes Corpus(const std::string& name) {
  Bytes b = imagekit::test::ReadFileBytes(std::string(PICTAL_CORPUS_DIR) + "/" + name);
  EXPECT_FALSE(b.empty()) << name;
  return b;
}

// Reads a little-endian 32-bit field, so the bytes 28 00 00 00 give 40. There is no bounds check:
// b must hold at least at + 4 bytes.
DWORD Get32(const Bytes& b, size_t at) {
  return DWORD(b[at]) | DWORD(b[at + 1]) << 8 | DWORD(b[at + 2]) << 16 | DWORD(b[at + 3]) << 24;
}

// A test calls Load() first; it fills the module handle and the procedure pointers that the test
// bodies call. Meanwhile the idle callback started in SetUp closes message boxes, so that a modal
// box can't hang a test, and keeps their text in boxes.
class PictalTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    harness_ = std::make_unique<w16::testing::Harness>();
    // Needs harness_, so it comes after the harness is made.
    AnswerNextBox();
  }
  void TearDown() override {
    // Results below 32 are LoadLibrary error codes, not handles. The null handle of a test that
    // loaded nothing is skipped in the same way.
    if (WORD(pictal) >= 32) FreeLibrary(pictal);
    harness_.reset();
    // saved_ has a value only if Load() replaced a path that was set before.
    if (saved_) setenv("PEXAL_MODULE_PATH", saved_->c_str(), 1);
    KernelTest::TearDown();
  }

  // Loads PICTAL as the program does; with files, from a module folder that
  // holds PICTAL, the two kits and only those module files.
  void Load(std::optional<std::vector<std::string>> files = std::nullopt) {
    if (files) {
      // Copied into a string of its own, since the pointer from getenv need not survive the setenv
      // below.
      if (const char* p = std::getenv("PEXAL_MODULE_PATH")) saved_ = p;
      files->insert(files->end(), {"pictal.dll", "imageman.dll", "imgx.dll"});
      for (const std::string& f : *files)
        fs::copy_file(std::string(PICTAL_MODULE_DIR) + "/" + f, modules_.path() + "/" + f);
      // Has to precede LoadLibrary, so that the module and its kits are looked up in the temporary
      // folder.
      setenv("PEXAL_MODULE_PATH", modules_.path().c_str(), 1);
    }
    pictal = LoadLibrary("PICTAL");
    // An ASSERT here leaves only this helper; the test body that called it carries on.
    ASSERT_GE(WORD(pictal), 32);
    load = Proc<LOADFILEBITMAPPROC>(pictal, "LOADFILEBITMAP");
    info = Proc<LOADBITMAPINFOPROC>(pictal, "LOADBITMAPINFO");
    save = Proc<SAVEBITMAPTOFILEPROC>(pictal, "SAVEBITMAPTOFILE");
    message = Proc<IMAGEERRORMESSAGEPROC>(pictal, "IMAGEERRORMESSAGE");
    available = Proc<AREPICTALFILESAVAILABLEPROC>(pictal, "AREPICTALFILESAVAILABLE");
    ASSERT_TRUE(load && info && save && message && available);
  }

  // A file in the work folder; its DOS path.
  std::string Put(const std::string& name, const Bytes& bytes) {
    EXPECT_TRUE(imagekit::test::WriteFileBytes(work_.path() + "/" + name, bytes));
    return Dos(work_.path() + "/" + name);
  }
  // The host path is for std::filesystem and libtiff; PICTAL itself is given the Dos() form.
  std::string Host(const std::string& name) const { return work_.path() + "/" + name; }

  // Loads a file; the DIB's bytes (empty on failure), its message and type.
  struct Loaded {
    Bytes dib;
    // Starts at a value that is neither success nor an expected id, so a call that never writes
    // its status can't pass for a 0.
    WORD message = 0xFFFF;
    std::string extension;
    std::string name;  // the caller's buffer afterwards
  };
  // The name goes through a writable buffer because PICTAL upper-cases the extension in place. The
  // picture's bytes are copied out before the block is freed, so the caller of this helper owns no
  // handle.
  Loaded Load(const std::string& dosName) {
    char name[256] = {};
    lstrcpy(name, dosName.c_str());
    // Three characters and the terminator; the question marks show up in a comparison if the call
    // leaves the buffer alone.
    char ext[4] = "???";
    Loaded out;
    HGLOBAL h = load(name, ext, &out.message, 0);
    out.dib = FromBlock(h);
    if (h) GlobalFree(h);
    out.extension = ext;
    out.name = name;
    return out;
  }

  // Runs once when the harness is idle and then registers itself again, so a later box is answered
  // too. Idle moments without a dialog just register the next one.
  void AnswerNextBox() {
    harness_->whenIdle(nullptr, [this] {
      if (HWND box = harness_->find({.cls = "#32770"})) {
        char caption[64] = {}, text[512] = {};
        GetWindowText(box, caption, sizeof caption);
        // The message is in a static control of the dialog. The low four style bits tell the kind
        // of static, which lets the icon be passed over; buttons fail the class test.
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
          char cls[16] = {};
          GetClassName(c, cls, sizeof cls);
          if (lstrcmpi(cls, "STATIC") == 0 && (GetWindowLong(c, GWL_STYLE) & 0x0F) != SS_ICON)
            GetWindowText(c, text, sizeof text);
        }
        boxes.push_back(std::string(caption) + ": " + text);
        // Posted rather than sent, so the dialog handles it in its own message loop after this
        // callback has returned.
        PostMessage(box, WM_COMMAND, IDOK, 0);
      }
      AnswerNextBox();
    });
  }

  HINSTANCE pictal{};
  LOADFILEBITMAPPROC load = nullptr;
  LOADBITMAPINFOPROC info = nullptr;
  SAVEBITMAPTOFILEPROC save = nullptr;
  IMAGEERRORMESSAGEPROC message = nullptr;
  AREPICTALFILESAVAILABLEPROC available = nullptr;
  // Each answered box as "caption: text". Tests that expect PICTAL to stay silent check that this
  // is empty.
  std::vector<std::string> boxes;

 private:
  // Held by pointer so that it can be made after KernelTest::SetUp and destroyed before
  // KernelTest::TearDown.
  std::unique_ptr<w16::testing::Harness> harness_;
  std::optional<std::string> saved_;
  w16::testing::TempDir modules_, work_;
};

TEST_F(PictalTest, ModuleCarriesItsVersionAndExports) {
  Load();
  // The version export must be reachable by ordinal 2 as well as by name, with both leading to the
  // same address.
  EXPECT_EQ(GetProcAddress(pictal, MAKEINTRESOURCE(2)),
            GetProcAddress(pictal, "IDENTIFYDLLVERSION"));
  auto identify = Proc<DWORD(WINAPI*)(LPSTR, WORD*)>(pictal, "IDENTIFYDLLVERSION");
  char text[128] = {};
  WORD length = 0;
  // Major version in the high word and minor in the low word: 1 and 6, matching the 1.06 in the
  // text.
  EXPECT_EQ(identify(text, &length), 0x00010006u);
  EXPECT_STREQ(text, "DLL version 1.06  (American)");
  auto wep = Proc<int (*)(int)>(pictal, MAKEINTRESOURCE(1));
  ASSERT_TRUE(wep);
  EXPECT_EQ(wep(WEP_FREE_DLL), 1);
}

// The reported extension is the last three characters of the name, not what follows the dot:
// "pic.tiff" gives "IFF" and "pic.jpeg" gives "PEG". Both still have to load.
TEST_F(PictalTest, LoadsEveryKitFormatByItsExtension) {
  Load();
  struct Case {
    const char* name;
    Bytes file;
    const char* extension;
  } cases[] = {
      {"pic.bmp", Encode("BMP", 0, MakeDib(13, 7, 8, PatternPalette(256))), "BMP"},
      {"PIC.DIB", Encode("BMP", 0, MakeDib(13, 7, 1, PatternPalette(2))), "DIB"},
      {"pic.rle", Corpus("bmp/rle8.bmp"), "RLE"},
      {"pic.tif", Encode("TIF", 0, MakeDib(13, 7, 24, {})), "TIF"},
      {"pic.tiff", Encode("TIF", 0, MakeDib(13, 7, 24, {})), "IFF"},
      {"pic.pcx", Encode("PCX", 0, MakeDib(13, 7, 8, PatternPalette(256))), "PCX"},
      {"pic.gif", Corpus("gif/16-interlaced.gif"), "GIF"},
      {"pic.tga", Corpus("tga/rle24.tga"), "TGA"},
      {"pic.png", Corpus("png/rgb8.png"), "PNG"},
      {"pic.jpg", Corpus("jpeg/colour.jpg"), "JPG"},
      {"pic.jpeg", Corpus("jpeg/grey.jpg"), "PEG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded got = Load(Put(c.name, c.file));
    EXPECT_EQ(got.message, 0);
    // Stops the test before the header reads below could run past a short buffer. 40 is the size
    // of a BITMAPINFOHEADER, whose width is at offset 4.
    ASSERT_GE(got.dib.size(), 40u);
    EXPECT_EQ(Get32(got.dib, 0), 40u);
    EXPECT_GT(Get32(got.dib, 4), 0u);
    EXPECT_EQ(got.extension, c.extension) << "the name's last three characters";
    std::string tail = got.name.substr(got.name.size() - 3);
    EXPECT_EQ(tail, c.extension) << "upper-cased in the caller's name";
  }
  EXPECT_TRUE(boxes.empty());
}

// The names cover upper, lower and mixed case. "PIC.TXT2" shows that a fourth character doesn't
// rescue a refused extension.
TEST_F(PictalTest, RefusedExtensionsFailBeforeTheReaderIsAsked) {
  Load();
  // The file does not even exist: the reader would say 4.
  for (const char* name : {"PICTURE.TXT", "notes.exe", "setup.Ini", "PIC.TXT2"}) {
    Loaded got = Load(Dos(Host(name)));
    EXPECT_EQ(got.message, PICTAL_REFUSEDEXT) << name;
    EXPECT_TRUE(got.dib.empty());
  }
  // A refused extension of a folder is no extension of the name.
  fs::create_directories(Host("old.txt"));
  // Status 4 is the reader's answer for a missing file, so getting it proves that the name passed
  // the extension check.
  EXPECT_EQ(Load(Dos(Host("old.txt")) + "\\missing.bmp").message, 4);
  EXPECT_EQ(Load(Dos(Host("missing.bmp"))).message, 4);
}

TEST_F(PictalTest, UnknownExtensionIsRetriedOverTheReadersEndingWithGif) {
  Load();
  Loaded gif = Load(Put("scan.dat", Corpus("gif/2.gif")));
  EXPECT_EQ(gif.message, 0);
  EXPECT_FALSE(gif.dib.empty());
  EXPECT_EQ(gif.extension, "GIF");
  EXPECT_EQ(gif.name.substr(gif.name.size() - 8), "scan.dat") << "only an opened name changes";

  // A known extension with the wrong content is retried as well: the TIF attempt fails on BMP
  // data, and the extension reported is that of the format which opened it.
  Loaded bmp = Load(Put("shot.tif", Encode("BMP", 0, MakeDib(5, 3, 24, {}))));
  EXPECT_EQ(bmp.message, 0);
  EXPECT_EQ(Get32(bmp.dib, 4), 5u);
  EXPECT_EQ(bmp.extension, "BMP");

  // A TIFF by its content under a name no reader knows.
  Loaded tiff = Load(Put("scan.xyz", Encode("TIF", 0, MakeDib(5, 3, 24, {}))));
  EXPECT_EQ(tiff.message, 0);
  EXPECT_EQ(tiff.extension, "TIF");

  // Nothing recognises it: the reader's last status.
  Loaded junk = Load(Put("junk.dat", Bytes(100, 0x42)));
  EXPECT_TRUE(junk.dib.empty());
  EXPECT_TRUE(junk.message == 2 || junk.message == 3) << junk.message;
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PictalTest, HeaderOnlyCopiesTheReadersBitmapHeader) {
  Load();
  char name[256] = {};
  lstrcpy(name, Put("shot.pcx", Encode("PCX", 0, MakeDib(21, 9, 8, PatternPalette(256)))).c_str());
  ImageFileRequest r{};
  r.lpszFileName = name;
  // Counted after the input file is made and just before the call, so the difference is only what
  // the call itself leaves allocated.
  int live = imagekit::test::LiveGlobalBlocks();
  ASSERT_EQ(info(&r), 0);
  ASSERT_TRUE(r.hPicture);
  EXPECT_EQ(imagekit::test::LiveGlobalBlocks(), live + 1) << "only the copy is left";
  Bytes h = FromBlock(r.hPicture);
  ASSERT_EQ(h.size(), 40u);
  EXPECT_EQ(Get32(h, 0), 40u);
  EXPECT_EQ(Get32(h, 4), 21u);
  EXPECT_EQ(Get32(h, 8), 9u);
  // Offset 14 is the low byte of the bit count.
  EXPECT_EQ(h[14], 8);
  EXPECT_STREQ(r.szExtension, "PCX");
  GlobalFree(r.hPicture);

  ImageFileRequest missing{};
  char none[256] = {};
  lstrcpy(none, Dos(Host("none.bmp")).c_str());
  missing.lpszFileName = none;
  EXPECT_EQ(info(&missing), 4);
  EXPECT_FALSE(missing.hPicture);
}

TEST_F(PictalTest, SaveTranslatesTheWritersStatuses) {
  Load();
  HGLOBAL dib = ToBlock(MakeDib(6, 4, 8, PatternPalette(256)));
  // A snapshot to compare with after each save, including the failing ones.
  Bytes before = FromBlock(dib);
  fs::create_directories(Host("ro"));
  imagekit::test::WriteFileBytes(Host("ro/locked.bmp"), Bytes(10, 1));
  fs::permissions(Host("ro/locked.bmp"), fs::perms::owner_read);
  // A block of valid size whose first field reads 0xEEEEEEEE, which is no header size.
  HGLOBAL garbage = ToBlock(Bytes(64, 0xEE));
  struct Case {
    HGLOBAL dib;
    std::string name;
    const char* type;
    WORD message;
  } cases[] = {
      {dib, Dos(Host("out.bmp")), "BMP", 0},
      {dib, Dos(Host("out.pcx")), "PCX", 0},
      {dib, Dos(Host("out.tif")), "TIF", 0},
      {dib, Dos(Host("out.xyz")), "XYZ", 58},        // no such type
      {dib, Dos(Host("ro/locked.bmp")), "BMP", 63},  // read-only target
      {garbage, Dos(Host("bad.bmp")), "BMP", 46},    // no DIB
      {HGLOBAL{}, Dos(Host("zero.bmp")), "BMP", 46},
      {dib, Dos(Host("nofolder/out.bmp")), "BMP", 30},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(save(c.dib, c.name.c_str(), c.type, 0, 0), c.message) << c.name;
    EXPECT_EQ(FromBlock(dib), before) << "the DIB is never changed";
  }
  // The low byte of GlobalFlags is the block's lock count.
  EXPECT_EQ(GlobalFlags(dib) & 0xFF, 0u) << "nor left locked";
  EXPECT_EQ(Load(Dos(Host("out.bmp"))).message, 0);
  fs::permissions(Host("ro/locked.bmp"), fs::perms::owner_all);
  GlobalFree(garbage);
  GlobalFree(dib);
}

TEST_F(PictalTest, SaveTypeThreeWritesACompressedTiff) {
  Load();
  HGLOBAL dib = ToBlock(MakeDib(32, 16, 24, {}));
  // Reads the compression tag back through libtiff. A file that won't open is already recorded as
  // a failure, so the -1 can't hide it from the inequality check below.
  auto compression = [&](const std::string& file) {
    TIFF* t = TIFFOpen(Host(file).c_str(), "r");
    EXPECT_TRUE(t) << file;
    if (!t) return -1;
    uint16_t c = 0;
    TIFFGetField(t, TIFFTAG_COMPRESSION, &c);
    TIFFClose(t);
    return int(c);
  };
  // The two saves differ only in the fourth argument, 3 against 0, so it alone accounts for the
  // different compression.
  ASSERT_EQ(save(dib, Dos(Host("packed.tif")).c_str(), "TIF", 3, 0), 0);
  ASSERT_EQ(save(dib, Dos(Host("plain.tif")).c_str(), "TIF", 0, 0), 0);
  EXPECT_NE(compression("packed.tif"), COMPRESSION_NONE);
  EXPECT_EQ(compression("plain.tif"), COMPRESSION_NONE);
  GlobalFree(dib);
}

// Ids 65 and 200 share one text for codes outside the known range, while 55 gets a fallback text
// that names the number.
TEST_F(PictalTest, MessageTexts) {
  Load();
  struct Case {
    WORD id;
    const char* text;
  } cases[] = {
      {0, "Operation Successful"},
      {3, "The format of the image file is not supported, or the image file has been corrupted."},
      {48, "Operation Cancelled"},
      {64,
       "The file you have attempted to load has an invalid extension.  Only image files may be "
       "loaded."},
      {65, "Invalid error code encountered"},
      {200, "Invalid error code encountered"},
      {55, "Out of memory (Unable to load error string for error #55)"},
  };
  for (const Case& c : cases) EXPECT_STREQ(message(c.id), c.text) << c.id;
  // Compares the pointers, not the texts: a caller who wants to keep a message must copy it before
  // asking for another.
  EXPECT_EQ(message(1), message(2)) << "one buffer, valid until the next call";
}

TEST_F(PictalTest, KitsAreAvailableOnlyWithReadersAndWriters) {
  Load();
  EXPECT_TRUE(available());
}

// Two readers without a writer; the next test has the reverse, so neither half alone is enough.
TEST_F(PictalTest, KitsWithoutWritersAreNotAvailable) {
  Load(std::vector<std::string>{"he_bmp.dil", "he_gif.dil"});
  EXPECT_FALSE(available());
}

TEST_F(PictalTest, KitsWithoutReadersAreNotAvailable) {
  Load(std::vector<std::string>{"imgxbmp.del"});
  EXPECT_FALSE(available());
}

// One reader and one writer satisfy the availability check, yet saving a PCX fails with 60, not
// with the 58 that the unknown type XYZ gets. The BMP save afterwards shows that the failure
// doesn't affect later saves.
TEST_F(PictalTest, MissingWriterModuleGivesItsMessage) {
  Load(std::vector<std::string>{"he_bmp.dil", "imgxbmp.del"});
  EXPECT_TRUE(available());
  HGLOBAL dib = ToBlock(MakeDib(6, 4, 8, PatternPalette(256)));
  EXPECT_EQ(save(dib, Dos(Host("out.pcx")).c_str(), "PCX", 0, 0), 60);
  EXPECT_EQ(save(dib, Dos(Host("out.bmp")).c_str(), "BMP", 0, 0), 0);
  GlobalFree(dib);
}

// Broken files fail with the reader's id, never a DIB with an error or
// success without one; the retry over the other readers changes nothing.
TEST_F(PictalTest, BrokenFilesGiveAnIdAndNoPicture) {
  Load();
  int loaded = 0, refused = 0;
  for (const auto& entry : fs::directory_iterator(IMAGEKIT_BROKEN_DIR)) {
    std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    Loaded got = Load(Put(name, imagekit::test::ReadFileBytes(entry.path().string())));
    // Holds only if exactly one of the two came back: a picture with message 0, or a nonzero
    // message without a picture.
    EXPECT_EQ(got.dib.empty(), got.message != 0) << got.message;
    EXPECT_LE(got.message, PICTAL_LASTID);
    if (got.message == 0) {
      ++loaded;
      EXPECT_EQ(Get32(got.dib, 0), 40u);
    } else {
      ++refused;
    }
  }
  // Keeps the test from passing on an empty folder or on files that mostly load.
  EXPECT_GT(refused, 40);
  EXPECT_TRUE(boxes.empty());
}

// Each allocation failing in turn: a message id, no DIB or header copy, and
// nothing left behind.
TEST_F(PictalTest, AllocationFailuresGiveAnIdAndLeaveNothing) {
  Load();
  char name[256] = {};
  lstrcpy(name, Put("shot.bmp", Encode("BMP", 0, MakeDib(21, 9, 8, PatternPalette(256)))).c_str());
  std::set<WORD> seen;
  // Round 0 exercises the header call and round 1 the full load, on the same file.
  for (int which = 0; which < 2; ++which) {
    // Fails the first allocation, then the second, and so on, until a run in which no fault was
    // hit. With three allocations, n = 4 injects nothing, the call must succeed, and the loop
    // ends.
    for (unsigned n = 1; n < 100; ++n) {
      int live = imagekit::test::LiveGlobalBlocks();
      ImageFileRequest r{};
      r.lpszFileName = name;
      WORD id = 0;
      HGLOBAL got{};
      unsigned failed;
      {
        w16::testing::MemoryFaults faults;
        faults.FailNth(n, w16::testing::FaultHeap::Global);
        if (which == 0) {
          id = info(&r);
          got = r.hPicture;
        } else {
          got = load(name, nullptr, &id, 0);
        }
        failed = faults.failed();
      }
      // Released before the live blocks are compared, so that only blocks the call forgot would
      // count.
      if (got) GlobalFree(got);
      if (failed == 0) {
        EXPECT_EQ(id, 0);
        EXPECT_TRUE(got);
        break;
      }
      SCOPED_TRACE("allocation " + std::to_string(n) + (which ? " load" : " header"));
      if (id == 0) continue;  // one the call could do without
      EXPECT_FALSE(got);
      EXPECT_EQ(imagekit::test::LiveGlobalBlocks(), live) << "a block was left behind";
      seen.insert(id);
    }
  }
  EXPECT_TRUE(seen.count(PICTAL_NOMEMORY)) << "the header copy";
}

}  // namespace
