// Markers at data points from a Symbol's prepared pens and brush, Symbols
// placed on a page by themselves or at 3D points, and the shape of Solids.
#include <gp_render.h>
#include <gp_solid.h>
#include <gp_symbol.h>

#include <algorithm>

#include "testing_seams.h"

namespace {

// Marker corners are worked in 32 bits and kept on the page's coordinate
// range, so that a large marker near an edge never wraps round.
short Clamp(long v) { return short(std::clamp<long>(v, -32767, 32767)); }

// A zero handle falls back to a stock object, so there is something valid to select and nothing
// for the caller to delete.
HPEN PenOr(HPEN pen, int stock) { return pen ? pen : HPEN(GetStockObject(stock)); }
HBRUSH BrushOr(HBRUSH brush) { return brush ? brush : HBRUSH(GetStockObject(NULL_BRUSH)); }

}  // namespace

// Writes the corners around (x, y) and returns their number. A shape outside 4 to 7 gives 0 and
// leaves out untouched; out needs room for six points, the hexagon's count.
WORD GPSymbolPolygon(WORD shape, POINT16 FAR* out, short x, short y, WORD size) {
  if (!out) return 0;
  // 87 and 50 per cent approximate the cosine and sine of 30 degrees, and the division truncates:
  // size 10 gives f = 8 and h = 5, so shape 4 has corners at (0, 10), (8, -5) and (-8, -5).
  const long d = size, f = long(size) * 87 / 100, h = long(size) * 50 / 100;
  struct Offset {
    long dx, dy;
  };
  const Offset up[] = {{0, d}, {f, -h}, {-f, -h}};
  const Offset down[] = {{0, -d}, {-f, h}, {f, h}};
  const Offset diamond[] = {{0, d}, {d, 0}, {0, -d}, {-d, 0}};
  const Offset hexagon[] = {{0, d}, {f, h}, {f, -h}, {0, -d}, {-f, -h}, {-f, h}};
  const Offset* points;
  WORD count;
  switch (shape) {
    case 4: points = up, count = 3; break;
    case 5: points = down, count = 3; break;
    case 6: points = diamond, count = 4; break;
    case 7: points = hexagon, count = 6; break;
    default: return 0;
  }
  for (WORD i = 0; i < count; ++i)
    out[i] = POINT16{Clamp(long(x) + points[i].dx), Clamp(long(y) + points[i].dy)};
  return count;
}

// Draws the body, then any centre mark over it, and puts the caller's pen and brush back at the
// end. A new case must break rather than return, or the symbol's own pen and brush would stay
// selected.
WORD GPDrawSymbol(GPDrawContext FAR* context, const GPSymbolRecord FAR* symbol, short x, short y) {
  if (!context || !symbol) return 0;
  const long s = symbol->effectiveSize;
  HPEN oldPen = GPSelectPen(context, PenOr(symbol->pen, NULL_PEN));
  HBRUSH oldBrush = GPSelectBrush(context, BrushOr(symbol->brush));
  // The high corner lies one unit further out than the low one: size 5 at x = 100 spans 95 to 106.
  // GDI shapes leave out the right and bottom edges, so this keeps the marker centred.
  const POINT16 low{Clamp(x - s), Clamp(y - s)}, high{Clamp(x + s + 1), Clamp(y + s + 1)};
  const WORD shape = symbol->effectiveShape;
  switch (shape) {
    // Shape 1 has no body, but its centre mark can still be drawn below.
    case 1: break;
    case 2: GPEllipse(context, low, high); break;
    case 3: GPRectangle(context, low.x, low.y, high.x, high.y); break;
    case 4:
    case 5:
    case 6:
    case 7: {
      POINT16 points[6];
      // These four shapes are exactly the ones GPSymbolPolygon knows, so count is never 0 here.
      WORD count = GPSymbolPolygon(shape, points, x, y, symbol->effectiveSize);
      GPPolygon(context, points, count);
      break;
    }
    default: {
      // Characters and text symbols: the label Text is the marker.
      POINT16 at{x, y};
      if (symbol->label) GPRenderTextObject(context, GPHandle(symbol->label), &at, nullptr, 0x101, nullptr);
      break;
    }
  }
  const DWORD flags = symbol->effectiveFlags;
  // Either bit asks for a centre mark, and 0x800 wins when both are set. It draws a cross of two
  // narrow rectangles reaching a third of the size each way: size 30 gives arms of 10. With 0x400
  // alone the mark is a box two units wide.
  if (flags & 0xC00) {
    // The handles returned here are dropped on purpose: oldPen and oldBrush already hold what the
    // caller had selected.
    GPSelectPen(context, PenOr(symbol->thinPen, NULL_PEN));
    GPSelectBrush(context, HBRUSH(GetStockObject(NULL_BRUSH)));
    if (flags & 0x800) {
      const long a = s / 3;
      GPRectangle(context, Clamp(x - 1), Clamp(y - a), Clamp(x + 1), Clamp(y + a));
      GPRectangle(context, Clamp(x - a), Clamp(y - 1), Clamp(x + a), Clamp(y + 1));
    } else {
      GPRectangle(context, Clamp(x - 1), Clamp(y - 1), Clamp(x + 1), Clamp(y + 1));
    }
  }
  GPSelectPen(context, oldPen);
  GPSelectBrush(context, oldBrush);
  return 0;
}

// A null handle means there is nothing to draw and is no error; a failed lock or a wrong object is
// reported.
WORD GPRenderSymbolObject(GPDrawContext FAR* context, HGLOBAL hSymbol, short x, short y) {
  if (!hSymbol) return 0;
  GPObjectLock rec(hSymbol);
  if (!rec) return GPReportError(0, 0, GPERR_NOMEMORY, 0x603);
  // Type and block size are both checked before the cast, as a shorter block would be read past
  // its end.
  if (rec->type != GPOT_SYMBOL || GlobalSize(hSymbol) < sizeof(GPSymbolRecord))
    return GPReportError(reinterpret_cast<LONG_PTR>(rec.get()), 0, GPERR_BADTYPE,
                         GPOP_RENDER | GPOT_SYMBOL);
  return GPDrawSymbol(context, rec.as<GPSymbolRecord>(), x, y);
}

void GPDrawSymbol3D(GPDrawContext FAR* context, const GPSymbolRecord FAR* symbol, short a, short b,
                    short c) {
  if (!context || !symbol) return;
  // The projection runs while on3D still has the caller's value; it is cleared only for the
  // drawing.
  POINT16 p = GPProject3DFitted(context, a, b, c);
  // The marker is drawn flat at the projected point.
  const short on3D = context->on3D;
  context->on3D = 0;
  GPDrawSymbol(context, symbol, p.x, p.y);
  // The saved value is put back rather than a fixed 1, so a caller that had it clear finds it
  // clear.
  context->on3D = on3D;
}

BOOL GPSymbolCodeInside(short code) { return code == 1 || code == 2; }

void GPDrawSolidShape(GPDrawContext FAR* context, LPGPOBJECT rec, HPEN pen, HBRUSH brush) {
  // The call is logged before the null test, so a call without a record still leaves an entry,
  // with handle 0.
  lorva::testing::LogRenderCall("GPDrawSolidShape", rec ? rec->hEgo : 0,
                                GPVALUE(static_cast<WORD>(pen)), GPVALUE(static_cast<WORD>(brush)));
  if (!context || !rec) return;
  // A zero pen or brush draws no outline or no fill.
  HPEN oldPen = GPSelectPen(context, PenOr(pen, NULL_PEN));
  HBRUSH oldBrush = GPSelectBrush(context, BrushOr(brush));
  const RECT16& e = rec->rcExtent;
  // Shape 2 is an ellipse in the record's extent; every other value becomes a rectangle.
  if (rec->wShape == 2) GPEllipse(context, {e.left, e.top}, {e.right, e.bottom});
  else GPRectangle(context, e.left, e.top, e.right, e.bottom);
  GPSelectPen(context, oldPen);
  GPSelectBrush(context, oldBrush);
}
