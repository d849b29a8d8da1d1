// RGB and the packed HLS model. The hue byte spans 0 to 359.999999999995
// degrees, so that 360 itself never wraps onto byte 256.
#include "luts.h"

#include <cmath>

namespace {

// Converts a colour between packed RGB and packed hue, lightness and saturation, working in
// doubles from 0 to 1 and rounding back to bytes. RgbToHls derives hue from the strongest channel,
// and HlsToRgb undoes it by calling HlsComponent three times with the hue shifted by 120 degrees.
// The fourth byte travels negated and marks grey colours, for which hue means nothing.
const double kGreyLimit = 5e-12;
const double kHueSpan = 359.999999999995;

// Reals become bytes by truncation toward zero, modulo 256.
BYTE TruncByte(double v) { return static_cast<BYTE>(static_cast<long long>(v) & 0xFF); }

}  // namespace

extern "C" BOOL RgbToHls(DWORD dwColor, DWORD* lpHls) {
  const double r = (dwColor & 0xFF) / 255.0, g = ((dwColor >> 8) & 0xFF) / 255.0,
               b = ((dwColor >> 16) & 0xFF) / 255.0;
  double x = ((dwColor >> 24) & 0xFF) / 255.0;
  const double mx = std::fmax(r, std::fmax(g, b)), mn = std::fmin(r, std::fmin(g, b));
  const double l = (mx + mn) / 2.0;
  double h = 0.0, s = 0.0;
  BOOL grey = FALSE;
  if (std::fabs(mx - mn) < kGreyLimit) {
    // Grey sets x to -1, so the flag byte below becomes 255. Otherwise the incoming top byte is
    // negated modulo 256: 255 becomes 1.
    x = -1.0;
    grey = TRUE;
  } else {
    const double d = mx - mn;
    s = l < 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
    const double rc = (mx - r) / d, gc = (mx - g) / d, bc = (mx - b) / d;
    if (std::fabs(r - mx) < kGreyLimit)
      h = bc - gc;
    else if (std::fabs(g - mx) < kGreyLimit)
      h = 2.0 + rc - bc;
    else
      h = 4.0 + gc - rc;
    h *= 60.0;
    // Red strongest with more blue than green gives a negative angle, which is brought into 0 to
    // 360.
    if (h < 0.0) h += 360.0;
  }
  if (lpHls)
    *lpHls = DWORD(TruncByte(h * 255.0 / kHueSpan + 0.5)) |
             (DWORD(TruncByte(s * 255.0 + 0.5)) << 8) |
             (DWORD(TruncByte(l * 255.0 + 0.5)) << 16) | (DWORD(TruncByte(-x * 255.0)) << 24);
  return grey;
}

// Ramps from m1 up to m2 over 60 degrees, holds, and ramps down: hue 30 gives the midpoint. The
// loops absorb the callers' shifts of 120 degrees.
extern "C" double HlsComponent(double m1, double m2, double hue) {
  while (hue >= 360.0) hue -= 360.0;
  while (hue < 0.0) hue += 360.0;
  if (hue < 60.0) return m1 + (m2 - m1) * hue / 60.0;
  if (hue < 180.0) return m2;
  if (hue < 240.0) return m1 + (m2 - m1) * (240.0 - hue) / 60.0;
  return m1;
}

extern "C" BOOL HlsToRgb(DWORD dwHls, DWORD FAR* lpColor) {
  const double h = (dwHls & 0xFF) * kHueSpan / 255.0;
  const double s = ((dwHls >> 8) & 0xFF) / 255.0, l = ((dwHls >> 16) & 0xFF) / 255.0;
  double x = ((dwHls >> 24) & 0xFF) / 255.0;
  const double m2 = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
  const double m1 = 2.0 * l - m2;
  double red, green, blue;
  if (std::fabs(s) < kGreyLimit) {
    red = green = blue = l;
    x = x != 0.0 ? 0.0 : -1.0;
  } else {
    red = HlsComponent(m1, m2, h + 120.0);
    green = HlsComponent(m1, m2, h);
    blue = HlsComponent(m1, m2, h - 120.0);
  }
  const BYTE flag = TruncByte(-x * 255.0);
  if (lpColor)
    *lpColor = DWORD(TruncByte(red * 255.0 + 0.5)) | (DWORD(TruncByte(green * 255.0 + 0.5)) << 8) |
               (DWORD(TruncByte(blue * 255.0 + 0.5)) << 16) | (DWORD(flag) << 24);
  return flag == 255;
}
