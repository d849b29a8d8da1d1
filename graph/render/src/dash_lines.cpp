// Line pens and patterned lines: the dash patterns of the line styles are
// walked pixel by pixel along the device line, so that a dash looks the
// same at any zoom and on any device, and carry on from one segment to the
// next until the next move.
#include <algorithm>
#include <cstdlib>

#include <gp_render.h>

namespace {

struct Dash {
  DWORD bits;
  short length;  // index of the pattern's last bit
};
// Styles 3..8: Long Dash, Medium Dash, Short Dash, Dotted, Dash-Dot,
// Dash-Dot-Dot.
constexpr Dash kDashes[6] = {{0x0FFF, 14}, {0x00FF, 10}, {0x000F, 6},
                             {0x0001, 3},  {0x0CFF, 14}, {0xCCFF, 18}};

bool On(const GPDrawContext FAR* c) { return c && c->outputEnabled && c->hdc; }

void RestartDash(GPDrawContext FAR* c) {
  c->patternMask = 1;
  c->patternIndex = 0;
  c->pixelCounter = 0;
  c->penDown = 0;
}

// Device pixels a pattern bit covers. A pen thinner than a device pixel
// still advances the pattern every pixel: 0 would never reach the counter
// and draw the dashes solid.
short PixelsPerBit(HDC info, short width) {
  if (width == 0 || !info) return 1;
  SIZE window{}, viewport{};
  GetWindowExtEx(info, &window);
  GetViewportExtEx(info, &viewport);
  if (window.cx == 0) return 1;
  long long p = std::llabs(static_cast<long long>(width) * viewport.cx / window.cx);
  if (p < 1) return 1;
  return p > 0x7FFF ? short(0x7FFF) : short(p);
}

HPEN MakeLinePen(GPDrawContext FAR* c, short style, short width, COLORREF colour) {
  if (style == 1) {
    c->patterned = 0;
    return HPEN(GetStockObject(NULL_PEN));
  }
  HPEN pen = CreatePen(PS_SOLID, width, colour);
  c->patterned = style >= 3 && style <= 8;
  if (c->patterned) {
    const Dash& d = kDashes[style - 3];
    c->patternBits = d.bits;
    c->patternLength = d.length;
    if (style != c->patternStyle || width != c->patternWidth) {
      RestartDash(c);
      c->pixelsPerBit = PixelsPerBit(c->hdcInfo, width);
    }
    c->patternStyle = style;
    c->patternWidth = width;
  }
  return pen;
}

// Drawn pixels of a width-1 dash on the DC it is measured on, in device
// pixels: a run along a row or a column is one line, not a pixel each.
struct Run {
  bool open = false;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int dx = 0, dy = 0;  // the step, once a second pixel gave it

  void Flush(HDC hdc, COLORREF colour) {
    if (!open) return;
    open = false;
    if (x0 == x1 && y0 == y1) {
      SetPixel(hdc, x0, y0, colour);
      return;
    }
    // The end is left out of a line: one pixel further draws the last.
    MoveToEx(hdc, std::min(x0, x1), std::min(y0, y1), nullptr);
    LineTo(hdc, std::max(x0, x1) + (dx != 0), std::max(y0, y1) + (dy != 0));
  }
  void Add(HDC hdc, COLORREF colour, int x, int y) {
    if (open) {
      int sx = x - x1, sy = y - y1;
      bool along = (sx == 0) != (sy == 0) && std::abs(sx) + std::abs(sy) == 1;
      if (along && ((dx == 0 && dy == 0) || (sx == dx && sy == dy))) {
        dx = sx;
        dy = sy;
        x1 = x;
        y1 = y;
        return;
      }
      Flush(hdc, colour);
    }
    *this = {true, x, y, x, y, 0, 0};
  }
};

struct Walk {
  GPDrawContext FAR* c;
  HDC info;
  bool copyPen;  // R2_COPYPEN: a drawn bit may set its pixel
  bool device;   // the output DC is the one measured on, mapped 1:1 for now
  Run run;
};

POINT ToPage(HDC info, int x, int y) {
  POINT p{x, y};
  DPtoLP(info, &p, 1);
  return p;
}

void CALLBACK PATTERNEDLINECALLBACK(int x, int y, LPARAM data) {
  auto* w = reinterpret_cast<Walk*>(data);
  GPDrawContext FAR* c = w->c;
  if (++c->pixelCounter >= c->pixelsPerBit) {
    c->pixelCounter = 0;
    bool bit = (c->patternBits & c->patternMask) != 0;
    if (c->patternIndex >= c->patternLength) {
      c->patternMask = 1;
      c->patternIndex = 0;
    } else {
      c->patternMask <<= 1;
      ++c->patternIndex;
    }
    if (c->penWidth == 1 && w->device) {
      if (bit)
        w->run.Add(c->hdc, c->penColour, x, y);
      else
        w->run.Flush(c->hdc, c->penColour);
    } else if (c->penWidth == 1) {
      if (bit) {
        POINT p = ToPage(w->info, x, y);
        // SetPixel ignores the raster operation: XOR feedback drawn twice
        // would leave its dots. A one-pixel line honours it.
        if (w->copyPen) {
          SetPixel(c->hdc, p.x, p.y, c->penColour);
        } else {
          POINT end = ToPage(w->info, x + 1, y);
          MoveToEx(c->hdc, p.x, p.y, nullptr);
          LineTo(c->hdc, end.x, end.y);
        }
      }
    } else if (bit && !c->penDown) {
      POINT p = ToPage(w->info, x, y);
      MoveToEx(c->hdc, p.x, p.y, nullptr);
    } else if (!bit && c->penDown) {
      POINT p = ToPage(w->info, x, y);
      LineTo(c->hdc, p.x, p.y);
    }
    c->penDown = bit;
  }
}

void PatternedLine(GPDrawContext FAR* c, short x, short y) {
  HDC info = c->hdcInfo ? c->hdcInfo : c->hdc;
  POINT pts[2] = {{c->current.x, c->current.y}, {x, y}};
  LPtoDP(info, pts, 2);
  Walk w{c, info, GetROP2(c->hdc) == R2_COPYPEN, false, {}};
  // Dots drawn where they are measured need no conversion back to page
  // units: the DC is put at 1:1 for the walk.
  int saved = 0;
  if (c->penWidth == 1 && w.copyPen && info == c->hdc && (saved = SaveDC(c->hdc)) != 0) {
    SetMapMode(c->hdc, MM_TEXT);
    SetWindowOrgEx(c->hdc, 0, 0, nullptr);
    SetViewportOrgEx(c->hdc, 0, 0, nullptr);
    w.device = true;
  }
  LineDDA(pts[0].x, pts[0].y, pts[1].x, pts[1].y, &PATTERNEDLINECALLBACK, reinterpret_cast<LPARAM>(&w));
  if (w.device) {
    w.run.Flush(c->hdc, c->penColour);
    RestoreDC(c->hdc, saved);
  }
  if (c->penWidth != 1) {
    if (c->penDown)
      LineTo(c->hdc, x, y);
    else
      MoveToEx(c->hdc, x, y, nullptr);
  } else {
    MoveToEx(c->hdc, x, y, nullptr);
  }
}

}  // namespace

HPEN GPSetLinePen(GPDrawContext FAR* context, short style, short width, COLORREF colour,
                  GPPenSpec FAR* previous) {
  if (!context) return HPEN();
  if (previous) *previous = {context->patternStyle, context->penWidth, context->penColour};
  HPEN pen = MakeLinePen(context, style, width, colour);
  context->penWidth = width;
  context->penColour = colour;
  return GPSelectPen(context, pen);
}

HPEN GPSetLinePenFromSpec(GPDrawContext FAR* context, const GPPenSpec FAR* spec,
                          GPPenSpec FAR* previous) {
  if (!spec) return HPEN();
  return GPSetLinePen(context, spec->style, spec->width, spec->colour, previous);
}

HPEN GPSetLinePenFromRecord(GPDrawContext FAR* context, const GPLineRecord FAR* line,
                            GPPenSpec FAR* previous) {
  if (!line) return HPEN();
  return GPSetLinePen(context, short(line->effectiveStyle), short(line->lineWidth),
                      COLORREF(line->effectiveColour), previous);
}

HPEN GPSetLinePenFromLine(GPDrawContext FAR* context, HGLOBAL hLine, GPPenSpec FAR* previous) {
  GPObjectLock rec(hLine);
  if (!rec || rec->type != GPOT_LINE || GlobalSize(hLine) < sizeof(GPLineRecord)) return HPEN();
  return GPSetLinePenFromRecord(context, rec.as<GPLineRecord>(), previous);
}

HPEN GPSetSolidLinePen(GPDrawContext FAR* context, short width, COLORREF colour,
                       GPPenSpec FAR* previous) {
  return GPSetLinePen(context, 2, width, colour, previous);
}

namespace {

WORD MoveToPoint(GPDrawContext FAR* context, POINT16 p) {
  if (On(context) && (p.x != context->current.x || p.y != context->current.y))
    MoveToEx(context->hdc, p.x, p.y, nullptr);
  context->current = p;
  RestartDash(context);
  return 1;
}

WORD LineToPoint(GPDrawContext FAR* context, POINT16 p) {
  if (On(context)) {
    if (context->patterned)
      PatternedLine(context, p.x, p.y);
    else
      LineTo(context->hdc, p.x, p.y);
  }
  context->current = p;
  return 1;
}

}  // namespace

WORD GPMoveTo(GPDrawContext FAR* context, short x, short y) {
  return context ? MoveToPoint(context, GPProjectPoint(context, x, y)) : 0;
}

WORD GPLineTo(GPDrawContext FAR* context, short x, short y) {
  return context ? LineToPoint(context, GPProjectPoint(context, x, y)) : 0;
}

WORD GPMoveTo3D(GPDrawContext FAR* context, short a, short b, short c) {
  return context ? MoveToPoint(context, GPProject3DFitted(context, a, b, c)) : 0;
}

WORD GPLineTo3D(GPDrawContext FAR* context, short a, short b, short c) {
  return context ? LineToPoint(context, GPProject3DFitted(context, a, b, c)) : 0;
}
