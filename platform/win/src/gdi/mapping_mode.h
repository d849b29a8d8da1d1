// A DC's mapping from logical to device coordinates: the mode, the window and
// viewport origins and extents.
#ifndef W16_GDI_MAPPING_MODE_H
#define W16_GDI_MAPPING_MODE_H

#include <windows.h>

#include <cstdint>

namespace w16::gdi {

// Device x = (x - window origin x) * viewport extent x / window extent x +
// viewport origin x, likewise for y. Extents and origins are 32-bit, the
// arithmetic runs in 64 bits and rounds to nearest, so no extent wraps at 16
// bits. Device results are clamped to +-2^27, which keeps the rasteriser's
// sums within 32 bits.
class Mapping {
 public:
  static constexpr int32_t kDeviceLimit = 1 << 27;

  // The device's resolution, which the metric and English modes follow.
  struct Resolution {
    int logPixelsX = 96;
    int logPixelsY = 96;
  };

  Mapping() noexcept = default;
  explicit Mapping(Resolution res) noexcept : res_(res) {}

  int Mode() const noexcept { return mode_; }
  // SetMapMode: returns the previous mode, 0 for an unknown one (nothing
  // changes). The fixed modes set both extents, with y growing upward except
  // in MM_TEXT; MM_ISOTROPIC starts from the MM_LOMETRIC extents;
  // MM_ANISOTROPIC keeps the current ones.
  int SetMode(int mode) noexcept;

  POINT WindowOrg() const noexcept { return windowOrg_; }
  POINT ViewportOrg() const noexcept { return viewportOrg_; }
  SIZE WindowExt() const noexcept { return windowExt_; }
  SIZE ViewportExt() const noexcept { return viewportExt_; }

  void SetWindowOrg(int x, int y) noexcept { windowOrg_ = {x, y}; }
  void SetViewportOrg(int x, int y) noexcept { viewportOrg_ = {x, y}; }
  void OffsetWindowOrg(int dx, int dy) noexcept;
  void OffsetViewportOrg(int dx, int dy) noexcept;
  // Extents change only in MM_ISOTROPIC and MM_ANISOTROPIC, and never to 0;
  // false when ignored. In MM_ISOTROPIC the viewport extent then shrinks on
  // one axis so that a logical unit is as long in x as in y on the device.
  bool SetWindowExt(int cx, int cy) noexcept;
  bool SetViewportExt(int cx, int cy) noexcept;

  bool IsIdentity() const noexcept;

  POINT ToDevice(POINT p) const noexcept;
  POINT ToLogical(POINT p) const noexcept;
  // A length along x (a pen width), in device pixels, always >= 0.
  int WidthToDevice(int w) const noexcept;

 private:
  void AdjustIsotropic() noexcept;

  Resolution res_;
  int mode_ = MM_TEXT;
  POINT windowOrg_{0, 0};
  POINT viewportOrg_{0, 0};
  SIZE windowExt_{1, 1};
  SIZE viewportExt_{1, 1};
};

// a * b / c rounded to nearest (halves away from zero) in 64 bits; 0 when c
// is 0. Saturates at the range of int64_t.
int64_t MulDivRound(int64_t a, int64_t b, int64_t c) noexcept;

}  // namespace w16::gdi

#endif  // W16_GDI_MAPPING_MODE_H
