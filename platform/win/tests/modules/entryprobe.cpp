// A program that notes what its entry gave it: the command line, the
// previous instance, its own exports and file name. With W16TEST_HOLD set it
// stays running until that file is gone, so that a second copy can start.
#include <windows.h>

#include "events.h"

#include <w16/hooks.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int LINKEDVALUE();
extern "C" int PROBEEXPORT() { return 33; }

// With W16TEST_STARTUP_EXIT set, a start-up hook ends the program with that
// code before WinMain.
namespace {
struct StartupHook {
  StartupHook() {
    w16::OnStartup([] {
      const char* code = getenv("W16TEST_STARTUP_EXIT");
      if (!code) return 0;
      RecordEvent("startup hook");
      return atoi(code);
    });
  }
} startupHook;
}  // namespace

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow) {
  RecordEvent("WinMain prev=%04X show=%d linked=%d", (unsigned)(WORD)hPrevInstance, nCmdShow,
              LINKEDVALUE());
  RecordEvent("cmd=[%s]", lpszCmdLine);
  FARPROC byName = GetProcAddress(hInstance, "probeExport");
  FARPROC byOrdinal = GetProcAddress(hInstance, MAKEINTRESOURCE(3));
  RecordEvent("self export %s",
              byName && byName == byOrdinal && byName() == 33 ? "found" : "missing");
  char path[260];
  if (GetModuleFileName(hInstance, path, sizeof path) > 0) RecordEvent("file=[%s]", path);
  if (const char* hold = getenv("W16TEST_HOLD")) {
    RecordEvent("ready");
    struct stat st;
    // Bounded, so that a failed test cannot leave the program behind.
    for (int i = 0; i < 3000 && stat(hold, &st) == 0; ++i) usleep(10000);
  }
  return 7;
}
