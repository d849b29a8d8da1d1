// Progress as a percentage. The box takes 16-bit counts, and a file
// position times 100 passes 32 bits at 43 MB: the plug-ins hand it the
// percentage of 100 instead, computed in 64 bits.
#include <dwfilter.h>
#include <percio.h>

WORD DWPercent(DWORD dwDone, DWORD dwTotal) {
  if (!dwTotal) return 0;
  unsigned long long pct = (unsigned long long)dwDone * 100u / dwTotal;
  return WORD(pct > 100 ? 100 : pct);
}

BOOL DWUpdateProgress(HWND hwndBox, DWORD dwDone, DWORD dwTotal, LPCSTR lpszText,
                      WORD FAR* lpwError) {
  return UPDATEPROGRESSBOX(hwndBox, short(DWPercent(dwDone, dwTotal)), 100, lpszText, lpwError);
}
