// The printers WIN.INI lists and their driver modules, for the print dialog.
#ifndef W16_SRC_COMMDLG_PRINTERS_H
#define W16_SRC_COMMDLG_PRINTERS_H

#include <windows.h>

#include <w16/printer_driver.h>

#include <optional>
#include <string>
#include <vector>

namespace w16::commdlg {

struct Printer {
  std::string device, driver, port;
  bool operator==(const Printer&) const = default;
  std::string Label() const { return device + " on " + port; }
};

// [windows] device= "<device>,<driver>,<port>"; nullopt when missing or
// malformed.
std::optional<Printer> DefaultPrinter();
// [devices] "<device>=<driver>,<port>[,...]", in the file's order, the
// first port of each; malformed entries are left out.
std::vector<Printer> AllPrinters();

// A driver module, loaded by bare name through the module search and freed
// with the object.
class DriverModule {
 public:
  // An empty object when the name is not a bare name or the module or its
  // entry cannot be had.
  explicit DriverModule(const std::string& driver);
  ~DriverModule();
  DriverModule(const DriverModule&) = delete;
  DriverModule& operator=(const DriverModule&) = delete;

  explicit operator bool() const { return driver_ != nullptr; }
  HINSTANCE module() const { return module_; }
  PrinterDriver* driver() const { return driver_; }
  // The driver's settings for the printer, as a DEVMODE.
  std::optional<DEVMODE> Settings(const Printer& p, const DEVMODE* over = nullptr) const;
  // Runs the driver's own set-up dialog ("DEVICEMODE"); false when it has
  // none.
  bool RunSetup(HWND owner, const Printer& p) const;

 private:
  HINSTANCE module_;
  PrinterDriver* driver_ = nullptr;
};

}  // namespace w16::commdlg

#endif  // W16_SRC_COMMDLG_PRINTERS_H
