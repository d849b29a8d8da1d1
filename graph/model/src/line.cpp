// Lines: creation, the effective style and colour, moving, and the line's
// own attributes of its Get and Set.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_diag.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Keeps a line's record and answers the attributes that are its own. LineGet and LineSet take a
// record and an attribute number; they return TRUE once they have dealt with it and FALSE to leave
// it to the generic handling. Both are named in kGPLineType and are also passed along by the two
// Direct functions at the end. Style and colour exist twice, as the values set and as effective
// values that Recompute derives from mode, curve index and worksheet. Dragging and aligning shift
// the two end points, while the extent and orientation class are read from the record, so they
// must be up to date before use.
LPGPLINE Line(LPGPOBJECT rec) { return reinterpret_cast<LPGPLINE>(rec); }
HGLOBAL Self(LPGPOBJECT rec) { return GPHandle(rec->hEgo); }
GPVALUE Number(DWORD x) { return static_cast<GPVALUE>(x); }
// Sign-extends to 32 bits before widening, so column -1 comes back as 0xFFFFFFFF and not as
// 0xFFFF. Callers read the low 32 bits as a signed number.
GPVALUE Signed(short x) { return Number(static_cast<DWORD>(static_cast<LONG>(x))); }

constexpr WORD kDefaultEndAngle = 300;
constexpr WORD kDefaultEndSize = 250;

// Starts with modes 2, which use the line's own style and colour, and columns -1. Style 2 is also
// what LineSet falls back to for a style out of range.
WORD InitDefaults(LPGPOBJECT rec) {
  LPGPLINE line = Line(rec);
  rec->wFlags = GPF_DIRTY;
  rec->crColor = 0;
  rec->rcExtent = {};
  line->lineStyle = 2;
  line->lineWidth = 0;
  line->end1Style = line->end2Style = 1;
  line->end1Angle = line->end2Angle = kDefaultEndAngle;
  line->end1Size = line->end2Size = kDefaultEndSize;
  line->lineFlags = GPLF_DRAWN;
  line->styleMode = line->colourMode = 2;
  line->styleColumn = line->colourColumn = -1;
  return 0;
}

// --- Effective values -------------------------------------------------------

WORD EffectiveStyle(const GPLineRecord FAR* line) {
  switch (line->styleMode) {
    case 1:
      return 1;
    // Cycles through styles 2 to 8 and never yields 1. Style 7 on curve 3 gives (7 + 3 - 2) % 7 +
    // 2 = 3. Style 1 on curve 0 wraps to 65535, and 65535 % 7 + 2 is 3 as well.
    case 3:
      // Unsigned 16-bit arithmetic throughout, as the other cycles.
      return WORD(WORD(WORD(line->lineStyle + line->curveIndex - 2) % 7) + 2);
    case 4:
      // With a worksheet, a cell that yields no style gives 2 and not the line's own style; that
      // one counts only when no worksheet is set.
      if (line->worksheet) {
        WORD row = GPWorksheetCycleRow(line->worksheet, WORD(line->styleColumn), line->curveIndex);
        WORD style = 0;
        return GPLINEINWORKSHEET(line->worksheet, WORD(line->styleColumn), row, &style) ? style : 2;
      }
      return line->lineStyle;
    default:
      return line->lineStyle;
  }
}

DWORD EffectiveColour(const GPLineRecord FAR* line) {
  switch (line->colourMode) {
    case 1:
      return 0xFF000000;
    // Steps through the stock colours from the line's own one. Black (0x00000000, index 1) on
    // curve 1 becomes index 2, 0x00FFFFFF, or index 3, 0x000000FF, if index 2 is the excluded one.
    // A line coloured 0xFF000000 keeps that on every curve.
    case 3:
      return GPStockColorStep(line->header.crColor, short(line->curveIndex));
    case 4:
      if (line->worksheet) {
        WORD row =
            GPWorksheetCycleRow(line->worksheet, WORD(line->colourColumn), line->curveIndex);
        DWORD colour = 0;
        return GPCOLORINWORKSHEET(line->worksheet, WORD(line->colourColumn), row, &colour) ? colour
                                                                                            : 0;
      }
      return line->header.crColor;
    default:
      return line->header.crColor;
  }
}

void Recompute(LPGPLINE line) {
  line->effectiveStyle = EffectiveStyle(line);
  line->effectiveColour = EffectiveColour(line);
}

// --- Moving -----------------------------------------------------------------

void Move(POINT16& p, short dx, short dy) {
  p.x = short(p.x + dx);
  p.y = short(p.y + dy);
}

// What a handle moves of the two points A (smaller x, or the upper point of
// a vertical line) and B, by the orientation class.
struct HandleMove {
  WORD handle;
  // Per class -2, -1, 0, 1: bits 1 A.x, 2 A.y, 4 B.x, 8 B.y.
  BYTE moves[4];
};
// Bits for the coordinates in HandleMove::moves, so that one byte can shift several of them.
enum : BYTE { AX = 1, AY = 2, BX = 4, BY = 8 };
// Class -1 falls from A at the upper left to B at the lower right, class 1 rises from A at the
// lower left to B at the upper right. The top edge therefore belongs to A in the first and to B in
// the second. Class -2 is vertical with A on top, class 0 horizontal, where top and bottom move
// nothing.
constexpr HandleMove kHandleMoves[] = {
    {GPH_MOVE, {AX | AY | BX | BY, AX | AY | BX | BY, AX | AY | BX | BY, AX | AY | BX | BY}},
    {GPH_TOP, {AY, AY, 0, BY}},
    {GPH_BOTTOM, {BY, BY, 0, AY}},
    {GPH_LEFT, {0, AX, AX, AX}},
    {GPH_RIGHT, {0, BX, BX, BX}},
    {GPH_TOPLEFT, {AY, AX | AY, AX, 0}},
    {GPH_TOPRIGHT, {AY, 0, BX, BX | BY}},
    {GPH_BOTTOMLEFT, {BY, 0, AX, AX | AY}},
    {GPH_BOTTOMRIGHT, {BY, BX | BY, BX, 0}},
};

// The two end handles move their own point whatever the class. For the others the points are
// sorted into A and B, and the table says which coordinates follow. With start (100,500), end
// (400,200), class -1 and GPH_TOP, a drag by (30,50) changes only start.y, to 550.
void Drag(LPGPLINE line, POINT16 d) {
  WORD grab = line->header.wGrab;
  if (grab == GPH_LINESTART) return Move(line->startPoint, d.x, d.y);
  if (grab == GPH_LINEEND) return Move(line->endPoint, d.x, d.y);
  POINT16& s = line->startPoint;
  POINT16& e = line->endPoint;
  bool startIsA = s.x != e.x ? s.x < e.x : s.y >= e.y;  // y grows upwards
  POINT16& a = startIsA ? s : e;
  POINT16& b = startIsA ? e : s;
  // The class is taken from the record while A and B come from the points, so it must still match
  // them when a drag arrives. A class outside -2 to 1 moves nothing.
  short cls = line->orientationClass;
  int column = cls == -2 ? 0 : cls == -1 ? 1 : cls == 0 ? 2 : cls == 1 ? 3 : -1;
  if (column < 0) return;
  for (const HandleMove& m : kHandleMoves) {
    if (m.handle != grab) continue;
    BYTE what = m.moves[column];
    if (what & AX) a.x = short(a.x + d.x);
    if (what & AY) a.y = short(a.y + d.y);
    if (what & BX) b.x = short(b.x + d.x);
    if (what & BY) b.y = short(b.y + d.y);
    return;
  }
}

// The corner handle an end point sits on; ties are neither upper nor right.
WORD CornerOf(const GPLineRecord FAR* line, WORD code) {
  // p is the end asked about and q the opposite one. For start (100,500) and end (400,200), the
  // start is upper and not right, which gives GPH_TOPLEFT.
  const POINT16& p = code == GPH_LINESTART ? line->startPoint : line->endPoint;
  const POINT16& q = code == GPH_LINESTART ? line->endPoint : line->startPoint;
  bool upper = p.y > q.y;
  bool right = p.x > q.x;
  if (upper) return right ? GPH_TOPRIGHT : GPH_TOPLEFT;
  return right ? GPH_BOTTOMRIGHT : GPH_BOTTOMLEFT;
}

// Tests a square around q, borders included, and takes a negative tolerance by its size. The
// differences are formed as long because two 16-bit coordinates can lie up to 65,535 apart.
bool Near(POINT16 p, POINT16 q, short tolerance) {
  long t = tolerance < 0 ? -long(tolerance) : long(tolerance);
  return std::labs(long(p.x) - q.x) <= t && std::labs(long(p.y) - q.y) <= t;
}

// The layout the caller of SOA_HANDLEAT passes through lpArg; order and size of the fields must
// agree on both sides.
struct HitRequest {
  short tolerance;
  POINT16 pt;
};

// --- Get --------------------------------------------------------------------

BOOL LineGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  LPGPLINE line = Line(rec);
  switch (wAttr) {
    case 0x601: *result = Number(line->lineWidth); return TRUE;
    case 0x602: *result = Number(line->lineStyle); return TRUE;
    // Style in the low word, angle in the high word, the same packing LineSet unpacks: style 2
    // with angle 300 reads as 0x012C0002.
    case 0x603: *result = Number(MAKELONG(line->end1Style, WORD(line->end1Angle))); return TRUE;
    case 0x604: *result = Number(MAKELONG(line->end2Style, WORD(line->end2Angle))); return TRUE;
    // Reports the first end's size only, although setting 0x605 writes both ends.
    case 0x605:
    case 0x610: *result = Number(line->end1Size); return TRUE;
    case 0x611: *result = Number(line->end2Size); return TRUE;
    case 0x606: *result = Number(rec->crColor); return TRUE;
    case 0x607: *result = Number(line->end1Style); return TRUE;
    case 0x608: *result = Number(line->end2Style); return TRUE;
    case 0x609: *result = Signed(line->end1Angle); return TRUE;
    case 0x60A: *result = Signed(line->end2Angle); return TRUE;
    case 0x60B:
    case 0x60C:
      if (lpArg) *static_cast<POINT16*>(lpArg) = wAttr == 0x60B ? line->startPoint : line->endPoint;
      *result = 0;
      return TRUE;
    case 0x60F: *result = Number(line->lineFlags); return TRUE;
    case 0x612: *result = Signed(line->styleMode); return TRUE;
    case 0x613: *result = Signed(line->colourMode); return TRUE;
    case 0x614: *result = Signed(line->styleColumn); return TRUE;
    case 0x615: *result = Signed(line->colourColumn); return TRUE;
    case 0x616: *result = Number(line->worksheet); return TRUE;
    case SOA_AREA: {
      // The length below comes from the extent, so pending work has to be done first.
      if (GPNeedsWork(rec)) GPSETOBJECTATTRIBUTEDIRECT(Self(rec), SOA_VALIDATE, 0);
      // Squares in 64 bits: 32 bits overflow beyond 46,340 units.
      int64_t w = int64_t(rec->rcExtent.right) - rec->rcExtent.left;
      int64_t h = int64_t(rec->rcExtent.top) - rec->rcExtent.bottom;
      // The line's length is the diagonal of its extent, and the area is the rounded length times
      // 300: a 300 by 400 extent gives 500 * 300 = 150,000.
      long double length = std::sqrt(static_cast<long double>(w * w + h * h));
      *result = Number(DWORD(std::llround(length) * 300));
      return TRUE;
    }
    case SOA_GRABHANDLE: {
      // lpArg carries the handle code itself here and is not a pointer. Codes other than the two
      // line ends are returned unchanged.
      WORD code = WORD(reinterpret_cast<GPVALUE>(lpArg));
      *result = code == GPH_LINESTART || code == GPH_LINEEND ? Number(CornerOf(line, code))
                                                                : Number(code);
      return TRUE;
    }
    case SOA_HANDLEAT: {
      // Answers 9 at the start point, 10 at the end point, 0 elsewhere on the object or without a
      // request, and -1 outside. The start is tested first, so it wins when both ends are within
      // the tolerance.
      auto* hit = static_cast<const HitRequest*>(lpArg);
      if (!hit) {
        *result = 0;
      } else if (Near(hit->pt, line->startPoint, hit->tolerance)) {
        *result = 9;
      } else if (Near(hit->pt, line->endPoint, hit->tolerance)) {
        *result = 10;
      } else {
        // The generic test takes a writable pointer, so it gets a copy and the caller's request
        // stays const.
        POINT16 pt = hit->pt;
        *result = GPGetGenericAttribute(rec, SOA_POINTIN, &pt) ? 0 : Signed(-1);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// --- Set --------------------------------------------------------------------

WORD EndStyle(WORD v) { return GPRangeOrDefault(v, 1, 4, 1); }
short EndAngle(short v) { return GPRangeOrDefaultSigned(v, 0, 1800, 0); }
// Compares all 32 bits before narrowing: 65,736 would shrink to 200 but gives 250, and so does a
// negative size.
WORD EndSize(DWORD v) { return v <= 4000 ? WORD(v) : kDefaultEndSize; }

// A column number counts only while its mode is 4; one left over from an earlier mode does not
// make the line depend on that column.
bool UsesColumn(const GPLineRecord FAR* line, short column) {
  return (line->styleMode == 4 && column == line->styleColumn) ||
         (line->colourMode == 4 && column == line->colourColumn);
}

// The whole record over another line, which keeps its own header fields
// (the generic header copy that follows puts them right).
GPVALUE CopyOnto(LPGPOBJECT rec, WORD target) {
  // Validated before the copy, so that the target receives up-to-date derived fields along with
  // the rest.
  GPSETOBJECTATTRIBUTEDIRECT(Self(rec), SOA_VALIDATE, 0);
  // Not an error: the result 0 lets the generic header copy go on, also for a target that is no
  // line.
  if (!target || target == rec->hEgo || GPGETOBJECTTYPE(GPHandle(target)) != GPOT_LINE) return 0;
  GPObjectLock other(target);
  if (!other) return GPERR_NOMEMORY;
  // Relies on the header being the first member and on the rest being plain bytes. Points, modes,
  // worksheet and curve index are all taken over.
  std::memcpy(reinterpret_cast<BYTE FAR*>(other.get()) + sizeof(GPObjectHeader),
              reinterpret_cast<const BYTE FAR*>(rec) + sizeof(GPObjectHeader),
              sizeof(GPLineRecord) - sizeof(GPObjectHeader));
  return 0;
}

BOOL LineSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  LPGPLINE line = Line(rec);
  WORD low = LOWORD(DWORD(value));
  WORD high = HIWORD(DWORD(value));
  // For many attributes the value is a number and this is no address. Only the cases that take a
  // point may dereference it, after checking for null.
  auto point = reinterpret_cast<const POINT16*>(value);
  *result = 0;
  switch (wAttr) {
    // The range is checked on the whole 32-bit value, so 65,636 gives width 0 and not its low
    // word, 100.
    case 0x601: line->lineWidth = GPInRange(LONG(DWORD(value)), 0, 8000) ? low : 0; return TRUE;
    case 0x602: line->lineStyle = GPInRange(LONG(DWORD(value)), 1, 8) ? low : 2; return TRUE;
    case 0x603:
      AUXprintf(0, "Somebody's using Set(SEA_LINEEND1)");
      // Values from files would reach the renderer out of range: the same
      // checks as the single rows.
      line->end1Style = EndStyle(low);
      line->end1Angle = EndAngle(short(high));
      return TRUE;
    case 0x604:
      AUXprintf(0, "Somebody's using Set(SEA_LINEEND2)");
      line->end2Style = EndStyle(low);
      line->end2Angle = EndAngle(short(high));
      return TRUE;
    case 0x605: line->end1Size = line->end2Size = EndSize(DWORD(value)); return TRUE;
    // Hands back the previous colour; the new one is stored unchecked.
    case 0x606: *result = Number(rec->crColor); rec->crColor = DWORD(value); return TRUE;
    // A value that needs more than 16 bits is out of range even if its low word looks valid:
    // 0x00010002 gives style 1, not 2.
    case 0x607: line->end1Style = high ? 1 : EndStyle(low); return TRUE;
    case 0x608: line->end2Style = high ? 1 : EndStyle(low); return TRUE;
    case 0x609: line->end1Angle = EndAngle(short(low)); return TRUE;
    case 0x60A: line->end2Angle = EndAngle(short(low)); return TRUE;
    case 0x60B:
      if (point) line->startPoint = *point;
      return TRUE;
    case 0x60C:
    case SOA_SETCORNER:
      if (point) line->endPoint = *point;
      *request = 0;
      return TRUE;
    case SOA_SETPOINT:
      if (point) line->startPoint = *point;
      *request = 0;
      return TRUE;
    case 0x60F: *result = Number(GPApplyFlagCommand(&line->lineFlags, DWORD(value))); return TRUE;
    case 0x610: line->end1Size = EndSize(DWORD(value)); return TRUE;
    case 0x611: line->end2Size = EndSize(DWORD(value)); return TRUE;
    case 0x612: line->styleMode = GPInRange(LONG(value), 1, 4) ? short(low) : 2; return TRUE;
    case 0x613: line->colourMode = GPInRange(LONG(value), 1, 4) ? short(low) : 2; return TRUE;
    case 0x614: line->styleColumn = short(low); return TRUE;
    case 0x615: line->colourColumn = short(low); return TRUE;
    case 0x616: line->worksheet = low; return TRUE;
    // The body goes first and the header follows generically. If the target cannot be locked,
    // returning TRUE stops the header copy too, so the target is not left half copied.
    case SOA_COPYHEADER:
      *result = CopyOnto(rec, low);
      if (*result) {
        *request = 0;
        return TRUE;
      }
      return FALSE;  // the generic header copy follows
    case SOA_ALIGNLEFT:
    case SOA_ALIGNCENTER:
    case SOA_ALIGNRIGHT:
    case SOA_ALIGNTOP:
    case SOA_ALIGNMIDDLE:
    case SOA_ALIGNBOTTOM: {
      // The generic alignment shifts the extent, and the end points must follow by the same
      // amount, hence the copy taken beforehand. If left goes from 100 to 40, both points move by
      // -60.
      RECT16 before = rec->rcExtent;
      *result = GPSetGenericAttribute(rec, wAttr, value, request);
      short dx = short(rec->rcExtent.left - before.left);
      short dy = short(rec->rcExtent.bottom - before.bottom);
      Move(line->startPoint, dx, dy);
      Move(line->endPoint, dx, dy);
      return TRUE;
    }
    case SOA_VALIDATE:
      GPValidateLine(rec);
      *request = 0;
      return TRUE;
    case SOA_COLUMNCHANGED:
      // A line that draws on the changed column marks its owner, unless hOwner is 0 or 0xFFFF; for
      // other columns the request is cleared.
      if (UsesColumn(line, short(low))) {
        if (rec->hOwner && rec->hOwner != 0xFFFF)
          GPSETOBJECTATTRIBUTEDIRECT(GPHandle(rec->hOwner), SOA_MARK, 0);
      } else {
        *request = 0;
      }
      return TRUE;
    case SOA_DRAWOUTLINE:
    case SOA_DRAWSHAPE: {
      auto* context = reinterpret_cast<GPDrawContext FAR*>(value);
      *result = wAttr == SOA_DRAWOUTLINE ? GPDrawLineXorOutline(context, rec)
                                         : GPDrawLineXorShape(context, rec);
      *request = 0;
      return TRUE;
    }
    case SOA_RENDER: {
      auto* render = reinterpret_cast<GPRenderRequest FAR*>(value);
      // A line without GPLF_DRAWN renders nothing and still counts as handled, with result 0.
      // Validation comes before rendering so that the renderer sees current values.
      if (render && (line->lineFlags & GPLF_DRAWN)) {
        GPValidateLine(rec);
        *result = GPRenderLine(rec, render->context);
      }
      *request = 0;
      return TRUE;
    }
    case SOA_DRAWHANDLES:
    case SOA_FILLHANDLES: {
      auto* context = reinterpret_cast<GPDrawContext FAR*>(value);
      if (context) {
        BOOL filled = wAttr == SOA_FILLHANDLES;
        GPDrawPointHandle(context, line->startPoint, filled);
        GPDrawPointHandle(context, line->endPoint, filled);
      }
      *request = 0;
      return TRUE;
    }
    case SOA_DRAG:
      // Unlike the point setters, which ignore a null pointer, a drag without a distance reports
      // an error.
      if (!point) {
        *result = GPERR_BADVALUE;
        *request = 0;
        return TRUE;
      }
      Drag(line, *point);
      return TRUE;
    case SOA_SETCURVE:
    case SOA_NEXTCURVE:
      // SOA_SETCURVE sets the index; SOA_NEXTCURVE advances it by the low word, with 0 meaning one
      // step, and wraps from 65,535 to 0.
      if (wAttr == SOA_SETCURVE)
        line->curveIndex = low;
      else
        line->curveIndex = WORD(line->curveIndex + (low ? low : 1));
      // Modes 3 and 4 depend on the curve index, so both effective values would be stale without
      // this.
      Recompute(line);
      *request = 0;
      return TRUE;
    case SOA_ADOPTCOLUMNS: {
      auto* map = reinterpret_cast<GPColumnMap FAR*>(value);
      if (map) {
        // Both imports come before the remapping because the lines after them overwrite the old
        // column numbers.
        GPImportColumns(map, line->worksheet, line->styleColumn, -1);
        GPImportColumns(map, line->worksheet, line->colourColumn, -1);
        line->styleColumn = GPRemapColumn(map, line->worksheet, line->styleColumn);
        line->colourColumn = GPRemapColumn(map, line->worksheet, line->colourColumn);
      }
      *request = 0;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

constexpr DWORD P = GPDF_PERSISTENT;
// The combined rows 0x603 to 0x605 are not persistent, since 0x607 to 0x60A, 0x610 and 0x611 hold
// the same values one by one and are.
constexpr GPAttributeDescriptor kLineTable[] = {
    {0x601, 3, P},  {0x602, 2, P},  {0x603, 6, 0},  {0x604, 6, 0},  {0x605, 3, 0},
    {0x606, 8, P},  {0x607, 6, P},  {0x608, 6, P},  {0x609, 4, P},  {0x60A, 4, P},
    {0x60B, 12, P}, {0x60C, 12, P}, {0x60D, 2, 0},  {0x60E, 12, 0}, {0x60F, 7, P},
    {0x610, 3, P},  {0x611, 3, P},  {0x612, 2, P},  {0x613, 2, P},  {0x614, 2, P},
    {0x615, 2, P},  {0x616, 14, P},
};

}  // namespace

// Ties the line's functions and table to GPOT_LINE. The row count is computed from the table, so a
// new row needs no change here.
const GPTypeEntry kGPLineType = {
    .type = GPOT_LINE,
    .recordSize = sizeof(GPLineRecord),
    .reportAllocFailure = TRUE,
    .initDefaults = InitDefaults,
    .ownGet = LineGet,
    .ownSet = LineSet,
    .table = kLineTable,
    .tableRows = sizeof kLineTable / sizeof kLineTable[0],
    .validate = GPValidateLine,
};

HGLOBAL GPCreateLine(HGLOBAL hPage) { return GPCreateTypedObject(hPage, GPOT_LINE, HGLOBAL(), 0); }

// Passes the same LineGet that the type entry names, so both routes give the same answers for a
// line's own attributes.
GPVALUE GPGetLineAttributeDirect(HGLOBAL hLine, WORD wAttr, LPVOID lpArg) {
  return GPGetTypedAttribute(hLine, GPOT_LINE, wAttr, lpArg, LineGet);
}

GPVALUE GPSetLineAttributeDirect(HGLOBAL hLine, WORD wAttr, GPVALUE value) {
  return GPSetTypedAttribute(hLine, GPOT_LINE, wAttr, value, LineSet);
}
