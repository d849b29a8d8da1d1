// The exported drawing calls: lines, figures, pixels, fills and blits, each
// mapped to the surface and drawn by the rasteriser in device values.
#include "gdi/dc.h"
#include "gdi/gdi_api_guard.h"
#include "gdi/gdi_api_util.h"
#include "gdi/line_walk.h"
#include "gdi/rop.h"

#include <algorithm>
#include <vector>

namespace w16::gdi {

// Used by FillRgn and PaintRgn to bring a region object's region to surface pixels. It is declared
// outside the unnamed namespace because it needs external linkage to match its definition in
// w16::gdi.
Region LogicalRegionToSurface(const DeviceContext& dc, const Region& rgn);

namespace {

// Low word first, each part cut to 16 bits: (-3, 7) gives 0x0007FFFD.
DWORD Pack(int a, int b) { return DWORD(MAKELONG(WORD(a), WORD(b))); }

// Runs a drawing call: the metafile's recorder takes it on a metafile DC, an
// IC or a DC without a surface refuses it, anything else draws.
template <class T, class Meta, class Draw>
T Drawing(HDC hdc, T failure, Meta&& meta, Draw&& draw) {
  return Guarded(failure, [&]() -> T {
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return failure;
    // The recorder is tried before the surface test, because a metafile DC has its calls recorded
    // and not drawn. Neither the surface nor the `draw` callback is reached in that case.
    if (dc->meta) return meta(*dc->meta);
    if (!DrawableSurface(dc)) return failure;
    // The scope lives until `draw` has returned, so the callbacks can use its raster, matcher and
    // state and report the changed area to it with touch.
    DrawScope scope(*dc);
    return draw(scope, *dc);
  });
}

// How far a figure's touched area reaches past its outline: the full pen width and one pixel more,
// so a pen of 3 gives 4.
int PenPad(const DrawScope& s) { return s.state.pen.pixels() + 1; }

std::vector<Point> ToSurface(const DeviceContext& dc, const POINT* pts, int n) {
  std::vector<Point> out;
  // The count must not be negative, since size_t would turn -1 into a huge reservation. Polyline
  // and Polygon refuse such counts before they get here.
  out.reserve(size_t(n));
  for (int i = 0; i < n; ++i) out.push_back(Point(dc.toSurface(pts[i])));
  return out;
}

Rect Bounds(std::span<const Point> pts, int pad) {
  Rect r;
  // Rectangles leave out their right and bottom edges, so a point at (5, 3) counts as {5, 3, 6,
  // 4}. Without the added 1 a horizontal or vertical line would have an empty box.
  for (Point p : pts) r = r.united(Rect{p.x, p.y, p.x + 1, p.y + 1});
  return r.inflated(pad, pad);
}

// Arc and Pie take the same arguments and differ only in the recorder and raster calls, so both
// come through here. The two end points are mapped singly, apart from the bounding box.
BOOL Curve(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2, bool pie) {
  return Drawing(
      hdc, BOOL(FALSE),
      [&](MetaRecorder& m) {
        return pie ? m.Pie(l, t, r, b, x1, y1, x2, y2) : m.Arc(l, t, r, b, x1, y1, x2, y2);
      },
      [&](DrawScope& s, DeviceContext& dc) {
        Rect box = dc.toSurfaceRect(l, t, r, b);
        Point a(dc.toSurface(x1, y1)), e(dc.toSurface(x2, y2));
        if (pie)
          s.raster.pie(box, a, e);
        else
          s.raster.arc(box, a, e);
        // The whole box is reported, even when the arc covers only a small part of it.
        s.touch(box.inflated(PenPad(s), PenPad(s)));
        return TRUE;
      });
}

// Gathers the colours a blit needs when the two surfaces differ in format. The one and zero values
// come from the destination's background and text colours, the source background from the source
// DC, each as a value of its own surface.
BlitColors ColorsFor(DrawScope& dst, DeviceContext& srcDc, const ColorMatcher& srcMatcher) {
  BlitColors c;
  c.oneValue = dst.matcher.ToDevice(dst.dc.st.bkColor);
  c.zeroValue = dst.matcher.ToDevice(dst.dc.st.textColor);
  c.sourceBackground = srcMatcher.ToDevice(srcDc.st.bkColor);
  const ColorMatcher* dm = &dst.matcher;
  // The two callbacks keep bare pointers to the matchers, so the result must not outlive either of
  // them. In Blit both last until the raster call is done.
  c.toDevice = [dm](COLORREF colour) { return dm->DibColourToDevice(Rgb::Of(colour)); };
  const ColorMatcher* sm = &srcMatcher;
  c.sourceColor = [sm](uint32_t v) { return sm->ToRgb(v); };
  return c;
}

BOOL Blit(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop,
          bool stretch) {
  return Drawing(
      hdc, BOOL(FALSE),
      [&](MetaRecorder& m) {
        return stretch ? m.StretchBlt(x, y, w, h, src, xs, ys, ws, hs, rop)
                       : m.BitBlt(x, y, w, h, src, xs, ys, rop);
      },
      [&](DrawScope& s, DeviceContext& dc) -> BOOL {
        // Both corners are mapped, rather than one corner and a size, so that scale and mirroring
        // come out in the difference: an axis that runs backwards gives a negative dw or dh. The
        // sums are made in 64 bits because x + w can pass the range of int.
        POINT d0 = dc.toSurface(x, y), d1 = dc.toSurface(int(int64_t(x) + w), int(int64_t(y) + h));
        const int dw = d1.x - d0.x, dh = d1.y - d0.y;
        const Rect touched = Rect{d0.x, d0.y, d1.x, d1.y}.normalized();
        // An operation such as PATCOPY or BLACKNESS reads no source, so it becomes a pattern blit
        // and `src` is not even looked up; it may then be null.
        if (!rop3UsesSource(rop3Index(rop))) {
          s.raster.patBlt(d0.x, d0.y, dw, dh, rop);
          s.touch(touched);
          return TRUE;
        }
        DeviceContext* sdc = LookupDC(src);
        Surface* ss = DrawableSurface(sdc);
        if (!ss) return FALSE;
        POINT s0 = sdc->toSurface(xs, ys);
        POINT s1 = sdc->toSurface(int(int64_t(xs) + ws), int(int64_t(ys) + hs));
        // Declared before the matcher it is passed to, so it is destroyed after the matcher and
        // after the callbacks in `colors`.
        std::vector<Rgb> srcTable;
        ColorMatcher sm = sdc->matcher(srcTable);
        BlitColors colors = ColorsFor(s, *sdc, sm);
        const int sw = s1.x - s0.x, sh = s1.y - s0.y;
        // The signed sizes on the surfaces decide, not the `stretch` flag, which matters only to
        // the recorder. Equal sizes need no scaling, and if both are mirrored alike the flips
        // cancel out: from 10 to 4 and from 20 to 14 are both -6, so 6 columns are copied from 14
        // to 4. Sizes that differ, in sign alone too, go to stretchBlt with their signs kept.
        if (sw == dw && sh == dh)
          s.raster.bitBlt(std::min(d0.x, d1.x), std::min(d0.y, d1.y), std::abs(dw), std::abs(dh),
                          *ss, std::min(s0.x, s1.x), std::min(s0.y, s1.y), rop, colors);
        else
          s.raster.stretchBlt(d0.x, d0.y, dw, dh, *ss, s0.x, s0.y, sw, sh, rop, colors);
        s.touch(touched);
        return TRUE;
      });
}

}  // namespace
}  // namespace w16::gdi

using namespace w16::gdi;

extern "C" {

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  // Not run through Drawing, since a move needs no surface: it works on DCs that Drawing would
  // refuse, and a metafile DC both records it and keeps the position.
  return Guarded(BOOL(FALSE), [&]() -> BOOL {
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->st.pos;
    if (dc->meta) dc->meta->MoveTo(x, y);
    // The position is kept in logical units. LineTo maps it only when it draws, so a change of
    // mapping in between moves the start of the line.
    dc->st.pos = POINT{x, y};
    return TRUE;
  });
}

DWORD MoveTo(HDC hdc, int x, int y) {
  POINT old{};
  // A result of 0 means either a failure or an old position of (0, 0).
  return MoveToEx(hdc, x, y, &old) ? Pack(old.x, old.y) : 0;
}

DWORD GetCurrentPosition(HDC hdc) {
  return Guarded(DWORD(0), [&]() -> DWORD {
    DeviceContext* dc = LookupDC(hdc);
    return dc ? Pack(dc->st.pos.x, dc->st.pos.y) : 0;
  });
}

BOOL LineTo(HDC hdc, int x, int y) {
  return Drawing(
      hdc, BOOL(FALSE), [&](MetaRecorder& m) { return m.LineTo(x, y); },
      [&](DrawScope& s, DeviceContext& dc) {
        // The start must be taken from the position before it is moved to the line's end below.
        Point a(dc.toSurface(dc.st.pos)), b(dc.toSurface(x, y));
        s.raster.line(a, b);
        dc.st.pos = POINT{x, y};
        Point both[] = {a, b};
        s.touch(Bounds(both, PenPad(s)));
        return TRUE;
      });
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  // Checked before the DC is looked up, so the recorder too is spared a null array or a negative
  // count.
  if (!points || count < 0) return FALSE;
  return Drawing(
      hdc, BOOL(FALSE), [&](MetaRecorder& m) { return m.Polyline(points, count); },
      [&](DrawScope& s, DeviceContext& dc) {
        std::vector<Point> pts = ToSurface(dc, points, count);
        s.raster.polyline(pts);
        s.touch(Bounds(pts, PenPad(s)));
        return TRUE;
      });
}

void LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data) {
  if (!proc) return;
  // Coordinates are 16-bit on the target, which bounds the walk.
  auto c = [](int v) { return std::clamp(v, -32768, 32767); };
  GuardedVoid([&] {
    // No DC is involved: the callback gets the points of the walk and `data`, and nothing is
    // drawn. A coordinate of 40000 is first brought down to 32767.
    walkLine(Point{c(x1), c(y1)}, Point{c(x2), c(y2)}, [&](int x, int y) { proc(x, y, data); });
  });
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
  return Drawing(
      hdc, BOOL(FALSE), [&](MetaRecorder& m) { return m.Rectangle(l, t, r, b); },
      [&](DrawScope& s, DeviceContext& dc) {
        Rect box = dc.toSurfaceRect(l, t, r, b);
        s.raster.rectangle(box);
        // The pen may draw outside the box, hence the padding; the plain fills below report their
        // box as it is.
        s.touch(box.inflated(PenPad(s), PenPad(s)));
        return TRUE;
      });
}

BOOL Ellipse(HDC hdc, int l, int t, int r, int b) {
  return Drawing(
      hdc, BOOL(FALSE), [&](MetaRecorder& m) { return m.Ellipse(l, t, r, b); },
      [&](DrawScope& s, DeviceContext& dc) {
        Rect box = dc.toSurfaceRect(l, t, r, b);
        s.raster.ellipse(box);
        s.touch(box.inflated(PenPad(s), PenPad(s)));
        return TRUE;
      });
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return Curve(hdc, l, t, r, b, x1, y1, x2, y2, false);
}

BOOL Pie(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return Curve(hdc, l, t, r, b, x1, y1, x2, y2, true);
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  // The same early refusal as in Polyline, ahead of both recording and drawing.
  if (!points || count < 0) return FALSE;
  return Drawing(
      hdc, BOOL(FALSE), [&](MetaRecorder& m) { return m.Polygon(points, count); },
      [&](DrawScope& s, DeviceContext& dc) {
        std::vector<Point> pts = ToSurface(dc, points, count);
        s.raster.polygon(pts);
        s.touch(Bounds(pts, PenPad(s)));
        return TRUE;
      });
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
  return Drawing(
      hdc, COLORREF(CLR_INVALID), [&](MetaRecorder& m) { return m.SetPixel(x, y, colour); },
      [&](DrawScope& s, DeviceContext& dc) -> COLORREF {
        POINT p = dc.toSurface(x, y);
        uint32_t v = s.matcher.ToDevice(colour);
        if (!s.raster.setPixel(p.x, p.y, v)) return CLR_INVALID;
        s.touch(Rect{p.x, p.y, p.x + 1, p.y + 1});
        // The colour returned is the one the stored value stands for, so it can differ from the
        // one asked for when the surface cannot hold that exactly.
        return s.matcher.ToRgb(v);
      });
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  // A recorder has no pixels to read, so a metafile DC gives CLR_INVALID, as does a point for
  // which the raster has no value. Nothing is touched, as this only reads.
  return Drawing(
      hdc, COLORREF(CLR_INVALID), [](MetaRecorder&) { return COLORREF(CLR_INVALID); },
      [&](DrawScope& s, DeviceContext& dc) -> COLORREF {
        POINT p = dc.toSurface(x, y);
        std::optional<uint32_t> v = s.raster.getPixel(p.x, p.y);
        return v ? s.matcher.ToRgb(*v) : COLORREF(CLR_INVALID);
      });
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF border) {
  return Drawing(
      hdc, BOOL(FALSE), [&](MetaRecorder& m) { return m.FloodFill(x, y, border); },
      [&](DrawScope& s, DeviceContext& dc) -> BOOL {
        POINT p = dc.toSurface(x, y);
        if (!s.raster.floodFill(Point(p), s.matcher.ToDevice(border))) return FALSE;
        // The raster says only whether it filled, not how far the fill spread, so the whole
        // surface is reported as changed.
        s.touchAll();
        return TRUE;
      });
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
  return Drawing(
      hdc, BOOL(FALSE), [&](MetaRecorder& m) { return m.FillRgn(rgn, brush); },
      [&](DrawScope& s, DeviceContext& dc) -> BOOL {
        auto* r = GdiObjects::Instance().Get<RegionObject>(WORD(rgn));
        bool ok = false;
        BrushObject b = ResolveBrush(brush, &ok);
        // Both handles are checked before the scope's state is altered or anything is drawn.
        if (!r || !ok) return FALSE;
        // fillRegion takes no brush argument, so the brush is put in the scope's state for this
        // call; the attributes in dc.st are not written.
        s.state.brush = dc.makeBrush(b, s.matcher);
        Region dev = LogicalRegionToSurface(dc, r->region);
        s.raster.fillRegion(dev);
        s.touch(dev.bounds());
        return TRUE;
      });
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
  return Drawing(
      hdc, BOOL(FALSE), [&](MetaRecorder& m) { return m.PaintRgn(rgn); },
      [&](DrawScope& s, DeviceContext& dc) -> BOOL {
        auto* r = GdiObjects::Instance().Get<RegionObject>(WORD(rgn));
        if (!r) return FALSE;
        Region dev = LogicalRegionToSurface(dc, r->region);
        // As in FillRgn, but with the brush the scope already has.
        s.raster.fillRegion(dev);
        s.touch(dev.bounds());
        return TRUE;
      });
}

int FillRect(HDC hdc, const RECT* r, HBRUSH brush) {
  if (!r) return 0;
  return Drawing(
      hdc, 0, [&](MetaRecorder& m) { return m.FillRect(r, brush); },
      [&](DrawScope& s, DeviceContext& dc) {
        bool ok = false;
        BrushObject b = ResolveBrush(brush, &ok);
        if (!ok) return 0;
        Rect box = dc.toSurfaceRect(r->left, r->top, r->right, r->bottom);
        // The brush is passed straight to the raster, so the scope's state stays as it was, unlike
        // in FillRgn.
        s.raster.fillRect(box, dc.makeBrush(b, s.matcher));
        s.touch(box);
        return 1;
      });
}

int FrameRect(HDC hdc, const RECT* r, HBRUSH brush) {
  if (!r) return 0;
  return Drawing(
      hdc, 0, [&](MetaRecorder& m) { return m.FrameRect(r, brush); },
      [&](DrawScope& s, DeviceContext& dc) {
        bool ok = false;
        BrushObject b = ResolveBrush(brush, &ok);
        if (!ok) return 0;
        Rect box = dc.toSurfaceRect(r->left, r->top, r->right, r->bottom);
        s.raster.frameRect(box, dc.makeBrush(b, s.matcher));
        // The box is reported without pen padding, because the frame is made with the brush.
        s.touch(box);
        return 1;
      });
}

void InvertRect(HDC hdc, const RECT* r) {
  if (!r) return;
  // Drawing has to return a value, so both callbacks give a 0 that is dropped; a failure is
  // therefore not seen by the caller.
  Drawing(
      hdc, 0,
      [&](MetaRecorder& m) {
        m.InvertRect(r);
        return 0;
      },
      [&](DrawScope& s, DeviceContext& dc) {
        Rect box = dc.toSurfaceRect(r->left, r->top, r->right, r->bottom);
        s.raster.invertRect(box);
        s.touch(box);
        return 0;
      });
}

void DrawFocusRect(HDC hdc, const RECT* r) {
  if (!r) return;
  Drawing(
      hdc, 0,
      [&](MetaRecorder& m) {
        m.DrawFocusRect(r);
        return 0;
      },
      [&](DrawScope& s, DeviceContext& dc) {
        Rect box = dc.toSurfaceRect(r->left, r->top, r->right, r->bottom);
        s.raster.drawFocusRect(box);
        s.touch(box);
        return 0;
      });
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  return Drawing(
      hdc, BOOL(FALSE), [&](MetaRecorder& m) { return m.PatBlt(x, y, w, h, rop); },
      [&](DrawScope& s, DeviceContext& dc) {
        // Corners are mapped as in Blit and the signed size goes to the raster; only the touched
        // area is put in order. At a scale of one to one, x = 10 and w = -4 give a width of -4 and
        // a touched span from 6 to 10.
        POINT a = dc.toSurface(x, y), b = dc.toSurface(int(int64_t(x) + w), int(int64_t(y) + h));
        s.raster.patBlt(a.x, a.y, b.x - a.x, b.y - a.y, rop);
        s.touch(Rect{a.x, a.y, b.x, b.y}.normalized());
        return TRUE;
      });
}

BOOL BitBlt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
  // The source gets the same logical size, but each DC maps it in its own way: if w is 10 and only
  // the destination doubles, 10 source columns are stretched to 20.
  return Blit(hdc, x, y, w, h, src, xs, ys, w, h, rop, false);
}

BOOL StretchBlt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs,
                DWORD rop) {
  return Blit(hdc, x, y, w, h, src, xs, ys, ws, hs, rop, true);
}

}  // extern "C"
