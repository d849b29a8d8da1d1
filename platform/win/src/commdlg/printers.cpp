/*
 * Reads the printers named in the Windows profile and works their driver modules. Profile values
 * are split at commas and trimmed, and entries with an empty device, driver or port are dropped.
 * The driver name of a Printer then goes to a DriverModule, which loads the module and asks it for
 * settings or for its set-up dialog.
 */
#include "commdlg/printers.h"

#include <cstring>

namespace w16::commdlg {
namespace {

std::string Trim(std::string s) {
  // For blank text both searches give npos: the first erase clears the string, then npos + 1 wraps
  // to 0, so the result is empty.
  s.erase(0, s.find_first_not_of(" \t"));
  s.erase(s.find_last_not_of(" \t") + 1);
  return s;
}

std::vector<std::string> SplitCommas(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t end = s.find(',', start);
    // Empty fields are kept, so positions hold: "A,,B" gives three parts.
    out.push_back(Trim(s.substr(start, end == std::string::npos ? end : end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

std::string Profile(LPCSTR section, LPCSTR key) {
  std::vector<char> buf(4096);
  int n = GetProfileString(section, key, "", buf.data(), int(buf.size()));
  return std::string(buf.data(), size_t(n > 0 ? n : 0));
}

bool Usable(const Printer& p) { return !p.device.empty() && !p.driver.empty() && !p.port.empty(); }

}  // namespace

std::optional<Printer> DefaultPrinter() {
  auto parts = SplitCommas(Profile("windows", "device"));
  if (parts.size() < 3) return std::nullopt;
  Printer p{parts[0], parts[1], parts[2]};
  if (!Usable(p)) return std::nullopt;
  return p;
}

std::vector<Printer> AllPrinters() {
  std::vector<Printer> out;
  std::vector<char> keys(8192);
  int n = GetProfileString("devices", nullptr, "", keys.data(), int(keys.size()));
  for (int i = 0; i < n && keys[size_t(i)];) {
    std::string device = keys.data() + i;
    // Steps over the name and its NUL before any continue: a six-letter name at 0 moves i to 7.
    i += int(device.size()) + 1;
    auto parts = SplitCommas(Profile("devices", device.c_str()));
    if (parts.size() < 2) continue;
    Printer p{Trim(device), parts[0], parts[1]};
    if (Usable(p)) out.push_back(p);
  }
  return out;
}

DriverModule::DriverModule(const std::string& driver) {
  // The name comes from settings anyone can edit: it must never pick a
  // file by path.
  if (driver.empty() || driver.find_first_of("\\/:") != std::string::npos) return;
  std::string file = driver;
  if (file.size() < 4 || lstrcmpi(file.c_str() + file.size() - 4, ".DRV") != 0) file += ".DRV";
  HINSTANCE m = LoadLibrary(file.c_str());
  // A value below 32 is an error code, not a module to keep.
  if (WORD(m) < 32) return;
  module_ = m;
  auto entry = reinterpret_cast<PrinterDriverEntry>(
      reinterpret_cast<void (*)()>(GetProcAddress(module_, "W16PRINTERDRIVER")));
  driver_ = entry ? entry() : nullptr;
}

DriverModule::~DriverModule() {
  if (module_) FreeLibrary(module_);
}

std::optional<DEVMODE> DriverModule::Settings(const Printer& p, const DEVMODE* over) const {
  if (!driver_) return std::nullopt;
  auto device = driver_->CreateDevice(p.device.c_str(), p.port.c_str(), over);
  if (!device) return std::nullopt;
  return device->DevMode();
}

bool DriverModule::RunSetup(HWND owner, const Printer& p) const {
  using DeviceModeFn = int (*)(HWND, HINSTANCE, LPSTR, LPSTR);
  auto fn = reinterpret_cast<DeviceModeFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(module_, "DEVICEMODE")));
  if (!fn) return false;
  // The entry takes writable strings, so it gets copies.
  std::string device = p.device, port = p.port;
  fn(owner, module_, device.data(), port.data());
  return true;
}

}  // namespace w16::commdlg
