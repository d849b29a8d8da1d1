// A logical font realised for one device scale: the face, its size, its
// metrics and the glyphs of the 256 byte values.
#ifndef W16_GDI_FONT_REALIZED_H
#define W16_GDI_FONT_REALIZED_H

#include "gdi/font_face_map.h"
#include "gdi/font_glyph_cache.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

struct FT_SizeRec_;

namespace w16::gdi {

class FontFace;
struct FaceMetrics;

// How a DC maps logical units to the device: the viewport extent over the
// window extent on each axis, signs included, and the device's resolution.
struct FontScale {
  int xNum = 1, xDen = 1;
  int yNum = 1, yDen = 1;
  int logPixelsX = 96;
  int logPixelsY = 96;
};

// A font's size on the device: the em height (fractional), the cell and the
// Windows metrics derived from it. Pure arithmetic, so it is computed the
// same for every face with the same design metrics.
struct OutlineSize {
  double emPixels = 0;      // pixels per em vertically
  double emPixelsX = 0;     // horizontally; differs when a width was asked for
  TEXTMETRIC tm{};
};

// Height above 0 is the cell height, below 0 the em height, both in device
// pixels; 0 means 12 points. The ascent and descent are the Windows ascent
// and descent scaled and rounded, and a cell height is kept exactly. Width 0
// keeps the face's proportions; otherwise it sets the average width.
OutlineSize ComputeOutlineSize(const FaceMetrics& m, int deviceHeight, int deviceWidth,
                               int logPixelsY) noexcept;

// The metrics of the System font, fixed so that layouts do not depend on the
// font files.
TEXTMETRIC SystemFontMetrics() noexcept;

class RealizedFont {
 public:
  enum class Kind { Outline, System };

  // `face` may be null when there are no fonts at all: the font then has the
  // System font's metrics, every byte advances by its average width, and no
  // glyph is drawn.
  RealizedFont(uint64_t serial, const LOGFONT& lf, const FontScale& scale, FontFamily family,
               Kind kind, std::shared_ptr<FontFace> face);
  ~RealizedFont();
  RealizedFont(const RealizedFont&) = delete;
  RealizedFont& operator=(const RealizedFont&) = delete;

  uint64_t Serial() const noexcept { return serial_; }
  const LOGFONT& LogFont() const noexcept { return lf_; }
  const TEXTMETRIC& Metrics() const noexcept { return tm_; }
  FontFamily Family() const noexcept { return family_; }
  bool HasFace() const noexcept { return face_ != nullptr; }
  // The file of the face used; empty without one.
  std::string FacePath() const;

  // The baseline's direction on the device, in tenths of a degree from +x
  // toward -y (up the screen), 0..3599.
  int DeviceEscapement() const noexcept { return angle_; }
  // A vector given along the baseline and across it (positive toward the
  // descent), turned to the baseline's direction and rounded to pixels.
  POINT Rotate(int along, int across) const noexcept;
  // The same in 26.6 units from 26.6 units.
  void Rotate26(int64_t along, int64_t across, int64_t* x, int64_t* y) const noexcept;

  // The lines of underline and strikeout: the top of the line, in pixels
  // below the baseline (negative above), and its thickness (>= 1).
  int UnderlineTop() const noexcept { return underlineTop_; }
  int UnderlineThickness() const noexcept { return underlineThickness_; }
  int StrikeoutTop() const noexcept { return strikeoutTop_; }
  int StrikeoutThickness() const noexcept { return strikeoutThickness_; }

  // The byte's glyph index in the face (0 when it has none).
  unsigned GlyphIndex(BYTE b) const noexcept { return glyphs_[b]; }
  // The byte's advance in whole device pixels along the baseline, from the
  // hinted, unrotated glyph.
  int Advance(BYTE b) const noexcept;
  // Renders the byte's glyph, hinted, monochrome and turned to the baseline;
  // null without a face.
  GlyphMaskPtr Render(BYTE b) const;
  // A mask of the rectangle [0, length) along the baseline and
  // [top, top + thickness) across it, turned like the glyphs; its left and
  // top place it from the pen's start.
  GlyphMaskPtr LineMask(int length, int top, int thickness) const;

 private:
  void Activate(bool rotated) const;
  void BuildGlyphTable();

  uint64_t serial_;
  LOGFONT lf_;
  FontFamily family_;
  Kind kind_;
  std::shared_ptr<FontFace> face_;
  FT_SizeRec_* size_ = nullptr;
  TEXTMETRIC tm_{};
  int angle_ = 0;
  double cos_ = 1, sin_ = 0;
  int underlineTop_ = 1, underlineThickness_ = 1;
  int strikeoutTop_ = -1, strikeoutThickness_ = 1;
  std::array<unsigned, 256> glyphs_{};
  mutable std::array<int16_t, 256> advances_;
};

}  // namespace w16::gdi

#endif  // W16_GDI_FONT_REALIZED_H
