// The "PrintDlgBox" cancel box and the abort procedure paired with it, for
// a caller that prints through the spooler with its own job.
#include "printout_internal.h"

using printout::Lib;

extern "C" BOOL PRINTDLGPROC(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  printout::State& lib = Lib();
  switch (msg) {
    case WM_INITDIALOG:
      lib.spoolBox = hwnd;
      lib.spoolCancelled = false;
      EnableMenuItem(GetSystemMenu(hwnd, FALSE), SC_CLOSE, MF_GRAYED);
      return TRUE;
    case WM_COMMAND:
      lib.spoolCancelled = true;
      EnableWindow(GetParent(hwnd), TRUE);
      DestroyWindow(hwnd);
      lib.spoolBox = HWND();
      return TRUE;
    default:
      return FALSE;
  }
}

extern "C" BOOL SpoolAbortProc(HDC, int) {
  return printout::PumpUntilCancelled(Lib().spoolBox, Lib().spoolCancelled);
}
