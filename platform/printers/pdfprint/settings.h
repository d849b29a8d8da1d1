// The PDF printer's settings: WIN.INI [<device>,<port>], then the fields of
// a DEVMODE the caller passes.
#ifndef W16_PRINTERS_PDFPRINT_SETTINGS_H
#define W16_PRINTERS_PDFPRINT_SETTINGS_H

#include <w16/printer_driver.h>

#include <string>

namespace pdfprint {

constexpr WORD kDriverVersion = 0x0100;

struct Settings {
  std::string device;
  short paper = DMPAPER_LETTER;
  bool landscape = false;
  int dpi = 300;
  std::string outputFolder;  // a DOS path as set; empty for the default
  w16::PrinterTechnology technology = w16::PrinterTechnology::Raster;
};

// Reads the section; a missing or invalid value leaves the default.
Settings ReadSettings(const std::string& device, const std::string& port);

// The orientation, a paper that is offered and a resolution that is
// offered override the settings; other fields are ignored.
void ApplyDevMode(Settings& settings, const DEVMODE& dm);

DEVMODE ToDevMode(const Settings& settings);

// Writes the paper, orientation, resolution and output folder to the
// section of the settings' device and this port; the technology is left.
void WriteSettings(const Settings& settings, const std::string& port);

}  // namespace pdfprint

#endif  // W16_PRINTERS_PDFPRINT_SETTINGS_H
