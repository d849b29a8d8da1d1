/*
 * Moves points and pen widths between logical and device units by scaling with the ratio of the
 * two extents and shifting by the origins. The extent setters and the mode change keep each extent
 * nonzero, because ToDevice divides by the window extent and ToLogical by the viewport extent. In
 * the isotropic mode either extent setter ends by correcting the viewport, so the window extent is
 * best set first.
 */
#include "gdi/mapping_mode.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace w16::gdi {
namespace {

int32_t ClampDevice(int64_t v) noexcept {
  return int32_t(std::clamp<int64_t>(v, -Mapping::kDeviceLimit, Mapping::kDeviceLimit));
}

int32_t ClampInt(int64_t v) noexcept {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

int Sign(int64_t v) noexcept { return v < 0 ? -1 : 1; }

// (v - from) * to / ext + origin, held within +-2^40 before the origin is
// added so that no sum can overflow.
int64_t Map(int64_t v, int64_t from, int64_t to, int64_t ext, int64_t origin) noexcept {
  constexpr int64_t kLimit = int64_t(1) << 40;
  return std::clamp(MulDivRound(v - from, to, ext), -kLimit, kLimit) + origin;
}

}  // namespace

// The divisor's sign moves into the numerator, and negative numerators are rounded through their
// absolute value, so halves go outward on both sides: 5 / 2 gives (5 + 1) / 2 = 3, and -5 / 2
// gives -3. The product needs 128 bits.
int64_t MulDivRound(int64_t a, int64_t b, int64_t c) noexcept {
  if (c == 0) return 0;
  __int128 n = __int128(a) * b;
  __int128 d = c;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  __int128 q = n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
  if (q > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (q < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return int64_t(q);
}

int Mapping::SetMode(int mode) noexcept {
  int units = 0;  // logical units per inch of the fixed modes
  switch (mode) {
    case MM_TEXT: break;
    case MM_LOMETRIC: units = 254; break;
    case MM_HIMETRIC: units = 2540; break;
    case MM_LOENGLISH: units = 100; break;
    case MM_HIENGLISH: units = 1000; break;
    case MM_TWIPS: units = 1440; break;
    case MM_ISOTROPIC: units = 254; break;
    case MM_ANISOTROPIC: break;
    default: return 0;
  }
  int previous = mode_;
  mode_ = mode;
  if (mode == MM_TEXT) {
    windowExt_ = {1, 1};
    viewportExt_ = {1, 1};
  } else if (units) {
    // At 96 pixels per inch MM_LOENGLISH gets window 100 and viewport 96, -96: logical 100 is one
    // inch, 96 pixels across, and 96 pixels upward in y.
    windowExt_ = {units, units};
    viewportExt_ = {std::max(1, res_.logPixelsX), -std::max(1, res_.logPixelsY)};
  }
  return previous;
}

void Mapping::OffsetWindowOrg(int dx, int dy) noexcept {
  windowOrg_ = {ClampInt(int64_t(windowOrg_.x) + dx), ClampInt(int64_t(windowOrg_.y) + dy)};
}

void Mapping::OffsetViewportOrg(int dx, int dy) noexcept {
  viewportOrg_ = {ClampInt(int64_t(viewportOrg_.x) + dx), ClampInt(int64_t(viewportOrg_.y) + dy)};
}

bool Mapping::SetWindowExt(int cx, int cy) noexcept {
  if ((mode_ != MM_ISOTROPIC && mode_ != MM_ANISOTROPIC) || cx == 0 || cy == 0) return false;
  windowExt_ = {cx, cy};
  if (mode_ == MM_ISOTROPIC) AdjustIsotropic();
  return true;
}

bool Mapping::SetViewportExt(int cx, int cy) noexcept {
  if ((mode_ != MM_ISOTROPIC && mode_ != MM_ANISOTROPIC) || cx == 0 || cy == 0) return false;
  viewportExt_ = {cx, cy};
  if (mode_ == MM_ISOTROPIC) AdjustIsotropic();
  return true;
}

// A logical unit spans |vx/wx| / logPixelsX inches across and |vy/wy| /
// logPixelsY down; the axis with the longer unit is shrunk to the other.
void Mapping::AdjustIsotropic() noexcept {
  int64_t wx = std::llabs(windowExt_.cx), wy = std::llabs(windowExt_.cy);
  int64_t vx = std::llabs(viewportExt_.cx), vy = std::llabs(viewportExt_.cy);
  int64_t px = std::max(1, res_.logPixelsX), py = std::max(1, res_.logPixelsY);
  // Compare vx/(wx*px) with vy/(wy*py) without dividing.
  __int128 xUnit = __int128(vx) * wy * py;
  __int128 yUnit = __int128(vy) * wx * px;
  // With equal resolutions, window 100 x 100 and viewport 200 x 100, x has the longer unit and its
  // extent drops to 100. Sign keeps a mirrored axis mirrored, and the floor of 1 keeps the extent
  // usable as a divisor.
  if (xUnit > yUnit) {
    int64_t nx = std::max<int64_t>(1, MulDivRound(vy * px, wx, wy * py));
    viewportExt_.cx = ClampInt(Sign(viewportExt_.cx) * nx);
  } else if (yUnit > xUnit) {
    int64_t ny = std::max<int64_t>(1, MulDivRound(vx * py, wy, wx * px));
    viewportExt_.cy = ClampInt(Sign(viewportExt_.cy) * ny);
  }
}

// Equal extents scale by one whatever their size, so 7 over 7 counts as well as 1 over 1.
bool Mapping::IsIdentity() const noexcept {
  return windowOrg_.x == 0 && windowOrg_.y == 0 && viewportOrg_.x == 0 && viewportOrg_.y == 0 &&
         windowExt_.cx == viewportExt_.cx && windowExt_.cy == viewportExt_.cy;
}

POINT Mapping::ToDevice(POINT p) const noexcept {
  if (IsIdentity()) return {ClampDevice(p.x), ClampDevice(p.y)};
  return {ClampDevice(Map(p.x, windowOrg_.x, viewportExt_.cx, windowExt_.cx, viewportOrg_.x)),
          ClampDevice(Map(p.y, windowOrg_.y, viewportExt_.cy, windowExt_.cy, viewportOrg_.y))};
}

// The inverse of ToDevice, with window and viewport swapped. Rounding can lose detail on a round
// trip: at 254 units to 96 pixels, logical 1 becomes device 0 and comes back as 0.
POINT Mapping::ToLogical(POINT p) const noexcept {
  if (IsIdentity()) return p;
  return {ClampInt(Map(p.x, viewportOrg_.x, windowExt_.cx, viewportExt_.cx, windowOrg_.x)),
          ClampInt(Map(p.y, viewportOrg_.y, windowExt_.cy, viewportExt_.cy, windowOrg_.y))};
}

// Origins do not matter to a length, and a negative extent only mirrors it, so the sign is
// dropped. A thin width can round to 0.
int Mapping::WidthToDevice(int w) const noexcept {
  int64_t d = MulDivRound(w, viewportExt_.cx, windowExt_.cx);
  return ClampDevice(d < 0 ? -d : d);
}

}  // namespace w16::gdi
