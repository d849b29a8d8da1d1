/*
 * Carries the printer's settings between a WIN.INI section, the Settings struct and a DEVMODE.
 * ReadSettings starts from the struct's defaults and ApplyDevMode works over its result; both take
 * a paper or resolution only if it is in the offered tables. WriteSettings stores the same words
 * that ReadSettings recognises, and ToDevMode fills the fields that ApplyDevMode reads.
 */
#include "settings.h"

#include "paper.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace pdfprint {

namespace {

// The set-up dialog has its own table of these values. Change both together, or a resolution
// chosen there is read back here as the default.
constexpr int kResolutions[] = {75, 150, 300, 600};

bool OfferedResolution(long dpi) {
  return std::find(std::begin(kResolutions), std::end(kResolutions), dpi) != std::end(kResolutions);
}

std::string Value(const std::string& section, const char* key) {
  char buf[OFS_MAXPATHNAME];
  GetProfileString(section.c_str(), key, "", buf, sizeof buf);
  return buf;
}

// The comparison ignores case, so "a4" in WIN.INI selects A4.
bool Is(const std::string& value, const char* word) { return lstrcmpi(value.c_str(), word) == 0; }

// Only plain decimal digits count: "300dpi" or "-300" is not a resolution.
long Number(const std::string& value) {
  // Five digits keep n at 99999 or less, so the sum cannot overflow. The -1 is not an offered
  // resolution, so the caller keeps its default.
  if (value.empty() || value.size() > 5) return -1;
  long n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

Settings ReadSettings(const std::string& device, const std::string& port) {
  Settings s;
  s.device = device;
  const std::string section = device + "," + port;

  const std::string paper = Value(section, "Paper");
  for (const PaperSize& p : Papers())
    if (Is(paper, p.paper.name)) s.paper = p.paper.code;

  const std::string orientation = Value(section, "Orientation");
  if (Is(orientation, "Landscape")) s.landscape = true;

  const long dpi = Number(Value(section, "Resolution"));
  if (OfferedResolution(dpi)) s.dpi = int(dpi);

  s.outputFolder = Value(section, "OutputFolder");

  if (Is(Value(section, "Technology"), "Plotter")) s.technology = w16::PrinterTechnology::Plotter;
  return s;
}

void ApplyDevMode(Settings& s, const DEVMODE& dm) {
  // dmFields is not consulted. A field left at zero matches no orientation, paper or resolution
  // and so keeps the setting.
  if (dm.dmOrientation == DMORIENT_PORTRAIT) s.landscape = false;
  if (dm.dmOrientation == DMORIENT_LANDSCAPE) s.landscape = true;
  if (FindPaper(dm.dmPaperSize)) s.paper = dm.dmPaperSize;
  // A resolution other than those offered would make pages of any size.
  if (dm.dmPrintQuality > 0 && OfferedResolution(dm.dmPrintQuality)) s.dpi = dm.dmPrintQuality;
}

DEVMODE ToDevMode(const Settings& s) {
  DEVMODE dm;
  std::memset(&dm, 0, sizeof dm);
  // The last byte stays zero from the memset and ends the string: a name of 40 characters is cut
  // to 31.
  const size_t n = std::min(s.device.size(), sizeof dm.dmDeviceName - 1);
  std::memcpy(dm.dmDeviceName, s.device.data(), n);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmDriverVersion = kDriverVersion;
  dm.dmSize = sizeof(DEVMODE);
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY;
  dm.dmOrientation = s.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  dm.dmPaperSize = s.paper;
  dm.dmCopies = 1;
  dm.dmPrintQuality = short(s.dpi);
  return dm;
}

void WriteSettings(const Settings& s, const std::string& port) {
  const std::string section = s.device + "," + port;
  const PaperSize* paper = FindPaper(s.paper);
  WriteProfileString(section.c_str(), "Paper", paper ? paper->paper.name : "Letter");
  WriteProfileString(section.c_str(), "Orientation", s.landscape ? "Landscape" : "Portrait");
  const std::string dpi = std::to_string(s.dpi);
  WriteProfileString(section.c_str(), "Resolution", dpi.c_str());
  WriteProfileString(section.c_str(), "OutputFolder", s.outputFolder.c_str());
}

}  // namespace pdfprint
