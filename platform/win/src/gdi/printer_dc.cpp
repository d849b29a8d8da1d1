// Printer DCs: CreateDC and CreateIC load "<driver>.DRV" from the module
// folders, ask its W16PRINTERDRIVER export for a device, draw each page on a
// 24-bit surface of the printable area, and run the job through Escape.
#include "gdi/dc.h"
#include "gdi/dc_devices.h"
#include "gdi/gdi_api_guard.h"

#include <windows.h>
#include <w16/printer_driver.h>

#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace w16::gdi {
namespace {

class PrinterDcDevice final : public Device {
 public:
  PrinterDcDevice(HINSTANCE module, std::unique_ptr<PrinterDevice> device)
      : module_(module), device_(std::move(device)), geometry_(device_->Geometry()) {}

  // The driver's code made the device, so it goes before the module does;
  // a job still open is discarded.
  ~PrinterDcDevice() override {
    if (device_->DocumentOpen()) device_->AbortDocument();
    device_.reset();
    FreeLibrary(module_);
  }

  Kind kind() const override { return Kind::Printer; }

  // An IC has no page to draw on; a DC makes its page the first time.
  Surface* surface(DeviceContext& dc) override {
    if (dc.ic) return nullptr;
    if (!page_) {
      page_ = Surface::create(geometry_.printableWidth, geometry_.printableHeight, 24);
      if (page_) Clear();
    }
    return page_ ? &*page_ : nullptr;
  }

  int caps(DeviceContext&, int index) override {
    const PrinterGeometry& g = geometry_;
    switch (index) {
      case TECHNOLOGY:
        return g.technology == PrinterTechnology::Plotter ? DT_PLOTTER : DT_RASPRINTER;
      case HORZRES:
        return g.printableWidth;
      case VERTRES:
        return g.printableHeight;
      case HORZSIZE:
        return g.dpiX > 0 ? int(g.printableWidth * 254LL / (g.dpiX * 10LL)) : 0;
      case VERTSIZE:
        return g.dpiY > 0 ? int(g.printableHeight * 254LL / (g.dpiY * 10LL)) : 0;
      case LOGPIXELSX:
        return g.dpiX;
      case LOGPIXELSY:
        return g.dpiY;
      case BITSPIXEL:
        return 24;
      case PLANES:
        return 1;
      case NUMCOLORS:
        return -1;
      case SIZEPALETTE:
      case NUMRESERVED:
      case COLORRES:
        return 0;
      case ASPECTX:
        return g.dpiY;
      case ASPECTY:
        return g.dpiX;
      case ASPECTXY: {
        long long s = 1LL * g.dpiX * g.dpiX + 1LL * g.dpiY * g.dpiY;
        long long r = 0;
        while ((r + 1) * (r + 1) <= s) ++r;
        return int(r);
      }
      case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
               RC_STRETCHDIB | RC_BIGFONT;
      default:
        return ScreenCaps(index);
    }
  }

  Mapping::Resolution resolution() const override {
    return Mapping::Resolution{geometry_.dpiX, geometry_.dpiY};
  }
  int compatibleBpp(DeviceContext&) override { return 24; }

  int Escape(DeviceContext& dc, HDC hdc, int escape, int inCount, const void* in, void* out);

 private:
  void Clear() {
    for (int y = 0; y < page_->height(); ++y)
      std::memset(page_->row(y), 0xFF, size_t(page_->width()) * 3);
  }
  int NewFrame(DeviceContext& dc, HDC hdc);

  HINSTANCE module_;
  std::unique_ptr<PrinterDevice> device_;
  PrinterGeometry geometry_;
  std::optional<Surface> page_;
  ABORTPROC abortProc_ = nullptr;
  bool aborted_ = false;
};

bool Supported(int escape) {
  switch (escape) {
    case NEWFRAME:
    case ABORTDOC:
    case QUERYESCSUPPORT:
    case SETABORTPROC:
    case STARTDOC:
    case ENDDOC:
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET:
      return true;
    default:
      return false;
  }
}

int PrinterDcDevice::NewFrame(DeviceContext& dc, HDC hdc) {
  if (!device_->DocumentOpen()) return SP_ERROR;
  if (abortProc_ && !abortProc_(hdc, 0)) {
    device_->AbortDocument();
    aborted_ = true;
    return SP_APPABORT;
  }
  Surface* s = surface(dc);
  if (!s) return SP_OUTOFMEMORY;
  // The page goes to the driver as R, G, B bytes, rows top-down.
  std::vector<uint8_t> rgb(size_t(s->width()) * 3 * size_t(s->height()));
  std::vector<uint32_t> row(size_t(s->width()));
  for (int y = 0; y < s->height(); ++y) {
    s->readRow(0, y, s->width(), row.data());
    uint8_t* o = rgb.data() + size_t(y) * size_t(s->width()) * 3;
    for (int x = 0; x < s->width(); ++x) {
      Rgb c = s->colorOf(row[size_t(x)]);
      o[3 * x] = c.r;
      o[3 * x + 1] = c.g;
      o[3 * x + 2] = c.b;
    }
  }
  PrinterPage page{s->width(), s->height(), size_t(s->width()) * 3, rgb.data()};
  const int r = device_->WritePage(page);
  Clear();
  return r > 0 ? 1 : r;
}

int PrinterDcDevice::Escape(DeviceContext& dc, HDC hdc, int escape, int inCount, const void* in,
                            void* out) {
  // Once a job was aborted, nothing goes on until the next one starts.
  if (aborted_ && escape != STARTDOC) return SP_APPABORT;
  switch (escape) {
    case QUERYESCSUPPORT: {
      if (!in) return 0;
      int asked = 0;
      if (inCount == 2) {
        short s = 0;
        std::memcpy(&s, in, 2);
        asked = s;
      } else if (inCount == 4) {
        std::memcpy(&asked, in, 4);
      } else {
        return 0;
      }
      return Supported(asked) ? 1 : 0;
    }
    case SETABORTPROC:
      // The procedure itself comes as the input pointer.
      abortProc_ = reinterpret_cast<ABORTPROC>(const_cast<void*>(in));
      return 1;
    case STARTDOC: {
      if (dc.ic || device_->DocumentOpen()) return SP_ERROR;
      std::string name;
      if (in) {
        const char* p = static_cast<const char*>(in);
        name = inCount > 0 ? std::string(p, strnlen(p, size_t(inCount))) : std::string(p);
      }
      const int r = device_->BeginDocument(in ? name.c_str() : nullptr);
      if (r <= 0) return SP_ERROR;
      aborted_ = false;
      if (page_) Clear();
      return r;
    }
    case NEWFRAME:
      return NewFrame(dc, hdc);
    case ENDDOC: {
      if (!device_->DocumentOpen()) return SP_ERROR;
      const int r = device_->EndDocument();
      return r > 0 ? 1 : r;
    }
    case ABORTDOC:
      device_->AbortDocument();
      if (page_) Clear();
      return 1;
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET: {
      if (!out) return 0;
      POINT p = escape == GETPHYSPAGESIZE ? POINT{geometry_.physicalWidth, geometry_.physicalHeight}
                                          : POINT{geometry_.offsetX, geometry_.offsetY};
      std::memcpy(out, &p, sizeof p);
      return 1;
    }
    default:
      // Banding and everything else: not offered, so callers draw whole pages.
      return 0;
  }
}

bool BareName(const char* s) { return std::strpbrk(s, "\\/:") == nullptr; }

// Drivers load only by bare name from the module folders: the name comes
// from settings anyone can edit, so it must never pick a file by path.
std::unique_ptr<Device> MakePrinterDevice(LPCSTR driver, LPCSTR device, LPCSTR output,
                                          const void* initData) {
  if (!driver || !*driver || !BareName(driver)) return nullptr;
  std::string file = driver;
  if (file.size() < 4 || strcasecmp(file.c_str() + file.size() - 4, ".DRV") != 0) file += ".DRV";
  HINSTANCE module = LoadLibrary(file.c_str());
  if (WORD(module) < 32) return nullptr;
  auto entry = reinterpret_cast<PrinterDriverEntry>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "W16PRINTERDRIVER")));
  PrinterDriver* drv = entry ? entry() : nullptr;
  std::unique_ptr<PrinterDevice> dev =
      drv ? drv->CreateDevice(device, output, static_cast<const DEVMODE*>(initData)) : nullptr;
  if (!dev) {
    FreeLibrary(module);
    return nullptr;
  }
  try {
    return std::make_unique<PrinterDcDevice>(module, std::move(dev));
  } catch (...) {
    dev.reset();
    FreeLibrary(module);
    return nullptr;
  }
}

// CreateDC and CreateIC hand every driver name other than the display's and
// the DIB driver's to the printer devices.
[[maybe_unused]] const bool kRegistered = (SetDriverFactory(&MakePrinterDevice), true);

}  // namespace
}  // namespace w16::gdi

using namespace w16::gdi;

extern "C" {

int Escape(HDC hdc, int escape, int inCount, const void* in, void* out) {
  return Guarded(0, [&] {
    DeviceContext* dc = LookupDC(hdc);
    auto* dev = dc ? dynamic_cast<PrinterDcDevice*>(&dc->device()) : nullptr;
    if (!dev) return 0;
    return dev->Escape(*dc, hdc, escape, inCount, in, out);
  });
}

}  // extern "C"
