// The exported font and text calls: logical fonts, metrics, extents and the
// text output calls, each realising the DC's font for its scale and drawing
// the glyph masks in the text colour through the rasteriser.
#include "gdi/text_api.h"

#include "gdi/gdi_api_guard.h"
#include "gdi/gdi_objects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace w16::gdi {

namespace {

// Carries a text call from a device context handle to pixels or to a measurement. The font is
// realised for the context first, since widths, metrics and glyph masks all come from it in device
// pixels. Drawing goes through Output, which picks the start point and background options, and
// DrawRun, which paints backgrounds and then glyphs and reports how far the pen travelled.
// Measuring asks the font engine for device sizes and brings them back to logical units through
// Scale. The current position is shared state: it is read before a run is drawn and moved after
// it.
int Scale(int v, int num, int den) {
  if (den == 0) return 0;
  int64_t n = std::llabs(int64_t(num)), d = std::llabs(int64_t(den));
  // Adding half the divisor rounds to nearest on magnitudes, and the sign of v alone is put back
  // at the end. For v = -5, num = 3, den = -2 this gives (15 + 1) / 2 = 8, so -8: the signs of num
  // and den do not count.
  int64_t r = (std::llabs(int64_t(v)) * n + d / 2) / d;
  r = std::min<int64_t>(r, INT32_MAX);
  return v < 0 ? -int(r) : int(r);
}

}  // namespace

// A context with no font object selected falls back to SYSTEM_FONT. Stock fonts are realised from
// the device resolution alone, so the mapping does not scale them; other fonts also get the
// viewport and window extents, signs included.
RealizedFontPtr DcFont(DeviceContext& dc) {
  if (dc.meta) return nullptr;
  FontEngine& engine = FontEngine::Instance();
  Mapping::Resolution res = dc.device().resolution();
  const FontObject* f = dc.st.font ? dc.st.font->as<FontObject>() : nullptr;
  if (!f) return engine.RealizeStock(SYSTEM_FONT, res.logPixelsX, res.logPixelsY);
  if (f->stockId >= 0) return engine.RealizeStock(f->stockId, res.logPixelsX, res.logPixelsY);
  const Mapping& m = dc.st.mapping;
  FontScale scale;
  scale.xNum = m.ViewportExt().cx;
  scale.xDen = m.WindowExt().cx;
  scale.yNum = m.ViewportExt().cy;
  scale.yDen = m.WindowExt().cy;
  scale.logPixelsX = res.logPixelsX;
  scale.logPixelsY = res.logPixelsY;
  return engine.Realize(f->lf, scale);
}

int LogicalToDeviceX(const DeviceContext& dc, int v) {
  return Scale(v, dc.st.mapping.ViewportExt().cx, dc.st.mapping.WindowExt().cx);
}
int LogicalToDeviceY(const DeviceContext& dc, int v) {
  return Scale(v, dc.st.mapping.ViewportExt().cy, dc.st.mapping.WindowExt().cy);
}
// The inverse of LogicalToDeviceX, but rounding means a round trip need not return the same
// length. With a window extent of 3 and a viewport extent of 1, 4 logical units become 1 pixel,
// which comes back as 3. A zero viewport extent gives 0.
int DeviceToLogicalX(const DeviceContext& dc, int v) {
  return Scale(v, dc.st.mapping.WindowExt().cx, dc.st.mapping.ViewportExt().cx);
}
int DeviceToLogicalY(const DeviceContext& dc, int v) {
  return Scale(v, dc.st.mapping.WindowExt().cy, dc.st.mapping.ViewportExt().cy);
}

int TextWidth(DeviceContext& dc, const RealizedFont& font, std::string_view text) {
  return DeviceToLogicalX(dc, FontEngine::Instance().Extent(font, text).cx);
}

namespace {

// The clip of a text call: the DC's, cut to a logical rectangle when given.
std::optional<Region> ClipFor(DeviceContext& dc, const RECT* r) {
  // No rectangle means no clip of its own; callers then fall back to the clip of the DrawScope.
  if (!r) return std::nullopt;
  Rect box = dc.toSurfaceRect(r->left, r->top, r->right, r->bottom);
  return dc.clipRegion().intersected(box);
}

// Text ignores ROP2: it is always copied.
RasterState CopyState(const DrawScope& s) {
  RasterState st = s.state;
  st.rop2 = R2_COPYPEN;
  return st;
}

// The value must already be a device value, matched to the surface by the caller. The bounds
// passed to touch are those of the area before clipping.
void FillDeviceRegion(DrawScope& s, const Region* clip, const Region& area, uint32_t value) {
  RasterState st = CopyState(s);
  Rasterizer r(s.surface, clip, st);
  r.paintRegion(area, value);
  s.touch(area.bounds());
}

}  // namespace

void FillLogicalRect(DeviceContext& dc, const RECT& rc, COLORREF colour, const RECT* clipRect) {
  if (!DrawableSurface(&dc)) return;
  DrawScope s(dc);
  std::optional<Region> clip = ClipFor(dc, clipRect);
  Rect box = dc.toSurfaceRect(rc.left, rc.top, rc.right, rc.bottom);
  FillDeviceRegion(s, clip ? &*clip : s.clip, Region(box), s.matcher.ToDevice(colour));
}

POINT DrawRun(DeviceContext& dc, const RealizedFont& font, const TextRun& run) {
  FontEngine& engine = FontEngine::Instance();
  std::vector<int> devDx;
  if (run.dx) {
    devDx.resize(run.text.size());
    // Each advance is scaled and rounded on its own, so dx must hold at least as many entries as
    // the text has bytes.
    for (size_t i = 0; i < run.text.size(); ++i) devDx[i] = LogicalToDeviceX(dc, run.dx[i]);
  }
  const int* dx = run.dx ? devDx.data() : nullptr;
  const int width = engine.Width(font, run.text, dx);
  // Nothing is painted where there is no surface: the pen's end needs no glyph.
  if (!DrawableSurface(&dc)) return font.Rotate(width, 0);

  DrawScope s(dc);
  std::optional<Region> own = ClipFor(dc, run.clipRect);
  // This points into the local optional when there is one, so own has to stay alive until the last
  // glyph is drawn.
  const Region* clip = own ? &*own : s.clip;
  const uint32_t bk = s.matcher.ToDevice(dc.st.bkColor);

  if (run.opaqueRect) {
    Rect box = dc.toSurfaceRect(run.opaqueRect->left, run.opaqueRect->top, run.opaqueRect->right,
                                run.opaqueRect->bottom);
    FillDeviceRegion(s, clip, Region(box), bk);
  }

  POINT ref = dc.toSurface(run.x, run.y);
  POINT off = AlignmentOffset(font, run.align, width);
  // The alignment offset turns the reference point into the start of the baseline; the cell and
  // the glyphs are both placed from here.
  const int px = ref.x + off.x, py = ref.y + off.y;

  if (run.opaqueCell && width > 0) {
    // The cell: along the baseline for the width, from the ascent above to
    // the descent below, turned with the baseline.
    const TEXTMETRIC& tm = font.Metrics();
    // The corners run in order round the cell, so they form a simple polygon when the baseline is
    // turned. Unturned, corners 0 and 2 are enough: a start at (100, 50), width 40, ascent 12 and
    // descent 3 give the box from (100, 38) to (140, 53).
    POINT c[4] = {font.Rotate(0, -tm.tmAscent), font.Rotate(width, -tm.tmAscent),
                  font.Rotate(width, tm.tmDescent), font.Rotate(0, tm.tmDescent)};
    Region cell;
    if (font.DeviceEscapement() == 0) {
      cell = Region(Rect{px + c[0].x, py + c[0].y, px + c[2].x, py + c[2].y}.normalized());
    } else {
      Point pts[4];
      for (int i = 0; i < 4; ++i) pts[i] = Point{px + c[i].x, py + c[i].y};
      cell = Region::fromPolygon(pts, ALTERNATE);
    }
    // The backgrounds must be filled before the glyph loop, or they would cover the text.
    FillDeviceRegion(s, clip, cell, bk);
  }

  RasterState st = CopyState(s);
  Rasterizer r(s.surface, clip, st);
  const uint32_t fg = s.matcher.ToDevice(dc.st.textColor);
  const Rect cb = r.clipBox();
  // The clip box is moved so that the baseline start is its origin, because the layout's glyph
  // positions are relative to that point.
  const Rect visible{cb.left - px, cb.top - py, cb.right - px, cb.bottom - py};
  TextLayout layout = engine.Layout(font, run.text, dx, &visible);
  Rect touched;
  for (const PlacedGlyph& g : layout.glyphs) {
    const GlyphMask& m = *g.mask;
    const int gx = px + g.x, gy = py + g.y;
    // This box decides whether a glyph can be skipped and what was touched; drawMask still gets
    // the whole mask at its unclipped position.
    Rect box = Rect::fromSize(gx, gy, m.width, m.height).intersected(r.clipBox());
    if (box.empty()) continue;
    touched = touched.united(box);
    r.drawMask(gx, gy, m.width, m.height, m.bits.data(), m.pitch, fg);
  }
  s.touch(touched);
  return layout.end;
}

namespace {

template <class T, class F>
T WithDC(HDC hdc, T failure, F&& f) {
  return Guarded(failure, [&]() -> T {
    DeviceContext* dc = LookupDC(hdc);
    return dc ? f(*dc) : failure;
  });
}

// A negative count means the text ends at its zero byte. Null text has length 0 whatever the
// count.
size_t Length(LPCSTR text, int count) {
  if (!text) return 0;
  if (count < 0) return std::strlen(text);
  return size_t(count);
}

HFONT AddFont(const LOGFONT& lf) {
  FontObject f;
  f.lf = lf;
  // A caller's LOGFONT may fill the whole face name array, so the last byte is forced to zero to
  // keep the name terminated.
  f.lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return HFONT(HGDIOBJ(GdiObjects::Instance().Add(GdiObject{std::move(f)})));
}

// The text output shared by TextOut and ExtTextOut: the current position
// moves with TA_UPDATECP along the baseline, forward for TA_LEFT, back for
// TA_RIGHT, and stays for TA_CENTER.
BOOL Output(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, std::string_view text,
            const int* dx) {
  RealizedFontPtr font = DcFont(dc);
  if (!font) return FALSE;
  const UINT align = dc.st.textAlign;
  const bool updateCp = (align & TA_UPDATECP) != 0;
  // With TA_UPDATECP the caller's x and y are ignored and the run starts at the current position.
  if (updateCp) {
    x = dc.st.pos.x;
    y = dc.st.pos.y;
  }
  TextRun run;
  run.x = x;
  run.y = y;
  run.align = align;
  run.text = text;
  run.dx = dx;
  if (rect && (options & ETO_CLIPPED)) run.clipRect = rect;
  if (rect && (options & ETO_OPAQUE)) run.opaqueRect = rect;
  run.opaqueCell = dc.st.bkMode == OPAQUE;
  POINT end = DrawRun(dc, *font, run);
  if (updateCp) {
    // TA_CENTER contains the TA_RIGHT bit, so it is compared in full and tested first; otherwise
    // centred text would move the position back.
    const bool center = (align & TA_CENTER) == TA_CENTER;
    const int sign = center ? 0 : (align & TA_RIGHT) ? -1 : 1;
    // The pen's travel on the device, back to logical units with the
    // mapping's signs, so a y-up mapping moves the position up.
    const Mapping& m = dc.st.mapping;
    // Unlike Scale this keeps the signs of both extents. Half the divisor is added in the
    // direction of the product, so halves round away from zero: v = 10, win = -3, view = 4 gives
    // (-30 - 2) / 4 = -8.
    auto back = [](int v, int win, int view) {
      return view == 0 ? 0
                       : int((int64_t(v) * win +
                              (int64_t(v) * win >= 0 ? 1 : -1) * std::llabs(view) / 2) /
                             view);
    };
    dc.st.pos.x += sign * back(end.x, m.WindowExt().cx, m.ViewportExt().cx);
    dc.st.pos.y += sign * back(end.y, m.WindowExt().cy, m.ViewportExt().cy);
  }
  return TRUE;
}

}  // namespace
}  // namespace w16::gdi

using namespace w16::gdi;

extern "C" {

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face) {
  return Guarded(HFONT(), [&] {
    LOGFONT lf{};
    lf.lfHeight = short(height);
    lf.lfWidth = short(width);
    lf.lfEscapement = short(escapement);
    lf.lfOrientation = short(orientation);
    lf.lfWeight = short(weight);
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    // The structure starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so a long name is
    // cut and still terminated.
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return AddFont(lf);
  });
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return HFONT();
  return Guarded(HFONT(), [&] { return AddFont(*lf); });
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm) {
  if (!tm) return FALSE;
  return WithDC(hdc, BOOL(FALSE), [&](DeviceContext& dc) -> BOOL {
    *tm = TEXTMETRIC{};
    // The caller's structure is already cleared here, so it holds zeros when no font can be
    // realised, as on a metafile context. A handle that finds no context leaves it untouched.
    RealizedFontPtr font = DcFont(dc);
    if (!font) return FALSE;
    TEXTMETRIC m = font->Metrics();
    auto y = [&](short v) { return short(DeviceToLogicalY(dc, v)); };
    auto x = [&](short v) { return short(DeviceToLogicalX(dc, v)); };
    // Each field is rounded separately. At two pixels per logical unit, a height of 14, ascent of
    // 11 and descent of 3 become 7, 6 and 2, so the parts need not add up to the height.
    m.tmHeight = y(m.tmHeight);
    m.tmAscent = y(m.tmAscent);
    m.tmDescent = y(m.tmDescent);
    m.tmInternalLeading = y(m.tmInternalLeading);
    m.tmExternalLeading = y(m.tmExternalLeading);
    m.tmAveCharWidth = x(m.tmAveCharWidth);
    m.tmMaxCharWidth = x(m.tmMaxCharWidth);
    m.tmOverhang = x(m.tmOverhang);
    *tm = m;
    return TRUE;
  });
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
  return WithDC(hdc, BOOL(FALSE), [&](DeviceContext& dc) -> BOOL {
    // A negative count is refused here, whereas GetTextExtentPoint takes it as zero-terminated
    // text.
    if (count < 0 || (count > 0 && !text)) return FALSE;
    if (dc.meta) return dc.meta->TextOut(x, y, text, count);
    if (dc.ic) return FALSE;
    return Output(dc, x, y, 0, nullptr, std::string_view(text ? text : "", size_t(count)), nullptr);
  });
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int* dx) {
  return WithDC(hdc, BOOL(FALSE), [&](DeviceContext& dc) -> BOOL {
    // The count is unsigned, so a caller's -1 arrives as a huge value and is refused by the upper
    // limit. A count of 0 is accepted, and ETO_OPAQUE then still fills the rectangle.
    if (count > 0x7FFF || (count > 0 && !text)) return FALSE;
    if (dc.meta) return dc.meta->ExtTextOut(x, y, options, rect, text, count, dx);
    if (dc.ic) return FALSE;
    return Output(dc, x, y, options, rect, std::string_view(text ? text : "", count), dx);
  });
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  if (!size) return FALSE;
  return WithDC(hdc, BOOL(FALSE), [&](DeviceContext& dc) -> BOOL {
    *size = SIZE{0, 0};
    RealizedFontPtr font = DcFont(dc);
    // DcFont gives no font on a metafile context, so the call succeeds there with a size of 0 by
    // 0.
    if (!font) return dc.meta ? TRUE : FALSE;
    SIZE e = FontEngine::Instance().Extent(*font,
                                           std::string_view(text ? text : "", Length(text, count)));
    *size = SIZE{DeviceToLogicalX(dc, e.cx), DeviceToLogicalY(dc, e.cy)};
    return TRUE;
  });
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
  SIZE s{0, 0};
  if (!GetTextExtentPoint(hdc, text, count, &s)) return 0;
  // The width goes in the low word and the height in the high word, each cut to 16 bits: 40 by 16
  // gives 0x00100028. Failure returns 0, the same value as an empty extent.
  return DWORD(MAKELONG(WORD(s.cx), WORD(s.cy)));
}

}  // extern "C"
