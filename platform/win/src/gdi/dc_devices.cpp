/*
 * Supplies the Device classes behind screen, memory and DIB DCs and their GetDeviceCaps answers.
 * The screen device draws on the shared Screen, the memory device on whatever bitmap its DC holds
 * at the moment, and the DIB device on a view straight into a locked global block. Capabilities
 * come from ScreenCaps; SurfaceCaps replaces the answers that depend on size, depth or palette and
 * passes the rest on.
 */
#include "gdi/dc_devices.h"

#include "gdi/dib_header.h"
#include "gdi/screen.h"
#include "kernel/memory_table.h"

#include <span>

namespace w16::gdi {
namespace {

constexpr int kLogPixels = 96;

// A pixel is 25.4 / 96 mm, scaled by 10 to stay in integers, with half the divisor added to round
// to nearest: 800 pixels give (203200 + 480) / 960 = 212. The 64-bit product keeps large widths
// from overflowing.
int Millimetres(int pixels) {
  return int((int64_t(pixels) * 254 + kLogPixels * 5) / (kLogPixels * 10));
}

class ScreenDevice final : public Device {
 public:
  Kind kind() const override { return Kind::Screen; }
  Surface* surface(DeviceContext&) override { return &Screen::Instance().surface(); }
  int caps(DeviceContext&, int index) override { return ScreenCaps(index); }
};

// The surface is looked up at each call because the selected bitmap can change. The resolution is
// fixed when the device is made.
class MemoryDevice final : public Device {
 public:
  explicit MemoryDevice(Mapping::Resolution res) : res_(res) {}
  Kind kind() const override { return Kind::Memory; }
  Surface* surface(DeviceContext& dc) override {
    auto* b = dc.st.bitmap ? dc.st.bitmap->as<BitmapObject>() : nullptr;
    return b ? &b->surface : nullptr;
  }
  int caps(DeviceContext& dc, int index) override {
    Surface* s = surface(dc);
    return s ? SurfaceCaps(*s, index) : 0;
  }
  Mapping::Resolution resolution() const override { return res_; }

 private:
  Mapping::Resolution res_;
};

// Holds one lock on the block for as long as it lives. `view_` points into the block's memory and
// owns none of it.
class DibDevice final : public Device {
 public:
  DibDevice(HGLOBAL block, const void* base, Surface view)
      : block_(block), base_(base), view_(std::move(view)) {}
  // Balances the GlobalLock in MakeDibDevice.
  ~DibDevice() override { GlobalUnlock(block_); }
  Kind kind() const override { return Kind::Dib; }
  // GlobalFree frees even a locked block: once the DIB's block is gone the
  // DC has nothing to draw on.
  Surface* surface(DeviceContext&) override {
    // The handle alone is not enough: it may by now name a block at another address, where `view_`
    // does not point. Hence the comparison with the base seen at creation.
    MemoryBlock* b = KernelMemory::Instance().Block(WORD(block_), MemoryKind::Global);
    return b && b->data() == base_ ? &view_ : nullptr;
  }
  int caps(DeviceContext&, int index) override { return SurfaceCaps(view_, index); }

 private:
  HGLOBAL block_;
  const void* base_;
  Surface view_;
};

}  // namespace

// Only the size answers depend on the Screen's current state; the others are constants. Unknown
// indices give 0.
int ScreenCaps(int index) {
  Screen& screen = Screen::Instance();
  switch (index) {
    case DRIVERVERSION:
      return 0x30A;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZSIZE:
      return Millimetres(screen.width());
    case VERTSIZE:
      return Millimetres(screen.height());
    case HORZRES:
      return screen.width();
    case VERTRES:
      return screen.height();
    case BITSPIXEL:
      return 8;
    case PLANES:
      return 1;
    case NUMBRUSHES:
      return -1;
    case NUMPENS:
      return 20 * 5;
    case NUMFONTS:
      return 0;
    case NUMCOLORS:
      return 20;
    case PDEVICESIZE:
      return 0;
    case CURVECAPS:
      return 0xFF;
    case LINECAPS:
      return 0xFE;
    case POLYGONALCAPS:
      return 0xFF;
    case TEXTCAPS:
      return 0;
    case CLIPCAPS:
      return 1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_PALETTE | RC_DIBTODEV |
             RC_BIGFONT | RC_STRETCHBLT | RC_FLOODFILL | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY:
      return 10;
    case ASPECTXY:
      // The diagonal of a 10 by 10 pixel, 14.14 cut to a whole number.
      return 14;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return kLogPixels;
    case SIZEPALETTE:
      return 256;
    case NUMRESERVED:
      return 20;
    case COLORRES:
      return 18;
    default:
      return 0;
  }
}

int SurfaceCaps(const Surface& s, int index) {
  switch (index) {
    case HORZSIZE:
      return Millimetres(s.width());
    case VERTSIZE:
      return Millimetres(s.height());
    case HORZRES:
      return s.width();
    case VERTRES:
      return s.height();
    case BITSPIXEL:
      return s.bpp();
    case NUMCOLORS:
      // A 4-bit surface reports 16 colours; above 8 bits the answer is -1.
      return s.bpp() <= 8 ? 1 << s.bpp() : -1;
    case RASTERCAPS:
      // The palette flag is dropped to agree with the zero palette answers below.
      return ScreenCaps(RASTERCAPS) & ~RC_PALETTE;
    case SIZEPALETTE:
    case NUMRESERVED:
    case COLORRES:
      return 0;
    default:
      return ScreenCaps(index);
  }
}

std::unique_ptr<Device> MakeScreenDevice() { return std::make_unique<ScreenDevice>(); }

std::unique_ptr<Device> MakeMemoryDevice(Mapping::Resolution res) {
  return std::make_unique<MemoryDevice>(res);
}

// Every test that can refuse the DIB comes before a device exists, so nullptr leaves the block as
// it was found.
std::unique_ptr<Device> MakeDibDevice(const void* packedDib) {
  if (!packedDib) return nullptr;
  HGLOBAL h(LOWORD(GlobalHandle(packedDib)));
  MemoryBlock* block = KernelMemory::Instance().Block(WORD(h), MemoryKind::Global);
  if (!block || !block->data()) return nullptr;
  auto* base = reinterpret_cast<uint8_t*>(block->data());
  auto* dib = static_cast<uint8_t*>(const_cast<void*>(packedDib));
  // Counted from the DIB and not from the block's start: a DIB 100 bytes into a block of 1000 has
  // 900 left.
  const size_t room = block->size() - size_t(dib - base);
  // The header may claim more than the block holds: only what lies in the
  // block is ever read or written.
  if (!CheckPackedDib(std::span<const uint8_t>(dib, room))) return nullptr;
  std::optional<Surface> view = Surface::viewDib(dib, room);
  // The lock is taken last, and not at all when the view failed, so no failing return has a lock
  // to undo. From here on the device's destructor is what releases it.
  if (!view || !GlobalLock(h)) return nullptr;
  return std::make_unique<DibDevice>(h, block->data(), std::move(*view));
}

}  // namespace w16::gdi
