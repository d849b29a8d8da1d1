// Printer device contexts and the printer's set-up dialog, for the devices
// WIN.INI names. The driver a setting names must be a bare module name: a
// path in the settings would choose the code that runs.
#include <qz_window.h>

namespace {

// A device entry split at ',' and blanks the way QZStrTok splits (no
// delimiter is skipped: two in a row give an empty token), without
// disturbing the caller's QZStrTok position.
class Tokens {
 public:
  explicit Tokens(LPSTR text) : next_(text) {}
  LPSTR Next(LPCSTR delimiters) {
    if (!next_) return nullptr;
    LPSTR token = next_;
    for (LPSTR p = next_; *p; p = AnsiNext(p)) {
      for (LPCSTR d = delimiters; *d; ++d)
        if (*p == *d) {
          *p = '\0';
          next_ = p + 1;
          return token;
        }
    }
    next_ = nullptr;
    return token;
  }

 private:
  LPSTR next_;
};

struct Printer {
  char entry[80];
  LPSTR device = nullptr;
  LPSTR driver = nullptr;
  LPSTR port = nullptr;
};

bool Present(LPCSTR token) { return token && *token; }

bool BareName(LPCSTR name) {
  for (LPCSTR p = name; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') return false;
  return true;
}

// Driver and port from an entry "driver,port"; with `device` null the entry
// is [windows] "device", "device,driver,port".
bool ReadPrinter(LPCSTR device, LPCSTR fallback, Printer& p) {
  if (device)
    GetProfileString("devices", device, fallback, p.entry, sizeof p.entry);
  else
    GetProfileString("windows", "device", fallback, p.entry, sizeof p.entry);
  Tokens tokens(p.entry);
  p.device = device ? const_cast<LPSTR>(device) : tokens.Next(",");
  p.driver = tokens.Next(", ");
  p.port = tokens.Next(", ");
  return Present(p.device) && Present(p.driver) && Present(p.port) && BareName(p.driver);
}

using DeviceModeProc = int (*)(HWND, HINSTANCE, LPSTR, LPSTR);

}  // namespace

extern "C" {

HDC QZCreatePrinterDC(LPCSTR lpszDevice) {
  Printer p;
  if (!ReadPrinter(lpszDevice, ",,,", p)) return HDC();
  return CreateDC(p.driver, p.device, p.port, nullptr);
}

BOOL QZPrinterSetup(HWND hwndOwner) {
  Printer p;
  if (!ReadPrinter(nullptr, "*", p)) return FALSE;
  char file[96];
  wsprintf(file, "%s.DRV", p.driver);
  HINSTANCE driver = LoadLibrary(file);
  if (static_cast<WORD>(driver) < 32) return FALSE;
  auto deviceMode = reinterpret_cast<DeviceModeProc>(GetProcAddress(driver, "DEVICEMODE"));
  if (!deviceMode) {
    FreeLibrary(driver);
    return FALSE;
  }
  deviceMode(hwndOwner, driver, p.device, p.port);
  FreeLibrary(driver);
  return TRUE;
}

}  // extern "C"
