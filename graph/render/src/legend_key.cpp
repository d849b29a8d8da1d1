// A text's legend key: what the plot it stands for looks like, drawn small
// beside the text along its baseline.
#include <gp_render.h>

#include <algorithm>
#include <optional>

#include "text_layout.h"

namespace {

constexpr DWORD kPlotLineShown = 0x10;   // the plot draws its line
constexpr DWORD kPlotLineOnTop = 0x100;  // the line goes over the symbols
constexpr WORD kKeyBothEnds = 0x200;     // text flag: a symbol at each end of the line

POINT16 Along(POINT16 origin, int dx, int dy, short angle) {
  GPOffsetRotated(&origin, short(std::clamp(dx, -32767, 32767)),
                  short(std::clamp(dy, -32767, 32767)), angle);
  return origin;
}

// The object of the plot's automatic style read for the key's tuple when
// it is of the type asked for, else the plot's own one.
HGLOBAL StyleObject(const lorva::LegendPlotLock& plot, WORD wAttr, WORD type, WORD own) {
  HGLOBAL h = HGLOBAL(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(plot.get()->header.hEgo), wAttr,
                                                 reinterpret_cast<LPVOID>(plot.StyleArgument())));
  if (h && GPGETOBJECTTYPE(h) == type) return h;
  return own ? GPHandle(own) : HGLOBAL();
}

// A style object locked when there is one (a null handle is no object).
template <class Record>
Record FAR* Typed(std::optional<GPObjectLock>& lock, HGLOBAL h, WORD type) {
  if (!h) return nullptr;
  lock.emplace(h);
  if (!*lock || (*lock)->type != type || GlobalSize(h) < sizeof(Record)) return nullptr;
  return lock->as<Record>();
}

void DrawKeyLine(GPDrawContext FAR* context, const GPLineRecord FAR* line, POINT16 a, POINT16 b) {
  if (!line) return;
  GPPenSpec previous;
  HPEN old = GPSetLinePenFromRecord(context, line, &previous);
  GPMoveTo(context, a.x, a.y);
  GPLineTo(context, b.x, b.y);
  HPEN mine = GPSelectPen(context, old);
  if (mine && mine != HPEN(GetStockObject(NULL_PEN))) DeleteObject(mine);
}

void LineAndSymbolKey(GPDrawContext FAR* context, const lorva::LegendPlotLock& plot,
                      const GPTextRecord FAR* t, POINT16 origin, short angle) {
  const GPPlotRecord FAR* p = plot.get();
  HGLOBAL hSymbol = StyleObject(plot, 0x3B1, GPOT_SYMBOL, p->symbol);
  HGLOBAL hLine = StyleObject(plot, 0x3B3, GPOT_LINE, p->mainLine);
  const bool line = hLine && (p->plotFlags & kPlotLineShown);
  const int half = t->keySize / 2;
  const POINT16 end = Along(origin, t->keyLength, 0, angle);
  POINT16 from = origin, to = end;
  const bool bothEnds = line && (t->textFlags & kKeyBothEnds);
  if (bothEnds) {
    from = Along(origin, half, 0, angle);
    to = Along(origin, t->keyLength - half, 0, angle);
  }
  if (hSymbol) GPSETOBJECTATTRIBUTEDIRECT(hSymbol, SOA_MAKEDRAWOBJECTS, 0);
  {
    std::optional<GPObjectLock> lock, lineLock;
    const GPSymbolRecord FAR* symbol = Typed<GPSymbolRecord>(lock, hSymbol, GPOT_SYMBOL);
    const GPLineRecord FAR* lineRecord = line ? Typed<GPLineRecord>(lineLock, hLine, GPOT_LINE) : nullptr;
    auto symbols = [&] {
      if (!symbol) return;
      if (bothEnds) {
        GPDrawSymbol(context, symbol, origin.x, origin.y);
        GPDrawSymbol(context, symbol, end.x, end.y);
      } else {
        GPDrawSymbol(context, symbol, short((int(origin.x) + end.x) / 2),
                     short((int(origin.y) + end.y) / 2));
      }
    };
    const bool lineOnTop = p->plotFlags & kPlotLineOnTop;
    if (!lineOnTop) DrawKeyLine(context, lineRecord, from, to);
    symbols();
    if (lineOnTop) DrawKeyLine(context, lineRecord, from, to);
  }
  if (hSymbol) GPSETOBJECTATTRIBUTEDIRECT(hSymbol, SOA_FREEDRAWOBJECTS, 0);
}

// The box spans the key length along the baseline and the symbol size on
// each side of it. Its Solid makes its brushes only for the drawing, or
// the box would show without its fill.
void BoxKey(GPDrawContext FAR* context, const lorva::LegendPlotLock& plot,
            const GPTextRecord FAR* t, POINT16 origin, short angle) {
  HGLOBAL hSolid = StyleObject(plot, 0x3B2, GPOT_SOLID, plot.get()->solid);
  if (!hSolid) return;
  // A Solid changed since its last drawing works out its colours first.
  GPSETOBJECTATTRIBUTEDIRECT(hSolid, SOA_VALIDATE, 0);
  const POINT16 a = Along(origin, 0, t->keySize, angle);
  const POINT16 b = Along(origin, t->keyLength, -t->keySize, angle);
  const RECT16 box = {std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x),
                      std::min(a.y, b.y)};
  GPSETOBJECTATTRIBUTEDIRECT(hSolid, SOA_MAKEDRAWOBJECTS, 0);
  {
    std::optional<GPObjectLock> lock;
    if (const GPSolidRecord FAR* solid = Typed<GPSolidRecord>(lock, hSolid, GPOT_SOLID))
      GPDrawOpenRect(context, &box, solid, 0);
  }
  GPSETOBJECTATTRIBUTEDIRECT(hSolid, SOA_FREEDRAWOBJECTS, 0);
}

}  // namespace

void GPDrawLegendKey(GPDrawContext FAR* context, GPTextRecord FAR* text, POINT16 origin) {
  if (!context || !text || !text->legendPlot) return;
  lorva::LegendPlotLock plot(text);
  if (!plot.get()) return;
  const short angle = GPGetTextOrientation(text);
  const WORD type = plot.get()->plotType;
  if (type == 1 || type == 5) LineAndSymbolKey(context, plot, text, origin, angle);
  else BoxKey(context, plot, text, origin, angle);
}
