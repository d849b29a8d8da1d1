/*
 * Acts as a printer driver that prints nothing and records how its set-up entry was called.
 * W16PRINTERDRIVER hands out the driver, which creates the devices, while DEVICEMODE stores its
 * arguments in the shared gCalls and turns landscape on there. CDLGPROBECALLS exposes that record.
 * Call order matters: a device made without a DEVMODE is landscape only if DEVICEMODE ran first.
 */
#include "cdlgprobe.h"

#include <w16/printer_driver.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

ProbeCalls gCalls;

class ProbeDevice final : public w16::PrinterDevice {
 public:
  ProbeDevice(const char* device, const DEVMODE* dm) {
    std::strncpy(name_, device ? device : "", sizeof name_ - 1);
    // A DEVMODE passed in wins over the driver's own setting. The value is fixed here, so a later
    // DEVICEMODE call does not turn an existing device.
    landscape_ = dm ? dm->dmOrientation == DMORIENT_LANDSCAPE : gCalls.landscape;
    if (dm && (dm->dmPaperSize == DMPAPER_A4 || dm->dmPaperSize == DMPAPER_LETTER))
      paper_ = dm->dmPaperSize;
    // Zero and the negative DMRES_ codes are not dots per inch, so they leave the default of 150.
    if (dm && dm->dmPrintQuality > 0) dpi_ = dm->dmPrintQuality;
  }
  w16::PrinterGeometry Geometry() const noexcept override {
    return {
        dpi_, dpi_, 8 * dpi_, 11 * dpi_, 8 * dpi_, 11 * dpi_, 0, 0, w16::PrinterTechnology::Raster};
  }
  DEVMODE DevMode() const noexcept override {
    DEVMODE dm{};
    std::snprintf(dm.dmDeviceName, sizeof dm.dmDeviceName, "%s", name_);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_COPIES;
    dm.dmOrientation = landscape_ ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dm.dmPaperSize = paper_;
    dm.dmCopies = 1;
    dm.dmPrintQuality = short(dpi_);
    return dm;
  }
  int BeginDocument(const char*) noexcept override { return 1; }
  int WritePage(const w16::PrinterPage&) noexcept override { return 1; }
  int EndDocument() noexcept override { return 1; }
  void AbortDocument() noexcept override {}
  bool DocumentOpen() const noexcept override { return false; }

 private:
  char name_[CCHDEVICENAME] = {};
  bool landscape_ = false;
  short paper_ = DMPAPER_LETTER;
  int dpi_ = 150;
};

// Sizes are in tenths of a millimetre: 8 1/2 in is 215.9 mm, hence 2159.
constexpr w16::PrinterPaper kPapers[] = {
    {DMPAPER_LETTER, "Letter 8 1/2 x 11 in", 2159, 2794},
    {DMPAPER_A4, "A4 210 x 297 mm", 2100, 2970},
};

class ProbeDriver final : public w16::PrinterDriver {
 public:
  std::unique_ptr<w16::PrinterDevice> CreateDevice(const char* device, const char*,
                                                   const DEVMODE* dm) noexcept override {
    return std::make_unique<ProbeDevice>(device, dm);
  }
  std::span<const w16::PrinterPaper> Papers() const noexcept override { return kPapers; }
};

}  // namespace

extern "C" {

w16::PrinterDriver* W16PRINTERDRIVER() {
  static ProbeDriver driver;
  return &driver;
}

int DEVICEMODE(HWND owner, HINSTANCE module, LPSTR device, LPSTR port) {
  ++gCalls.deviceMode;
  gCalls.owner = owner;
  gCalls.module = module;
  // strncpy fills the rest of the field with zeros, so a shorter name leaves nothing of an earlier
  // call's. The last byte is never written and keeps the string terminated.
  std::strncpy(gCalls.device, device ? device : "", sizeof gCalls.device - 1);
  std::strncpy(gCalls.port, port ? port : "", sizeof gCalls.port - 1);
  gCalls.landscape = true;
  return IDOK;
}

ProbeCalls* CDLGPROBECALLS() { return &gCalls; }

}  // extern "C"
