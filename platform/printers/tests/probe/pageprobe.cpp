/*
 * A printer driver that keeps a job's pages in memory instead of printing them. The driver export
 * hands out devices, and each device runs a job from BeginDocument through WritePage to
 * EndDocument or AbortDocument. Pages gather in a pending list and replace the delivered ones only
 * when the job ends, so an aborted job leaves the previous result readable. All devices record
 * into one state object, which the other export exposes for reading and steering.
 */
#include "pageprobe.h"

#include <w16/printer_driver.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

PageProbeState gState;

// A Letter sheet with a quarter-inch margin, at the resolution the state
// asks for when the device is made.
class ProbeDevice final : public w16::PrinterDevice {
 public:
  // The resolution is fixed here, so a later change to the state affects only new devices; zero or
  // less falls back to 50.
  explicit ProbeDevice(const char* device) : dpi_(gState.dpi > 0 ? gState.dpi : 50) {
    std::snprintf(name_, sizeof name_, "%s", device ? device : "");
  }
  ~ProbeDevice() override { AbortDocument(); }
  w16::PrinterGeometry Geometry() const noexcept override {
    // At 50 dpi the sheet is 425 x 550 with a margin of 12 (12.5 truncated), leaving 401 x 526
    // printable.
    const int w = dpi_ * 17 / 2, h = dpi_ * 11, margin = dpi_ / 4;
    return {dpi_, dpi_, w, h, w - 2 * margin, h - 2 * margin, margin, margin,
            w16::PrinterTechnology::Raster};
  }
  DEVMODE DevMode() const noexcept override {
    DEVMODE dm{};
    std::snprintf(dm.dmDeviceName, sizeof dm.dmDeviceName, "%s", name_);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_COPIES;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperSize = DMPAPER_LETTER;
    dm.dmCopies = 1;
    dm.dmPrintQuality = short(dpi_);
    return dm;
  }
  int BeginDocument(const char* name) noexcept override {
    if (open_ || gState.refuseStartDoc) return SP_ERROR;
    open_ = gState.open = true;
    ++gState.starts;
    gState.document = name ? name : "";
    gState.pending.clear();
    return 1;
  }
  int WritePage(const w16::PrinterPage& page) noexcept override {
    const w16::PrinterGeometry g = Geometry();
    // A page must match the printable area exactly.
    if (!open_ || gState.refusePage || page.width != g.printableWidth ||
        page.height != g.printableHeight)
      return SP_ERROR;
    PageProbePage kept;
    kept.width = page.width;
    kept.height = page.height;
    kept.rgb.resize(size_t(page.width) * page.height * 3);
    // Source rows may be padded to the stride, so each is copied separately to pack them.
    for (int y = 0; y < page.height; ++y)
      std::memcpy(&kept.rgb[size_t(y) * page.width * 3], page.rgb + y * page.stride,
                  size_t(page.width) * 3);
    gState.pending.push_back(std::move(kept));
    return 1;
  }
  int EndDocument() noexcept override {
    if (!open_) return SP_ERROR;
    open_ = gState.open = false;
    ++gState.ends;
    gState.pages = std::move(gState.pending);
    gState.pending.clear();
    return 1;
  }
  void AbortDocument() noexcept override {
    if (!open_) return;
    open_ = gState.open = false;
    ++gState.aborts;
    gState.pending.clear();
  }
  bool DocumentOpen() const noexcept override { return open_; }

 private:
  char name_[CCHDEVICENAME] = {};
  int dpi_;
  bool open_ = false;
};

// Sizes are in tenths of a millimetre: 8.5 in is 215.9 mm, hence 2159.
constexpr w16::PrinterPaper kPapers[] = {{DMPAPER_LETTER, "Letter 8 1/2 x 11 in", 2159, 2794}};

class ProbeDriver final : public w16::PrinterDriver {
 public:
  std::unique_ptr<w16::PrinterDevice> CreateDevice(const char* device, const char*,
                                                   const DEVMODE*) noexcept override {
    return std::make_unique<ProbeDevice>(device);
  }
  std::span<const w16::PrinterPaper> Papers() const noexcept override { return kPapers; }
};

}  // namespace

extern "C" {

w16::PrinterDriver* W16PRINTERDRIVER() {
  static ProbeDriver driver;
  return &driver;
}

PageProbeState* PAGEPROBESTATE() { return &gState; }

}  // extern "C"
