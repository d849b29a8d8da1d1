#include "gdi/font_realized.h"

#include "gdi/font_charset.h"
#include "gdi/font_face.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace w16::gdi {

namespace {

// Beyond this a glyph mask is megabytes; no caller asks for such sizes, but
// a mapping mode can produce them.
constexpr int kMaxDeviceHeight = 4096;

constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO;

int Round(double v) noexcept { return int(std::lround(v)); }

short Short(int v) noexcept {
  return short(std::clamp(v, int(std::numeric_limits<short>::min()),
                          int(std::numeric_limits<short>::max())));
}

// |v| scaled by |num / den|, rounded; at least 1 when v is not 0.
int ScaleLength(int v, int num, int den) noexcept {
  if (v == 0) return 0;
  if (den == 0) den = 1;
  double r = std::fabs(double(v) * double(num) / double(den));
  return std::clamp(Round(r), 1, kMaxDeviceHeight);
}

int Sign(int a, int b) noexcept { return (a < 0) != (b < 0) ? -1 : 1; }

// 26.6 to whole pixels, rounding halves up.
int PixelsOf26(int64_t v) noexcept { return int((v + 32) >> 6); }

}  // namespace

OutlineSize ComputeOutlineSize(const FaceMetrics& m, int deviceHeight, int deviceWidth,
                               int logPixelsY) noexcept {
  OutlineSize s;
  TEXTMETRIC& tm = s.tm;
  const double upem = m.unitsPerEm > 0 ? m.unitsPerEm : 2048;
  const int cell = std::max(m.winAscent + m.winDescent, 1);
  int ascent, descent;
  if (deviceHeight > 0) {
    deviceHeight = std::min(deviceHeight, kMaxDeviceHeight);
    s.emPixels = double(deviceHeight) * upem / cell;
    ascent = Round(double(m.winAscent) * deviceHeight / cell);
    descent = deviceHeight - ascent;
  } else {
    int em = deviceHeight < 0 ? std::min(-deviceHeight, kMaxDeviceHeight)
                              : Round(12.0 * (logPixelsY > 0 ? logPixelsY : 96) / 72.0);
    s.emPixels = em;
    ascent = Round(m.winAscent * s.emPixels / upem);
    descent = Round(m.winDescent * s.emPixels / upem);
  }
  s.emPixelsX = s.emPixels;
  double naturalAve = m.avgCharWidth * s.emPixels / upem;
  if (deviceWidth > 0 && naturalAve > 0) {
    deviceWidth = std::min(deviceWidth, kMaxDeviceHeight);
    s.emPixelsX = double(deviceWidth) * upem / m.avgCharWidth;
  }
  tm.tmAscent = Short(ascent);
  tm.tmDescent = Short(descent);
  tm.tmHeight = Short(ascent + descent);
  tm.tmInternalLeading = Short(std::max(0, ascent + descent - Round(s.emPixels)));
  tm.tmExternalLeading = Short(Round(m.lineGap * s.emPixels / upem));
  tm.tmAveCharWidth = Short(deviceWidth > 0 && naturalAve > 0 ? deviceWidth
                                                              : Round(naturalAve));
  tm.tmMaxCharWidth = Short(Round(m.maxAdvance * s.emPixelsX / upem));
  tm.tmWeight = Short(m.weight);
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x80;
  tm.tmBreakChar = 0x20;
  return s;
}

TEXTMETRIC SystemFontMetrics() noexcept {
  TEXTMETRIC tm{};
  tm.tmHeight = 16;
  tm.tmAscent = 13;
  tm.tmDescent = 3;
  tm.tmInternalLeading = 3;
  tm.tmExternalLeading = 0;
  tm.tmAveCharWidth = 7;
  tm.tmMaxCharWidth = 14;
  tm.tmWeight = FW_BOLD;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x80;
  tm.tmBreakChar = 0x20;
  tm.tmPitchAndFamily = TMPF_FIXED_PITCH | FF_SWISS;  // the bit means variable pitch
  tm.tmCharSet = ANSI_CHARSET;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  return tm;
}

namespace {

// The System font's table at another resolution, so that a page at 300 dpi
// keeps the proportions of the screen.
TEXTMETRIC SystemMetricsAt(int logPixelsX, int logPixelsY) noexcept {
  TEXTMETRIC tm = SystemFontMetrics();
  if (logPixelsY == 96 && logPixelsX == 96) return tm;
  auto sy = [&](int v) { return Short(Round(double(v) * logPixelsY / 96.0)); };
  auto sx = [&](int v) { return Short(std::max(1, Round(double(v) * logPixelsX / 96.0))); };
  tm.tmAscent = sy(tm.tmAscent);
  tm.tmDescent = sy(tm.tmDescent);
  tm.tmHeight = Short(tm.tmAscent + tm.tmDescent);
  tm.tmInternalLeading = sy(tm.tmInternalLeading);
  tm.tmAveCharWidth = sx(tm.tmAveCharWidth);
  tm.tmMaxCharWidth = sx(tm.tmMaxCharWidth);
  tm.tmDigitizedAspectX = Short(logPixelsX);
  tm.tmDigitizedAspectY = Short(logPixelsY);
  return tm;
}

}  // namespace

RealizedFont::RealizedFont(uint64_t serial, const LOGFONT& lf, const FontScale& scale,
                           FontFamily family, Kind kind, std::shared_ptr<FontFace> face)
    : serial_(serial), lf_(lf), family_(family), kind_(kind), face_(std::move(face)) {
  advances_.fill(-1);
  const int lpx = scale.logPixelsX > 0 ? scale.logPixelsX : 96;
  const int lpy = scale.logPixelsY > 0 ? scale.logPixelsY : 96;

  // The escapement is turned from logical to device space: a flipped axis
  // mirrors the direction of the baseline.
  int esc = lf.lfEscapement % 3600;
  if (esc < 0) esc += 3600;
  int sx = Sign(scale.xNum, scale.xDen), sy = Sign(scale.yNum, scale.yDen);
  double a = esc * M_PI / 1800.0;
  double dirX = sx * std::cos(a), dirY = sy * std::sin(a);
  angle_ = Round(std::atan2(dirY, dirX) * 1800.0 / M_PI);
  angle_ = ((angle_ % 3600) + 3600) % 3600;
  switch (angle_) {
    case 0: cos_ = 1; sin_ = 0; break;
    case 900: cos_ = 0; sin_ = 1; break;
    case 1800: cos_ = -1; sin_ = 0; break;
    case 2700: cos_ = 0; sin_ = -1; break;
    default:
      cos_ = std::cos(angle_ * M_PI / 1800.0);
      sin_ = std::sin(angle_ * M_PI / 1800.0);
  }

  int height = lf.lfHeight == 0 ? 0 : ScaleLength(lf.lfHeight, scale.yNum, scale.yDen);
  if (lf.lfHeight < 0) height = -height;
  int width = ScaleLength(lf.lfWidth, scale.xNum, scale.xDen);

  const bool symbolCoded = family_ == FontFamily::Symbol || lf.lfCharSet == SYMBOL_CHARSET;
  if (!face_) {
    tm_ = SystemMetricsAt(lpx, lpy);
  } else {
    const FaceMetrics& m = face_->metrics();
    OutlineSize os = ComputeOutlineSize(m, height, width, lpy);
    if (kind_ == Kind::System) {
      tm_ = SystemMetricsAt(lpx, lpy);
    } else {
      tm_ = os.tm;
      tm_.tmPitchAndFamily = BYTE((m.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                  TMPF_TRUETYPE | FamilyBits(family_));
      tm_.tmCharSet = symbolCoded ? SYMBOL_CHARSET : ANSI_CHARSET;
      tm_.tmDigitizedAspectX = Short(lpx);
      tm_.tmDigitizedAspectY = Short(lpy);
    }
    const double upem = m.unitsPerEm;
    underlineThickness_ = std::max(1, Round(m.underlineThickness * os.emPixels / upem));
    underlineTop_ = std::max(1, Round(-m.underlinePosition * os.emPixels / upem));
    strikeoutThickness_ = std::max(1, Round(m.strikeoutThickness * os.emPixels / upem));
    strikeoutTop_ = -std::max(1, Round(m.strikeoutPosition * os.emPixels / upem));

    FT_Size size = nullptr;
    if (FT_New_Size(face_->get(), &size) == 0) {
      size_ = size;
      FT_Activate_Size(size_);
      FT_F26Dot6 w = std::max<FT_F26Dot6>(64, std::llround(os.emPixelsX * 64));
      FT_F26Dot6 h = std::max<FT_F26Dot6>(64, std::llround(os.emPixels * 64));
      if (FT_Set_Char_Size(face_->get(), w, h, 72, 72) != 0) {
        FT_Done_Size(size_);
        size_ = nullptr;
      }
    }
    if (!size_) face_.reset();  // nothing can be drawn with it
    else BuildGlyphTable();
  }
  if (!face_) {
    underlineTop_ = 1;
    underlineThickness_ = 1;
    strikeoutTop_ = -std::max(1, tm_.tmAscent / 3);
    strikeoutThickness_ = 1;
  }
  // The underline stays inside the cell when there is room for it.
  if (underlineTop_ + underlineThickness_ > tm_.tmDescent)
    underlineTop_ = std::max(1, tm_.tmDescent - underlineThickness_);
  tm_.tmItalic = lf.lfItalic ? 1 : 0;
  tm_.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm_.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
}

RealizedFont::~RealizedFont() {
  if (size_) FT_Done_Size(size_);
}

std::string RealizedFont::FacePath() const { return face_ ? face_->path() : std::string(); }

void RealizedFont::BuildGlyphTable() {
  FT_Face face = face_->get();
  const bool symbolCoded = family_ == FontFamily::Symbol || lf_.lfCharSet == SYMBOL_CHARSET;
  if (symbolCoded && FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) {
    // Symbol character maps put the bytes at U+F000 on; some put them at
    // the bytes themselves.
    for (int b = 0; b < 256; ++b) {
      FT_UInt gi = FT_Get_Char_Index(face, 0xF000u | unsigned(b));
      if (!gi) gi = FT_Get_Char_Index(face, FT_ULong(b));
      glyphs_[size_t(b)] = gi;
    }
    return;
  }
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    if (face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
    for (int b = 0; b < 256; ++b) glyphs_[size_t(b)] = FT_Get_Char_Index(face, FT_ULong(b));
    return;
  }
  const bool byBytes = symbolCoded && face_->byteCodedSymbols();
  for (int b = 0; b < 256; ++b) {
    char32_t u = byBytes       ? char32_t(b)
                 : symbolCoded ? SymbolToUnicode(BYTE(b))
                               : AnsiToUnicode(BYTE(b));
    glyphs_[size_t(b)] = u ? FT_Get_Char_Index(face, FT_ULong(u)) : 0;
  }
}

void RealizedFont::Activate(bool rotated) const {
  FT_Activate_Size(size_);
  if (rotated) {
    FT_Matrix mx;
    mx.xx = FT_Fixed(std::lround(cos_ * 65536.0));
    mx.xy = FT_Fixed(std::lround(-sin_ * 65536.0));
    mx.yx = FT_Fixed(std::lround(sin_ * 65536.0));
    mx.yy = FT_Fixed(std::lround(cos_ * 65536.0));
    FT_Set_Transform(face_->get(), &mx, nullptr);
  } else {
    FT_Set_Transform(face_->get(), nullptr, nullptr);
  }
}

int RealizedFont::Advance(BYTE b) const noexcept {
  int16_t& a = advances_[b];
  if (a >= 0) return a;
  int adv = tm_.tmAveCharWidth;
  if (face_) {
    Activate(false);
    if (FT_Load_Glyph(face_->get(), glyphs_[b], kLoadFlags) == 0)
      adv = std::clamp(PixelsOf26(face_->get()->glyph->advance.x), 0, 0x7FFF);
  }
  a = int16_t(adv);
  return a;
}

POINT RealizedFont::Rotate(int along, int across) const noexcept {
  // Device y grows downward, so turning toward -y subtracts.
  return POINT{Round(along * cos_ + across * sin_), Round(-along * sin_ + across * cos_)};
}

void RealizedFont::Rotate26(int64_t along, int64_t across, int64_t* x, int64_t* y) const noexcept {
  *x = std::llround(double(along) * cos_ + double(across) * sin_);
  *y = std::llround(-double(along) * sin_ + double(across) * cos_);
}

GlyphMaskPtr RealizedFont::Render(BYTE b) const {
  if (!face_) return nullptr;
  Activate(angle_ != 0);
  FT_Face face = face_->get();
  if (FT_Load_Glyph(face, glyphs_[b], kLoadFlags) != 0) return nullptr;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
    return nullptr;
  const FT_Bitmap& bm = slot->bitmap;
  auto mask = std::make_shared<GlyphMask>(
      GlyphMask::Blank(int(bm.width), int(bm.rows), slot->bitmap_left, slot->bitmap_top));
  if (bm.pixel_mode == FT_PIXEL_MODE_MONO && bm.buffer) {
    const int srcPitch = std::abs(bm.pitch);
    const int n = std::min(srcPitch, mask->pitch);
    for (int y = 0; y < mask->height; ++y) {
      const unsigned char* src = bm.pitch >= 0 ? bm.buffer + size_t(y) * size_t(srcPitch)
                                               : bm.buffer + size_t(mask->height - 1 - y) *
                                                                 size_t(srcPitch);
      std::memcpy(&mask->bits[size_t(y) * size_t(mask->pitch)], src, size_t(n));
    }
  } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer) {
    for (int y = 0; y < mask->height; ++y)
      for (int x = 0; x < mask->width; ++x)
        if (bm.buffer[size_t(y) * size_t(bm.pitch) + size_t(x)] >= 128) mask->Set(x, y);
  }
  // A blank glyph (the space) may come back as a pixel-sized empty bitmap.
  if (std::all_of(mask->bits.begin(), mask->bits.end(), [](uint8_t v) { return v == 0; }))
    return std::make_shared<GlyphMask>(GlyphMask::Blank(0, 0, 0, 0));
  return mask;
}

GlyphMaskPtr RealizedFont::LineMask(int length, int top, int thickness) const {
  if (length <= 0 || thickness <= 0) return nullptr;
  const int64_t along[4] = {0, length, length, 0};
  const int64_t across[4] = {top, top, top + thickness, top + thickness};
  if (angle_ % 900 == 0 || !face_) {
    // Square to the pixels: the rectangle is exact.
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (int i = 0; i < 4; ++i) {
      POINT p = Rotate(int(along[i]), int(across[i]));
      x0 = std::min(x0, int(p.x)); x1 = std::max(x1, int(p.x));
      y0 = std::min(y0, int(p.y)); y1 = std::max(y1, int(p.y));
    }
    auto mask = std::make_shared<GlyphMask>(GlyphMask::Blank(x1 - x0, y1 - y0, x0, -y0));
    std::fill(mask->bits.begin(), mask->bits.end(), uint8_t(0xFF));
    return mask;
  }
  // A turned rectangle goes through FreeType's outline scan converter.
  int64_t px[4], py[4];
  int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
  for (int i = 0; i < 4; ++i) {
    Rotate26(along[i] * 64, across[i] * 64, &px[i], &py[i]);
    minX = std::min(minX, px[i]); maxX = std::max(maxX, px[i]);
    minY = std::min(minY, py[i]); maxY = std::max(maxY, py[i]);
  }
  const int left = int(minX >> 6), topPx = int(minY >> 6);
  const int right = int((maxX + 63) >> 6), bottom = int((maxY + 63) >> 6);
  auto mask = std::make_shared<GlyphMask>(
      GlyphMask::Blank(right - left, bottom - topPx, left, -topPx));
  if (mask->width == 0 || mask->height == 0) return mask;
  FT_Outline outline;
  if (FT_Outline_New(face_->library(), 4, 1, &outline) != 0) return nullptr;
  for (int i = 0; i < 4; ++i) {
    // FreeType's y grows upward from the bitmap's bottom row.
    outline.points[i].x = FT_Pos(px[i] - int64_t(left) * 64);
    outline.points[i].y = FT_Pos(int64_t(bottom) * 64 - py[i]);
    outline.tags[i] = FT_CURVE_TAG_ON;
  }
  outline.contours[0] = 3;
  FT_Bitmap target;
  FT_Bitmap_Init(&target);
  target.width = unsigned(mask->width);
  target.rows = unsigned(mask->height);
  target.pitch = mask->pitch;
  target.pixel_mode = FT_PIXEL_MODE_MONO;
  target.num_grays = 2;
  target.buffer = mask->bits.data();
  FT_Outline_Get_Bitmap(face_->library(), &outline, &target);
  FT_Outline_Done(face_->library(), &outline);
  return mask;
}

}  // namespace w16::gdi
