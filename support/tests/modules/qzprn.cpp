/*
 * Plays a printer driver whose DEVICEMODE entry shows no dialog: it records its arguments as one
 * line in the qztest section of WIN.INI and answers IDOK.
 */
#include <windows.h>

extern "C" int DEVICEMODE(HWND hWndOwner, HINSTANCE hModule, LPSTR lpszDevice, LPSTR lpszPort) {
  char note[200];
  // Handles are cut to 16 bits; the last field is 1 when hModule is the handle of the loaded QZPRN
  // module.
  wsprintf(note, "%04x|%s|%s|%d", static_cast<UINT>(static_cast<WORD>(hWndOwner)), lpszDevice,
           lpszPort,
           static_cast<WORD>(hModule) == static_cast<WORD>(GetModuleHandle("QZPRN")) ? 1 : 0);
  WriteProfileString("qztest", "devicemode", note);
  return IDOK;
}
