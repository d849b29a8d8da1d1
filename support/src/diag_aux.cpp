// AUXprintf: the developer's trace, switched on per module by the build's
// [Development] settings and read once.
#include <qz_build.h>
#include <qz_diag.h>

#include "box_seam.h"
#include "state_reset.h"

namespace {

// Filled once, by the first call that gets as far as ReadSwitches, and kept from then on, so a
// change to the settings while the program runs has no effect on the trace.
struct Switches {
  bool read = false;
  bool on = false;
  bool toDebugger = true;
};

Switches g_switches;

[[maybe_unused]] void ReadSwitches() {
  if (g_switches.read) return;
  g_switches.read = true;
  if constexpr (qz::kBuild.diagnostics == qz::DiagnosticSwitches::QuorelIni) {
    g_switches.on = GetPrivateProfileInt("Development", "AUXprintf", 0, "QUOREL.INI") != 0;
    g_switches.toDebugger =
        GetPrivateProfileInt("Development", "AUXprintf.AUX", 1, "QUOREL.INI") != 0;
  } else if constexpr (qz::kBuild.diagnostics == qz::DiagnosticSwitches::WinIniQuiet) {
    // The key works in reverse: a missing Quiet reads as 1, so only an explicit Quiet=0 turns the
    // trace on. Under QuorelIni a missing key reads as 0 and likewise leaves it off.
    g_switches.on = GetProfileInt("Development", "Quiet", 1) == 0;
    g_switches.toDebugger = GetProfileInt("Development", "UseAUX", 1) != 0;
  }
}

[[maybe_unused]] constexpr char kNoMemory[] = "NO MEMORY in AUX(v)printf";

}  // namespace

extern "C" {

int AUXprintf(WORD wFlags, LPCSTR lpszFormat, ...) {
  va_list args;
  va_start(args, lpszFormat);
  AUXvprintf(wFlags, lpszFormat, args);
  va_end(args);
  return 0;
}

int AUXvprintf(WORD wFlags, LPCSTR lpszFormat, va_list args) {
  if constexpr (qz::kBuild.diagnostics == qz::DiagnosticSwitches::None) {
    (void)wFlags;
    (void)lpszFormat;
    (void)args;
    return 0;
  } else {
    ReadSwitches();
    // With the trace off nothing below happens: no beep, no output, and no FatalExit for AUX_FATAL
    // either.
    if (!g_switches.on) return 0;
    if (!lpszFormat) lpszFormat = "";
    if (wFlags & AUX_CLEAR)
      for (int i = 0; i < 25; ++i) OutputDebugString("\r\n");
    if (wFlags & AUX_BEEP) qz::Beep(0);

    // wvsprintf writes at most 1023 characters and the zero.
    HGLOBAL block = GlobalAlloc(GHND, 1024);
    // GHND gives a movable block filled with zeros, so it has to be locked before there is an
    // address to write to. A failed allocation and a failed lock both end in the null branch.
    LPSTR text = block ? static_cast<LPSTR>(GlobalLock(block)) : nullptr;
    if (text) {
      wvsprintf(text, lpszFormat, args);
      if (g_switches.toDebugger) {
        OutputDebugString(text);
        if (!(wFlags & AUX_NOENDLINE)) OutputDebugString("\r\n");
      } else {
        qz::ShowSystemBox(HWND(), text, "AUXprintf", MB_ICONHAND);
      }
      GlobalUnlock(block);
    } else {
      // With no buffer to format into, the raw format string is shown and the arguments are
      // dropped.
      qz::Beep(0);
      if (g_switches.toDebugger) {
        OutputDebugString(kNoMemory);
        OutputDebugString("\r\n");
        OutputDebugString(lpszFormat);
        if (!(wFlags & AUX_NOENDLINE)) OutputDebugString("\r\n");
      } else {
        qz::ShowSystemBox(HWND(), lpszFormat, kNoMemory, MB_ICONHAND);
      }
    }
    if (block) GlobalFree(block);
    if (wFlags & AUX_FATAL) FatalExit(-1);
    return 0;
  }
}

}  // extern "C"

#ifdef QZ_TESTING
void qz::detail::ResetDiagnosticState() { g_switches = Switches{}; }
#endif
