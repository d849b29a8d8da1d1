// Selection handles: their half size in device pixels, taken from the first
// DC that paints a page window; their squares, outside an object's extent
// and touching it; drawn in R2_NOT, so that drawing twice erases; and the
// handle under a point.
#include <gp_render.h>

#include <cstdlib>

#include "testing_seams.h"

namespace {

struct HandleSize {
  bool known = false;
  short hx = 0, hy = 0;
};
HandleSize g_size;

// The mapping of handle queries: that of the handle query or tool event
// running, else the screen's at real size.
GPDrawContext FAR* g_current = nullptr;

void SizeFrom(HDC hdc) {
  const LONG hres = GetDeviceCaps(hdc, HORZRES), vres = GetDeviceCaps(hdc, VERTRES);
  const LONG hsize = GetDeviceCaps(hdc, HORZSIZE), vsize = GetDeviceCaps(hdc, VERTSIZE);
  if (hsize == 0 || vsize == 0) {
    // A device that does not know its size in millimetres.
    g_size = {true, short(hres / 100), short(vres / 80)};
    return;
  }
  g_size = {true, short(std::labs(hres * 40 / hsize / 39)), short(std::labs(vres * 40 / vsize / 39))};
}

const HandleSize& Size() {
  if (!g_size.known) {
    HDC screen = GetDC(HWND());
    if (screen) {
      SizeFrom(screen);
      ReleaseDC(HWND(), screen);
    }
  }
  return g_size;
}

HDC Measured(const GPDrawContext FAR* c) {
  return c ? (c->hdcInfo ? c->hdcInfo : c->hdc) : HDC();
}

// Page units to device pixels: through the context's DC, or the screen at
// real size (1000 page units an inch, y upward).
POINT ToDevice(const GPDrawContext FAR* c, POINT16 p) {
  POINT d{p.x, p.y};
  if (HDC dc = Measured(c)) {
    LPtoDP(dc, &d, 1);
    return d;
  }
  HDC screen = GetDC(HWND());
  const LONG lx = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  const LONG ly = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(HWND(), screen);
  return {LONG(p.x) * lx / 1000, -LONG(p.y) * ly / 1000};
}

// The handle squares' bands of an extent, in device pixels.
struct Bands {
  LONG left, right, cx, top, bottom, cy;
  short hx, hy;
};

Bands BandsOf(const GPDrawContext FAR* c, const RECT16& r) {
  POINT a = ToDevice(c, {r.left, r.top});
  POINT b = ToDevice(c, {r.right, r.bottom});
  const HandleSize& s = Size();
  Bands out{a.x, b.x + 1, 0, a.y, b.y + 1, 0, s.hx, s.hy};
  out.cx = (out.left + out.right) / 2;
  out.cy = (out.top + out.bottom) / 2;
  return out;
}

enum Position { kNone = -1, kCentre, kLow, kHigh };  // left/top, right/bottom

bool Within(LONG v, LONG from, LONG to) { return v >= from && v <= to; }

// The first band, centre, low edge or high edge, whose handles are shown
// and that holds the coordinate.
Position BandOf(WORD bits, const WORD masks[3], LONG v, LONG centre, LONG low, LONG high, short h) {
  if ((bits & masks[0]) && Within(v, centre - h, centre + h)) return kCentre;
  if ((bits & masks[1]) && Within(v, low - 2 * h, low)) return kLow;
  if ((bits & masks[2]) && Within(v, high, high + 2 * h)) return kHigh;
  return kNone;
}

// The x and y span of a handle code's square; false for codes without one.
bool Square(const Bands& b, int code, LONG* x0, LONG* x1, LONG* y0, LONG* y1) {
  static constexpr Position kX[9] = {kCentre, kCentre, kCentre, kLow, kHigh, kLow, kHigh, kLow, kHigh};
  static constexpr Position kY[9] = {kCentre, kLow, kHigh, kCentre, kCentre, kLow, kLow, kHigh, kHigh};
  if (code < 0 || code > 8) return false;
  switch (kX[code]) {
    case kCentre: *x0 = b.cx - b.hx; *x1 = b.cx + b.hx; break;
    case kLow: *x0 = b.left - 2 * b.hx; *x1 = b.left; break;
    default: *x0 = b.right; *x1 = b.right + 2 * b.hx; break;
  }
  switch (kY[code]) {
    case kCentre: *y0 = b.cy - b.hy; *y1 = b.cy + b.hy; break;
    case kLow: *y0 = b.top - 2 * b.hy; *y1 = b.top; break;
    default: *y0 = b.bottom; *y1 = b.bottom + 2 * b.hy; break;
  }
  return true;
}

// One square in device pixels, drawn in page units.
void DrawSquare(GPDrawContext FAR* c, LONG x0, LONG y0, LONG x1, LONG y1) {
  POINT p[2] = {{x0, y0}, {x1 + 1, y1 + 1}};
  DPtoLP(Measured(c), p, 2);
  Rectangle(c->hdc, p[0].x, p[0].y, p[1].x, p[1].y);
}

// R2_NOT with the black pen and the black or the null brush, put back after.
class Inverting {
 public:
  Inverting(GPDrawContext FAR* c, BOOL filled) : dc_(c->hdc) {
    rop_ = SetROP2(dc_, R2_NOT);
    pen_ = SelectObject(dc_, GetStockObject(BLACK_PEN));
    brush_ = SelectObject(dc_, GetStockObject(filled ? BLACK_BRUSH : NULL_BRUSH));
  }
  ~Inverting() {
    SelectObject(dc_, brush_);
    SelectObject(dc_, pen_);
    SetROP2(dc_, rop_);
  }
  Inverting(const Inverting&) = delete;
  Inverting& operator=(const Inverting&) = delete;

 private:
  HDC dc_;
  int rop_;
  HGDIOBJ pen_, brush_;
};

bool Drawing(const GPDrawContext FAR* c) { return c && c->hdc && c->outputEnabled; }

}  // namespace

void GPInitHandleSize(HDC hdc) {
  lorva::testing::LogRenderCall("GPInitHandleSize", static_cast<WORD>(hdc));
  if (hdc) SizeFrom(hdc);
}

void GPGetHandleSize(short FAR* hx, short FAR* hy) {
  const HandleSize& s = Size();
  if (hx) *hx = s.hx;
  if (hy) *hy = s.hy;
}

GPDrawContext FAR* GPSetHandleContext(GPDrawContext FAR* context) {
  GPDrawContext FAR* previous = g_current;
  g_current = context;
  return previous;
}

WORD GPHandlePoint(LPCRECT16 rect, short code, POINT16 FAR* out) {
  if (!rect || !out || code < 0 || code > 8) return GPERR_BADVALUE;
  const short cx = short((int(rect->left) + rect->right) / 2);
  const short cy = short((int(rect->top) + rect->bottom) / 2);
  static constexpr int kX[9] = {0, 0, 0, 1, 2, 1, 2, 1, 2};
  static constexpr int kY[9] = {0, 1, 2, 0, 0, 1, 1, 2, 2};
  out->x = kX[code] == 0 ? cx : kX[code] == 1 ? rect->left : rect->right;
  out->y = kY[code] == 0 ? cy : kY[code] == 1 ? rect->top : rect->bottom;
  return 0;
}

short GPHitTestRectHandles(LPCRECT16 rect, POINT16 pt, WORD wHandles, short size) {
  lorva::testing::LogRenderCall("GPHitTestRectHandles", wHandles, MAKELONG(WORD(pt.x), WORD(pt.y)),
                                size);
  if (!rect) return -1;
  const Bands b = BandsOf(g_current, *rect);
  const POINT p = ToDevice(g_current, pt);
  // The handles of a centre, top and bottom row; of a centre, left and
  // right column.
  static constexpr WORD kRows[3] = {0x64, 0x188, 0x610}, kColumns[3] = {0x1C, 0x2A0, 0x540};
  const Position y = BandOf(wHandles, kRows, p.y, b.cy, b.top, b.bottom, b.hy);
  if (y == kNone) return -1;
  const Position x = BandOf(wHandles, kColumns, p.x, b.cx, b.left, b.right, b.hx);
  if (x == kNone) return -1;
  static constexpr short kCodes[3][3] = {{0, 1, 2}, {3, 5, 7}, {4, 6, 8}};  // [x][y]
  return kCodes[x][y];
}

BOOL GPHitTestPointHandle(POINT16 handle, POINT16 pt) {
  const HandleSize& s = Size();
  const POINT h = ToDevice(g_current, handle), p = ToDevice(g_current, pt);
  return std::labs(p.x - h.x) <= s.hx && std::labs(p.y - h.y) <= s.hy;
}

WORD GPDrawRectHandles(GPDrawContext FAR* context, LPCRECT16 rect, WORD wHandles, BOOL filled) {
  lorva::testing::LogRenderCall("GPDrawRectHandles", wHandles, filled,
                                reinterpret_cast<GPVALUE>(context));
  if (!rect || !Drawing(context)) return 0;
  const Bands b = BandsOf(context, *rect);
  Inverting inverting(context, filled);
  for (int code = 0; code <= 10; ++code) {
    LONG x0, x1, y0, y1;
    if ((wHandles & (4 << code)) && Square(b, code, &x0, &x1, &y0, &y1))
      DrawSquare(context, x0, y0, x1, y1);
  }
  return 0;
}

void GPDrawPointHandle(GPDrawContext FAR* context, POINT16 pt, BOOL filled) {
  lorva::testing::LogRenderCall("GPDrawPointHandle", WORD(filled), MAKELONG(WORD(pt.x), WORD(pt.y)),
                                reinterpret_cast<GPVALUE>(context));
  if (!Drawing(context)) return;
  const HandleSize& s = Size();
  const POINT p = ToDevice(context, pt);
  Inverting inverting(context, filled);
  DrawSquare(context, p.x - s.hx, p.y - s.hy, p.x + s.hx, p.y + s.hy);
}

namespace lorva::testing {
void ResetHandleSize() {
  g_size = {};
  g_current = nullptr;
}
}  // namespace lorva::testing
