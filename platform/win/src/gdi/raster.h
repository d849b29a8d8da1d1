// The rasteriser: every drawing primitive on a Surface, clipped to a Region,
// working on device values. It owns nothing; a device context makes one per
// call from its surface, its effective clip and its state.
#ifndef W16_GDI_RASTER_H
#define W16_GDI_RASTER_H

#include "gdi/brush.h"
#include "gdi/geometry.h"
#include "gdi/pen.h"
#include "gdi/region.h"
#include "gdi/surface.h"

#include <w16/gdi.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace w16::gdi {

// The drawing state a device context hands down, colours already turned
// into device values of the destination surface.
struct RasterState {
  Pen pen;
  Brush brush = Brush::solid(0);
  int rop2 = R2_COPYPEN;
  int bkMode = OPAQUE;
  uint32_t bkValue = 0;  // background colour: dash gaps, hatch gaps
  Point brushOrg;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
};

// How a blit turns source values into destination values. A surface of one
// bit without a colour table is a mono bitmap; one with a table (a DIB) is
// converted through its colours like any other.
struct BlitColors {
  // Mono source onto a colour destination: source 1 becomes oneValue (the
  // destination's background colour), 0 becomes zeroValue (its text colour).
  uint32_t oneValue = 0;
  uint32_t zeroValue = 0;
  // Colour source onto a mono destination: this source value (the source's
  // background colour) becomes 1, every other 0.
  uint32_t sourceBackground = 0;
  // Colour onto colour: the destination value drawn for a colour. Without
  // it, colours pack into 24-bit values.
  std::function<uint32_t(COLORREF)> toDevice;
  // The colour of a value of a source without a colour table (the screen
  // and its compatible bitmaps, when drawn onto another format); without it
  // such a source gives black.
  std::function<COLORREF(uint32_t)> sourceColor;
  // The source's values are not the destination's even though both have
  // the same format (palette indices of a DIB drawn onto the screen): they
  // go through sourceColor and toDevice all the same.
  bool translateSameFormat = false;
};

class Rasterizer {
 public:
  // clip may be null for the whole surface; it is used as given and
  // intersected with the surface's bounds on the fly. The surface, the clip
  // and the state must outlive the rasteriser.
  Rasterizer(Surface& surface, const Region* clip, const RasterState& state);

  const Surface& surface() const { return surface_; }
  // The bounding box of what can be drawn.
  Rect clipBox() const { return clipBox_; }
  bool visible(int x, int y) const;

  // Pixels. getPixel gives nullopt outside the clip.
  std::optional<uint32_t> getPixel(int x, int y) const;
  bool setPixel(int x, int y, uint32_t value);

  // Lines with the pen and ROP2, the last point left out. The dash position
  // runs on across the segments of one polyline.
  void line(Point a, Point b);
  void polyline(std::span<const Point> pts);

  // Figures: outline with the pen, inside with the brush.
  void rectangle(const Rect& r);
  void ellipse(const Rect& r);
  // The ellipse as its inside and outline regions, built whole and painted
  // in turn. Dashed outlines are drawn so, as they need the whole outline
  // in order; ellipse() paints the same pixels row by row for other pens.
  void ellipseFromRegions(const Rect& r);
  void arc(const Rect& r, Point start, Point end);
  void pie(const Rect& r, Point start, Point end);
  void polygon(std::span<const Point> pts);

  // Paints a region (device coordinates) with the brush and the ROP2.
  void fillRegion(const Region& rgn);
  // Paints a region with one device value and the ROP2 (pen pixels).
  void paintRegion(const Region& rgn, uint32_t value);

  // The rectangle helpers of the window manager, with the given brush and
  // plain copying.
  void fillRect(const Rect& r, const Brush& brush);
  void frameRect(const Rect& r, const Brush& brush);
  void invertRect(const Rect& r);
  // Inverts the frame's pixels where x + y is even, so a second call undoes it.
  void drawFocusRect(const Rect& r);

  // Sets to value, within the clip, the pixels of a one-bit mask whose
  // top-left pixel is at (x, y): rows of pitch bytes, the leftmost pixel in
  // the high bit, set bits drawn. Plain copying, as text is drawn.
  void drawMask(int x, int y, int width, int height, const uint8_t* bits, int pitch,
                uint32_t value);

  // Fills, with the brush, the 4-connected pixels around p that do not have
  // the border value. false when p has the border value or is clipped.
  bool floodFill(Point p, uint32_t border);

  // Blits with a ROP3 code (32-bit); extents may be negative.
  void patBlt(int x, int y, int w, int h, uint32_t rop);
  void bitBlt(int x, int y, int w, int h, const Surface& src, int xs, int ys, uint32_t rop,
              const BlitColors& colors);
  // Destination pixel i takes source pixel xs + floor(i * ws / w); when
  // shrinking, the skipped rows and columns are ANDed, ORed or dropped by
  // the stretch mode. Extents of opposite signs mirror.
  void stretchBlt(int x, int y, int w, int h, const Surface& src, int xs, int ys, int ws, int hs,
                  uint32_t rop, const BlitColors& colors);

 private:
  template <class F>
  void forSpans(int y, int x0, int x1, F&& f) const;
  void plot(int x, int y, uint32_t value);
  void fillSpanBrush(int y, int x0, int x1, const Brush& brush, int rop2);
  void fillSpanValue(int y, int x0, int x1, uint32_t value, int rop2);
  void outlineRegion(const Region& rgn);
  void dashedCurve(const Region& outline, const Rect& box, Point from);
  void dashRun(std::span<const Point> pixels, int64_t startPos);
  Rect rowLimit() const;
  Rect curveLimit(const Rect& r) const;
  static bool fitsWhole(const Rect& r);

  Surface& surface_;
  const Region* clip_;
  const RasterState& st_;
  Rect clipBox_;
  // A clip of one rectangle is its box: no per-pixel region lookup.
  bool boxOnly_ = true;
};

inline bool Rasterizer::visible(int x, int y) const {
  return clipBox_.contains(Point{x, y}) && (boxOnly_ || clip_->contains(x, y));
}

inline bool Rasterizer::setPixel(int x, int y, uint32_t value) {
  if (!visible(x, y)) return false;
  surface_.setPixel(x, y, value & surface_.valueMask());
  return true;
}

// Calls f(a, b) for each visible run a..b-1 of row y within x0..x1-1.
template <class F>
inline void Rasterizer::forSpans(int y, int x0, int x1, F&& f) const {
  if (y < clipBox_.top || y >= clipBox_.bottom) return;
  x0 = std::max(x0, clipBox_.left);
  x1 = std::min(x1, clipBox_.right);
  if (x0 >= x1) return;
  if (boxOnly_) {
    f(x0, x1);
    return;
  }
  for (const XSpan& s : clip_->row(y)) {
    if (s.left >= x1) break;
    int a = std::max(x0, s.left), b = std::min(x1, s.right);
    if (a < b) f(a, b);
  }
}

}  // namespace w16::gdi

#endif  // W16_GDI_RASTER_H
