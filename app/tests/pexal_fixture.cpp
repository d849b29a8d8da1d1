#include "pexal_fixture.h"

#include "kernel/module_loader.h"

#include <filesystem>

namespace {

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
  static bool started = false;
  if (started) return;
  started = true;
  char empty[] = "";
  for (w16::Module* m : w16::ModuleLoader::Get().LinkedLibraries())
    if (m->descriptor->libMain) m->descriptor->libMain(m->handle, 0, 0, empty);
}

}  // namespace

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
  std::filesystem::remove_all(ProfileHost(), ec);
  HINSTANCE printout = LoadLibrary("printout.dll");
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

int PexalTest::Run(const std::string& cmdLine, std::function<void()> running, HINSTANCE prev) {
  for (int i = 0; i < 12; ++i)
    harness.whenIdle(&BoxUp, [this] {
      HWND box = GetActiveWindow();
      ShownBox b;
      char text[2048] = "";
      GetWindowText(box, text, sizeof text);
      b.caption = text;
      GetDlgItemText(box, kBoxTextId, text, sizeof text);
      b.text = text;
      boxes.push_back(b);
      PostMessage(box, WM_COMMAND, IDOK, 0);
    });
  harness.whenIdle(
      [] { return hWndFrame && IsWindowVisible(hWndFrame) && hWndDW && !BoxUp(); },
      [this, running] {
        ran = true;
        if (running) running();
        PostMessage(hWndFrame, WM_CLOSE, 0, 0);
      });
  std::string line = cmdLine;
  return WinMain(GetModuleHandle("PEXAL"), prev, line.data(), SW_SHOWNORMAL);
}
