// Where an image goes on the page: the margins in device units, the
// destination rectangle of each fit mode, and the typed margin and scale
// texts of the layout dialog.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "printout_internal.h"

namespace printout {

namespace {

int Clamped(__int128 v) {
  return static_cast<int>(std::clamp<__int128>(v, INT_MIN, INT_MAX));
}

}  // namespace

PageMetrics ReadPageMetrics(HDC dc) {
  PageMetrics m{};
  m.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
  m.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  m.horzRes = GetDeviceCaps(dc, HORZRES);
  m.vertRes = GetDeviceCaps(dc, VERTRES);
  POINT size{};
  m.hasPhysical = JobEscape()(dc, GETPHYSPAGESIZE, 0, nullptr, &size) > 0;
  if (m.hasPhysical) {
    m.physWidth = size.x;
    m.physHeight = size.y;
  }
  return m;
}

RECT MarginRect(const PageMetrics& m, const ImageLayoutSettings& s) {
  // Margins are measured from the paper's edge; without the paper's size
  // the printable area is taken to be the paper.
  const int ox = m.hasPhysical ? (m.physWidth - m.horzRes) / 2 : 0;
  const int oy = m.hasPhysical ? (m.physHeight - m.vertRes) / 2 : 0;
  const int left = s.leftMargin * m.dpiX / 100;
  const int right = s.rightMargin * m.dpiX / 100;
  const int top = s.topMargin * m.dpiY / 100;
  const int bottom = s.bottomMargin * m.dpiY / 100;
  return RECT{left - ox, top - oy, m.horzRes + ox - right, m.vertRes + oy - bottom};
}

RECT ImageDestRect(const PageMetrics& m, const ImageLayoutSettings& s, LONG width, LONG height) {
  const RECT& mr = s.marginRect;
  RECT r = mr;
  if (s.fitMode == kStretch) return r;
  if (s.fitMode == kScale) {
    r.right = Clamped(__int128{mr.left} + __int128{width} * s.xScale / 100);
    r.bottom = Clamped(__int128{mr.top} + __int128{height} * s.yScale / 100);
    return r;
  }
  // Best fit. Margins that leave no room leave nothing to fit into.
  const __int128 mw = __int128{mr.right} - mr.left, mh = __int128{mr.bottom} - mr.top;
  if (mw <= 0 || mh <= 0 || width <= 0 || height <= 0 || m.dpiX <= 0 || m.dpiY <= 0)
    return RECT{mr.left, mr.top, mr.left, mr.top};
  // W / H against the margin rectangle's width / height, compared exactly.
  if (__int128{width} * mh > mw * height)
    r.bottom = Clamped(mr.top + __int128{height} * mw * m.dpiY / (__int128{width} * m.dpiX));
  else
    r.right = Clamped(mr.left + __int128{width} * mh * m.dpiX / (__int128{height} * m.dpiY));
  return r;
}

void ComputeMarginRect(HDC dc, ImageLayoutSettings& s) {
  s.marginRect = MarginRect(ReadPageMetrics(dc), s);
}

void ComputeImageDestRect(HDC dc, const ImageLayoutSettings& s, LONG width, LONG height,
                          RECT* out) {
  *out = ImageDestRect(ReadPageMetrics(dc), s, width, height);
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

constexpr int64_t kMaxValue = 32767;
// Decimals past these change nothing the checks can see.
constexpr int kMaxFractionDigits = 9;

}  // namespace

bool ReadMarginText(const char* text, short* hundredths) {
  const char* p = text;
  while (IsBlank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t whole = 0, fraction = 0, scale = 1;
  int wholeDigits = 0, fractionDigits = 0;
  for (; IsDigit(*p); ++p, ++wholeDigits) {
    whole = whole * 10 + (*p - '0');
    if (whole >= 1000000) return false;  // far beyond any margin
  }
  if (*p == '.')
    for (++p; IsDigit(*p); ++p, ++fractionDigits)
      if (fractionDigits < kMaxFractionDigits) {
        fraction = fraction * 10 + (*p - '0');
        scale *= 10;
      }
  if (wholeDigits == 0 && fractionDigits == 0) return false;
  bool cm = false;
  for (const char* q = text; *q && q[1]; ++q)
    if ((q[0] == 'c' && q[1] == 'm') || (q[0] == 'C' && q[1] == 'M')) cm = true;
  // The number is (whole * scale + fraction) / scale; a centimetre is 0.3937
  // inch. Integer arithmetic keeps "0.29" from becoming 28.999...
  const int64_t units = whole * scale + fraction;
  const int64_t value = cm ? units * 3937 / (scale * 100) : units * 100 / scale;
  if (negative || value < 1 || value > kMaxValue) return false;
  *hundredths = static_cast<short>(value);
  return true;
}

bool ReadScaleText(const char* text, short* percent) {
  const char* p = text;
  while (IsBlank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!IsDigit(*p)) return false;
  int64_t value = 0;
  for (; IsDigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    if (value > kMaxValue) return false;
  }
  if (negative || value < 1) return false;
  *percent = static_cast<short>(value);
  return true;
}

void FormatMargin(short hundredths, char out[16]) {
  wsprintf(out, "%d.%02d\"", hundredths / 100, hundredths % 100);
}

}  // namespace printout
