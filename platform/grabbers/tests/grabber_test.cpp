// The simulated frame grabbers through the driver calls by name, as the
// program binds them.
#include <fgdriver.h>
#include <sim_frames.h>
#include <w16/testing.h>
#include <w16/testing/debug_capture.h>
#include <w16/testing/harness.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using w16::testing::Harness;

// The names the program looks up at run time. A renamed or missing export would not fail the
// build, so the first test asks each module for all of them.
const char* const kEntries[] = {"FGInit",       "FGShutDown", "FGGetBoardName", "FGColorMode",
                                "FGMonoMode",   "FGFrameToDib", "FGLive",       "FGWinLive",
                                "FGGrabFrame",  "FGPut",      "FGGet",          "FGSetup"};

// A 24-bit BMP file of w x 1 pixels of the colour.
std::string Bmp(int w, uint8_t r, uint8_t g, uint8_t b) {
  // Rows are padded to a multiple of 4 bytes: w = 2 needs 6 bytes and takes 8, w = 3 needs 9 and
  // takes 12.
  const int row = (w * 3 + 3) & ~3;
  // The headers take 14 + 40 = 54 bytes. Zero filling also supplies the fields not set below, such
  // as no compression and no colour table.
  std::string s(54 + row, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
  };
  s[0] = 'B';
  s[1] = 'M';
  // The 32-bit fields in turn: file size, offset of the pixels, info header size, width and
  // height. One plane and 24 bits per pixel follow as single low bytes.
  put32(2, uint32_t(s.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, 1);
  s[26] = 1;
  s[28] = 24;
  for (int x = 0; x < w; ++x) {
    // BMP pixels are stored blue first.
    s[54 + x * 3] = char(b);
    s[55 + x * 3] = char(g);
    s[56 + x * 3] = char(r);
  }
  return s;
}

// Each test loads one module with Load and reaches it through Entry. Grab and Pixel turn a grabbed
// frame into values that can be compared.
class GrabberTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // Must come before a Load, which gives just the bare module name.
    w16::testing::AddModuleFolder(GRABBER_MODULE_DIR);
  }
  void TearDown() override {
    // The module goes before the base class takes down what it runs on. lib is still null when a
    // test did not call Load.
    if (lib) FreeLibrary(lib);
    KernelTest::TearDown();
  }
  void Load(const char* name = "TARGA.DLL") {
    // In 16-bit Windows a LoadLibrary result below 32 is an error code, not a handle.
    lib = LoadLibrary(name);
    ASSERT_GE(WORD(lib), 32) << name;
  }
  // The name is not checked here: a missing export gives a null pointer and the call through it
  // crashes. T must match the export's real signature.
  template <class T>
  T Entry(const char* name) {
    return reinterpret_cast<T>(GetProcAddress(lib, name));
  }
  // One grab handed over as a DIB; empty on failure.
  std::vector<uint8_t> Grab() {
    // A grab and its hand-over are separate driver calls, and either one failing gives the empty
    // result. On success the DIB belongs to the caller, so it is copied out and freed here.
    if (Entry<FGGRABFRAMEPROC>("FGGrabFrame")(0, nullptr) != 0) return {};
    FGFRAME f{};
    if (Entry<FGFRAMETODIBPROC>("FGFrameToDib")(&f) != 0 || !f.hDib) return {};
    std::vector<uint8_t> bytes(GlobalSize(f.hDib));
    std::memcpy(bytes.data(), GlobalLock(f.hDib), bytes.size());
    GlobalUnlock(f.hDib);
    GlobalFree(f.hDib);
    return bytes;
  }
  // Pixel (x, y from the top) of a packed DIB as 0xRRGGBB, or its index.
  static uint32_t Pixel(const std::vector<uint8_t>& dib, int x, int y) {
    // Reads the low 16 bits of width and height, enough for these pictures.
    const int w = int(dib[4] | dib[5] << 8), h = int(dib[8] | dib[9] << 8), bits = dib[14];
    // The entry count must be filled in for an 8-bit DIB, because the pixels are found behind that
    // many entries: with 256 they start at 40 + 1024 = 1064. A count of 0 would make this read the
    // table itself.
    const int entries = int(dib[32] | dib[33] << 8);
    const int row = (w * bits / 8 + 3) & ~3;
    // Rows are stored bottom-up, so row 0 from the top is the last one in memory.
    const uint8_t* p = dib.data() + 40 + entries * 4 + size_t(row) * (h - 1 - y);
    if (bits == 8) return p[x];
    return uint32_t(p[x * 3 + 2]) << 16 | uint32_t(p[x * 3 + 1]) << 8 | p[x * 3];
  }
  HINSTANCE lib = HINSTANCE();
};

TEST_F(GrabberTest, EveryBoardIsVersionZeroPointTwoWithEveryEntryByName) {
  using Identify = DWORD (*)(LPSTR, WORD FAR*);
  for (const char* name : {"TARGA.DLL", "PCVP.DLL", "DT2855.DLL"}) {
    HINSTANCE m = LoadLibrary(name);
    ASSERT_GE(WORD(m), 32) << name;
    auto identify = reinterpret_cast<Identify>(GetProcAddress(m, "IdentifyDLLVersion"));
    ASSERT_TRUE(identify) << name;
    char text[256] = "";
    // Version 0.2 is packed with the 2 in the low word and the 0 in the high word.
    EXPECT_EQ(identify(text, nullptr), DWORD(MAKELONG(2, 0))) << name;
    for (const char* e : kEntries) EXPECT_TRUE(GetProcAddress(m, e)) << name << " " << e;
    char board[FG_BOARDNAME_BYTES] = "";
    EXPECT_EQ(reinterpret_cast<FGGETBOARDNAMEPROC>(GetProcAddress(m, "FGGetBoardName"))(board), 0);
    // Drops the four characters of ".DLL", so "TARGA.DLL" must report "(TARGA)".
    const std::string module = std::string(name).substr(0, std::strlen(name) - 4);
    EXPECT_EQ(std::string(board), "Simulated frame grabber (" + module + ")");
    FreeLibrary(m);
  }
}

TEST_F(GrabberTest, ThePatternHasBarsARampAndASquareThatMoves) {
  Load();
  w16::testing::DebugCapture debug;
  ASSERT_EQ(Entry<FGINITPROC>("FGInit")(0, HWND()), 0);
  DWORD cap = 9;
  EXPECT_EQ(Entry<FGGETPROC>("FGGet")(FG_ITEM_CAPABILITY, &cap), 0);
  EXPECT_EQ(cap, DWORD(FG_CAP_BOTH));
  EXPECT_NE(Entry<FGGETPROC>("FGGet")(3, &cap), 0) << "only item 4";
  EXPECT_EQ(Entry<FGWINLIVEPROC>("FGWinLive")(0), FG_ASK_CONTINUOUS);
  EXPECT_EQ(Entry<FGLIVEPROC>("FGLive")(0, 0), 0);
  EXPECT_EQ(Entry<FGPUTPROC>("FGPut")(1, nullptr), 0);
  // The declarators run left to right, so first is grab 0 and second is grab 1.
  const std::vector<uint8_t> first = Grab(), second = Grab();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(first[14], 24);
  // Row 10 lies in the bars. The ramp starts at row 320, two thirds of 480, so the reads at rows
  // 400 and 479 fall in it.
  EXPECT_EQ(Pixel(first, 40, 10), 0xFFFFFFu) << "white bar";
  EXPECT_EQ(Pixel(first, 120, 10), 0xFFFF00u) << "yellow";
  EXPECT_EQ(Pixel(first, 600, 10), 0x000000u) << "black";
  EXPECT_EQ(Pixel(first, 0, 400), 0x000000u) << "the ramp starts black";
  EXPECT_EQ(Pixel(first, 639, 479), 0xFFFFFFu) << "and ends white";
  // The square: over the white bar in the first grab, one step right in the second.
  EXPECT_EQ(Pixel(second, 40, 150), 0xFFFFFFu);
  EXPECT_EQ(Pixel(second, 120, 150), 0xFFFF00u);
  // In the first grabs the square lies on the white bar and cannot be told from it, so a later
  // picture is made directly. At grab 6 its left edge is 6 * 16 = 96, over the yellow bar. Yellow
  // has no blue, so a blue byte of 255 at x = 100 must come from the square.
  const simgrab::RgbFrame six = simgrab::TestPattern(6);
  const uint8_t* at = &six.rgb[(size_t(150) * 640 + 100) * 3];
  EXPECT_EQ(at[2], 255) << "the square over the yellow bar at grab 6 (x 96 .. 127)";
  EXPECT_EQ(simgrab::TestPattern(40).rgb, simgrab::TestPattern(0).rgb) << "40 steps of 16 wrap 640";
  EXPECT_NE(debug.text().find("TARGA: FGGrabFrame"), std::string::npos) << debug.text();
  EXPECT_EQ(Entry<FGSHUTDOWNPROC>("FGShutDown")(0, 0), 0);
}

TEST_F(GrabberTest, MonoFramesAreGreyWithTheRamp) {
  Load("PCVP.DLL");
  ASSERT_EQ(Entry<FGINITPROC>("FGInit")(0, HWND()), 0);
  ASSERT_EQ(Entry<FGMODEPROC>("FGMonoMode")(0, 0), 0);
  const std::vector<uint8_t> dib = Grab();
  ASSERT_FALSE(dib.empty());
  EXPECT_EQ(dib[14], 8);
  // Entry 200 starts at byte 40 + 800; its first byte is blue, which equals the index in a grey
  // ramp.
  EXPECT_EQ(dib[40 + 4 * 200], 200) << "the table is the grey ramp";
  // Yellow has no blue term: 227 * 255 = 57885, and >> 8 gives 226. Cyan below has no red term and
  // gives 178.
  EXPECT_EQ(Pixel(dib, 120, 10), uint32_t((77 * 255 + 150 * 255) >> 8)) << "yellow";
  EXPECT_EQ(Pixel(dib, 200, 10), uint32_t((150 * 255 + 29 * 255) >> 8)) << "cyan";
  ASSERT_EQ(Entry<FGMODEPROC>("FGColorMode")(0, 0), 0);
  EXPECT_EQ(Grab()[14], 24);
}

TEST_F(GrabberTest, FolderFramesComeInNameOrderAndCycle) {
  std::filesystem::create_directories(cDrive() + "/FRAMES/SUB");
  // The files are created out of name order and with mixed-case extensions, so the expected
  // sequence cannot come from the order of creation.
  w16::testing::WriteHostFile(cDrive() + "/FRAMES/b.bmp", Bmp(3, 0, 200, 0));
  w16::testing::WriteHostFile(cDrive() + "/FRAMES/A.BMP", Bmp(2, 200, 0, 0));
  w16::testing::WriteHostFile(cDrive() + "/FRAMES/c.Bmp", Bmp(4, 0, 0, 200));
  // An extension without a reader takes no turn in the cycle, unlike d.bmp below, which has one
  // but cannot be decoded.
  w16::testing::WriteHostFile(cDrive() + "/FRAMES/notes.txt", "not a picture");
  // Carries the BM signature but is shorter than a 14-byte file header.
  w16::testing::WriteHostFile(cDrive() + "/FRAMES/d.bmp", "BMbroken");
  WriteProfileString("TARGA Frame Grabber", "Frames", "C:\\FRAMES");
  Load();
  ASSERT_EQ(Entry<FGINITPROC>("FGInit")(0, HWND()), 0);
  std::vector<uint32_t> colours;
  for (int i = 0; i < 5; ++i) {
    const std::vector<uint8_t> dib = Grab();
    // 0xDEAD marks a failed grab and differs from the three file colours, where 200 is 0xC8.
    colours.push_back(dib.empty() ? 0xDEADu : Pixel(dib, 0, 0));
  }
  // A, b, c, the broken d (no DIB), then A again.
  EXPECT_EQ(colours, (std::vector<uint32_t>{0xC80000u, 0x00C800u, 0x0000C8u, 0xDEADu, 0xC80000u}));
  // The fifth Grab has already taken its frame, so a second hand-over without a new grab must fail
  // and leave the handle null.
  FGFRAME f{};
  EXPECT_NE(Entry<FGFRAMETODIBPROC>("FGFrameToDib")(&f), 0) << "no frame grabbed since the last hand-over";
  EXPECT_EQ(f.hDib, HGLOBAL());
}

TEST_F(GrabberTest, AMissingFolderFailsAndTheBoardKindComesFromWinIni) {
  WriteProfileString("DT2855 Frame Grabber", "Frames", "C:\\NOWHERE");
  Load("DT2855.DLL");
  EXPECT_NE(Entry<FGINITPROC>("FGInit")(0, HWND()), 0);
  // An empty entry returns the board to the pattern, so the inits below do not depend on a folder.
  WriteProfileString("DT2855 Frame Grabber", "Frames", "");
  struct Case {
    const char* board;
    DWORD capability;
  };
  // The module stays loaded and is not shut down between rounds, so FGInit has to read "Board"
  // afresh each time.
  for (const Case& c : {Case{"Mono", FG_CAP_MONO}, Case{"Colour", FG_CAP_COLOUR}, Case{"Both", FG_CAP_BOTH}}) {
    WriteProfileString("DT2855 Frame Grabber", "Board", c.board);
    ASSERT_EQ(Entry<FGINITPROC>("FGInit")(0, HWND()), 0);
    DWORD cap = 9;
    Entry<FGGETPROC>("FGGet")(FG_ITEM_CAPABILITY, &cap);
    EXPECT_EQ(cap, c.capability) << c.board;
  }
  WriteProfileString("DT2855 Frame Grabber", "Board", "Mono");
  ASSERT_EQ(Entry<FGINITPROC>("FGInit")(0, HWND()), 0);
  EXPECT_NE(Entry<FGMODEPROC>("FGColorMode")(0, 0), 0) << "a mono board has no colour";
  EXPECT_EQ(Grab()[14], 8) << "and starts in mono";
}

// The set-up dialog's owner: answers the settings messages as the program's
// set-up dialog does, and notes them.
struct Recorded {
  UINT msg;
  WPARAM index;
};
// These are globals because a window procedure gets no pointer to the test. They stand in for the
// program's stored settings and outlive a single dialog run.
std::vector<Recorded> g_recorded;
short g_screens = 1;
char g_standard[257] = "NTSC";

LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // 1031 and 1034 read a setting, 1033 and 1036 write one. They are the numbers the set-up dialog
  // sends, and the data passes through the pointer in lParam.
  if (m >= 1031 && m <= 1036) {
    g_recorded.push_back({m, w});
    if (m == 1031) *reinterpret_cast<short*>(l) = g_screens;
    if (m == 1033) g_screens = *reinterpret_cast<short*>(l);
    if (m == 1034) lstrcpy(reinterpret_cast<char*>(l), g_standard);
    if (m == 1036) lstrcpyn(g_standard, reinterpret_cast<const char*>(l), 257);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

TEST_F(GrabberTest, TheSetUpDialogReadsAndWritesThroughItsOwner) {
  Load();
  Harness harness;
  WNDCLASS wc{};
  wc.lpfnWndProc = &OwnerProc;
  wc.lpszClassName = "SetupOwner";
  RegisterClass(&wc);
  HWND owner = CreateWindow("SetupOwner", "Frame Grabbers", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(),
                            HMENU(), HINSTANCE(), nullptr);
  std::filesystem::create_directories(cDrive() + "/PICS");
  auto setup = Entry<FGSETUPPROC>("FGSetup");
  std::vector<std::string> seen;
  // Cancel writes nothing.
  harness.whenIdle([&] { return harness.activeDialog() != HWND(); },
                   [&] { harness.pressButton(harness.activeDialog(), IDCANCEL); });
  EXPECT_EQ(setup(0, owner), 1);
  char text[64] = "x";
  GetProfileString("TARGA Frame Grabber", "Frames", "unset", text, sizeof text);
  EXPECT_STREQ(text, "unset");
  // A folder that is not there keeps the dialog; one that is, is written.
  harness.whenIdle([&] { return harness.activeDialog() != HWND(); }, [&] {
    HWND dlg = harness.activeDialog();
    harness.runUntilIdle();
    Harness::savePng(harness.windowImage(dlg), std::string(GRABBER_SCREENSHOT_DIR) + "/simsetup.png");
    // The ids are those of sim_ids.h: 102 the folder choice, 103 its edit box, 106 mono, 108 two
    // screens, 109 the video standard.
    harness.check(dlg, 102);
    SetDlgItemText(dlg, 103, "C:\\NOWHERE");
    harness.check(dlg, 106);
    harness.check(dlg, 108);
    SetDlgItemText(dlg, 109, "PAL");
    harness.pressButton(dlg, IDOK);
  });
  harness.whenIdle([&] { return harness.activeDialog() != HWND(); }, [&] {
    char t[200] = "";
    // 0xFFFE is the id under which the box's message text is read.
    GetDlgItemText(harness.activeDialog(), 0xFFFE, t, sizeof t);
    seen.push_back(t);
    harness.pressButton(harness.activeDialog(), IDOK);
  });
  harness.whenIdle([&] { return harness.activeDialog() != HWND(); }, [&] {
    HWND dlg = harness.activeDialog();
    // Just the folder is changed here. That Mono, two screens and PAL are stored in the end shows
    // that the refused attempt left the dialog's other choices alone.
    SetDlgItemText(dlg, 103, "C:\\PICS");
    harness.pressButton(dlg, IDOK);
  });
  // Drops the reads made by the cancelled dialog, so the front of the list is the second dialog's
  // first message.
  g_recorded.clear();
  EXPECT_EQ(setup(0, owner), 0);
  EXPECT_EQ(seen, std::vector<std::string>{"The folder does not exist."});
  GetProfileString("TARGA Frame Grabber", "Frames", "", text, sizeof text);
  EXPECT_STREQ(text, "C:\\PICS");
  GetProfileString("TARGA Frame Grabber", "Board", "", text, sizeof text);
  EXPECT_STREQ(text, "Mono");
  EXPECT_EQ(g_screens, 2);
  EXPECT_STREQ(g_standard, "PAL");
  // Two reads when the dialog opens and two writes when it is saved. The refused attempt sends
  // none, as the folder is checked first.
  ASSERT_GE(g_recorded.size(), 4u);
  EXPECT_EQ(g_recorded.front().msg, 1031u);
  EXPECT_EQ(g_recorded.front().index, 55u);
  EXPECT_EQ(g_recorded.back().msg, 1036u);
  EXPECT_EQ(g_recorded.back().index, 7u);
  DestroyWindow(owner);
}

}  // namespace
