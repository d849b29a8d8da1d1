/*
 * Runs the program's WinMain inside the test process and drives it from steps that wait in the
 * harness until their condition holds. SetUp prepares the drive, the linked libraries and the
 * start-up globals; Run then queues the box answers and the test's steps before it enters WinMain,
 * which returns once the posted WM_CLOSE has ended the program. The free functions serve those
 * steps: they run the message queue, press keys, build pictures, read pixels and count global
 * memory. The start-up globals and the profile file outlive a test, so SetUp and TearDown both
 * reset them.
 */
#include "pexal_fixture.h"

#include "user/user_system.h"

#include <w16/testing/common_dialogs.h>
#include <w16/testing/ini.h>

#include "kernel/module_loader.h"

#include <tabrin.h>

#include <filesystem>

namespace {

// Control id by which a message box is told from other active windows, and from which its text is
// read.
constexpr int kBoxTextId = 0xFFFE;

bool BoxUp() {
  HWND w = GetActiveWindow();
  return w && GetDlgItem(w, kBoxTextId);
}

// The program's table without the printing library until it is built.
const DllVersionRow kWithoutPrintout[] = {
    {"statlo.dll", 0, 16},  {"tabrin.dll", 0, 948}, {"formiq.dll", 0, 27}, {"pictal.dll", 1, 6},
    {"pixor.dll", 1, 0},    {"lorva.dll", 0, 36},   {"palette.dll", 0, 2}, {"progress.dll", 0, 6},
    {"session.dll", 5, 1},  {"tabrio.dll", 2, 2},
};

// The program's start starts the libraries linked into it before WinMain;
// in-process the test does it, once for the process.
void StartLinkedLibraries() {
  // SetUp runs for each test but the libraries stay loaded, so their start must not be repeated.
  static bool started = false;
  if (started) return;
  started = true;
  char empty[] = "";
  for (w16::Module* m : w16::ModuleLoader::Get().LinkedLibraries())
    if (m->descriptor->libMain) m->descriptor->libMain(m->handle, 0, 0, empty);
}

}  // namespace

// A test program at /build/tests/app gives /build/tests/tellurix.ini, whatever the working
// directory is.
std::string PexalTest::ProfileHost() {
  const std::string dir = std::filesystem::path(
                              std::filesystem::read_symlink("/proc/self/exe")).parent_path();
  return dir + "/tellurix.ini";
}

void PexalTest::SetUp() {
  KernelTest::SetUp();
  StartLinkedLibraries();
  // The program finds WIN.INI in C:\WINDOWS, as the platform's start would
  // have made it.
  std::filesystem::create_directories(cDrive() + "/WINDOWS");
  std::error_code ec;
  // A profile left by an earlier test would carry its settings into this one. It is not removed
  // between two runs within one test, so a test can check what the second run reads back.
  std::filesystem::remove_all(ProfileHost(), ec);
  HINSTANCE printout = LoadLibrary("printout.dll");
  // LoadLibrary returns an error code up to 32 and a handle above it. The library is loaded only
  // to learn whether it is there, and is released at once.
  if (WORD(printout) > 32) {
    FreeLibrary(printout);
    StartupDllTable = nullptr;
  } else {
    StartupDllTable = kWithoutPrintout;
    StartupDllCount = int(std::size(kWithoutPrintout));
  }
  StartupFailRegistration = 0;
}

void PexalTest::TearDown() {
  StartupDllTable = nullptr;
  StartupFailRegistration = 0;
  std::error_code ec;
  std::filesystem::remove_all(ProfileHost(), ec);
  KernelTest::TearDown();
}

void PexalTest::AnswerBoxes(int n) {
  // Each step answers one box, so a box beyond the n queued would stay open and hold up the run.
  for (int i = 0; i < n; ++i)
    harness.whenIdle(&BoxUp, [this] {
      HWND box = GetActiveWindow();
      ShownBox b;
      char text[2048] = "";
      GetWindowText(box, text, sizeof text);
      b.caption = text;
      GetDlgItemText(box, kBoxTextId, text, sizeof text);
      b.text = text;
      boxes.push_back(b);
      int answer = IDOK;
      // The answer is picked when the box is up, not when the step is queued, so a test may fill
      // `answers` from within its steps.
      if (!answers.empty()) {
        answer = answers.front();
        answers.erase(answers.begin());
      }
      // Posted rather than sent, so this step returns before the box acts on its button.
      PostMessage(box, WM_COMMAND, WPARAM(answer), 0);
    });
}

int PexalTest::Run(const std::string& cmdLine, std::function<void()> running, HINSTANCE prev) {
  AnswerBoxes(12);
  // Visible frame, worksheet present and no box up together mean start-up is over. The box steps
  // are queued first because boxes may already appear during start-up.
  harness.whenIdle(
      [] { return hWndFrame && IsWindowVisible(hWndFrame) && hWndDW && !BoxUp(); },
      [this, running] {
        ran = true;
        if (running) running();
        // The cells a test wrote are not asked about at exit unless it wants
        // the question.
        if (!askToSaveWorksheet && hWndDW && IsWindow(hWndDW))
          SendMessage(hWndDW, DWM_DATAWS, DWM_SETCHANGED, 0);
        // Posted, so the steps have returned before the frame starts to close; this is what lets
        // WinMain return.
        PostMessage(hWndFrame, WM_CLOSE, 0, 0);
      });
  // WinMain takes a writable command line, so it gets a copy that lives until it returns.
  std::string line = cmdLine;
  return WinMain(GetModuleHandle("PEXAL"), prev, line.data(), SW_SHOWNORMAL);
}

// Entry 3 is RGB(48, 207, 24). At 16 the masks wrap red back to 0 and green to 255.
COLORREF TestDibColour(int i) { return RGB((16 * i) & 255, (255 - 16 * i) & 255, (8 * i) & 255); }

HGLOBAL NewTestDib(int width, int height, int bits, int colours, std::function<int(int, int)> pixel) {
  // Rows are padded to 4 bytes: 5 pixels of 8 bits are 40 bits, and (40 + 31) / 32 * 4 gives 8
  // bytes.
  const DWORD stride = DWORD((width * bits + 31) / 32 * 4);
  const DWORD header = sizeof(BITMAPINFOHEADER) + DWORD(colours) * sizeof(RGBQUAD);
  // GHND clears the block, which the pixel loop needs because it only ORs bits in; it also leaves
  // the header fields not set below at 0.
  HGLOBAL h = GlobalAlloc(GHND, header + stride * DWORD(height));
  auto* bytes = static_cast<BYTE*>(GlobalLock(h));
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = width;
  bi->biHeight = height;
  bi->biPlanes = 1;
  bi->biBitCount = WORD(bits);
  bi->biSizeImage = stride * DWORD(height);
  bi->biClrUsed = DWORD(colours);
  auto* table = reinterpret_cast<RGBQUAD*>(bytes + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < colours; ++i) {
    const COLORREF c = TestDibColour(i);
    table[i] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
  }
  BYTE* rows = bytes + header;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int v = pixel ? pixel(x, y) : 0;
      // The last row is stored first, so y = 0 lands in the last stride of the block.
      BYTE* row = rows + stride * DWORD(height - 1 - y);
      const int bit = x * bits;
      // The leftmost pixel takes the high bits of its byte: at 4 bits, x = 0 shifts by 4 and x = 1
      // by 0; at 8 bits the shift is 0.
      const int shift = 8 - bits - bit % 8;
      row[bit / 8] = BYTE(row[bit / 8] | ((v & ((1 << bits) - 1)) << shift));
    }
  GlobalUnlock(h);
  return h;
}


void Pump() {
  MSG m;
  while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // The quit is put back for the loop that owns it. Returning at once matters, as the next
      // peek would take the same quit again and never finish.
      PostQuitMessage(int(m.wParam));
      return;
    }
    ProgramDispatch(&m);
  }
}

void PressKeys(const std::vector<WORD>& modifiers, WORD vk) {
  auto& input = w16::user::System().input;
  for (WORD m : modifiers) input.Key(m, true);
  input.Key(vk, true);
  input.Key(vk, false);
  // Modifiers are released in the reverse of the order they were pressed, and the queue is run
  // only after the last release.
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) input.Key(*it, false);
  Pump();
}

COLORREF ShownPixel(w16::testing::Harness& harness, HWND w, int x, int y) {
  UpdateWindow(w);
  const auto image = harness.windowImage(w);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  RECT wr;
  GetWindowRect(w, &wr);
  // The image covers the whole window with its border and caption, so the client origin is added:
  // with the window at (10, 20) and its client area at (14, 43), point (5, 5) is read at (9, 28).
  return w16::testing::Harness::pixel(image, origin.x - wr.left + x, origin.y - wr.top + y);
}

HWND OpenDibWindow(HGLOBAL dib, const char* path, double zoom) {
  HWND w = HWND();
  if (!CreateImageWindowFromDib(dib, 0, zoom, nullptr, path, &w)) return HWND();
  return w;
}

int LiveGlobalBlocks() {
  int n = 0;
  // Handles are 16 bits wide, so asking about each possible value finds every live block.
  for (unsigned h = 1; h <= 0xFFFF; ++h)
    if (!(GlobalFlags(HGLOBAL(WORD(h))) & GMEM_INVALID_HANDLE)) ++n;
  return n;
}

int HeldGlobalLocks() {
  int n = 0;
  for (unsigned h = 1; h <= 0xFFFF; ++h) {
    const UINT flags = GlobalFlags(HGLOBAL(WORD(h)));
    // The lock count is the low part of the flags; the mask keeps the other flag bits out of the
    // sum.
    if (!(flags & GMEM_INVALID_HANDLE)) n += int(flags & GMEM_LOCKCOUNT);
  }
  return n;
}

WORD RecordLocks(HWND w) {
  // The window's extra word at offset 0 holds the handle of its record.
  return WORD(GlobalFlags(HGLOBAL(GetWindowWord(w, 0))) & GMEM_LOCKCOUNT);
}

void PexalTest::UsePdfPrinter() const {
  using w16::testing::CrLf;
  w16::testing::WriteIni("WIN.INI", CrLf({"[windows]", "device=PDF Printer,PDFPRINT,PDF:",
                                          "[devices]", "PDF Printer=PDFPRINT,PDF:",
                                          "[PDF Printer,PDF:]", "Resolution=75",
                                          "OutputFolder=C:\\OUT"}));
  // The host folder behind the OutputFolder named above, which must exist before anything prints.
  std::filesystem::create_directories(cDrive() + "/OUT");
}

HGLOBAL ProcessingDib(HWND w) { return HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HBI))); }

HWND TopDialog() { return w16::testing::activeDialog(); }

bool TopDialogIs(const char* caption) {
  char text[100] = "";
  GetWindowText(TopDialog(), text, sizeof text);
  return lstrcmp(text, caption) == 0;
}
