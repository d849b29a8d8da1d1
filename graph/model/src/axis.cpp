// Axes: creation with the eight Lines and four Texts, the axis-wide, break,
// side, selector and tick-set ids, the fallbacks to the selected Text or
// Line, the walk over the owning graph's plots of this axis, and the owner
// told of redraws.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_diag.h>

#include <cmath>
#include <cstring>

#include "testing_seams.h"

namespace {

// The cast is unchecked. Typed calls run AxisGet and AxisSet only on records whose registered type
// names them, and calls by handle take the routines from the record's own type entry, so these
// routines see axis records only.
LPGPAXIS Axis(LPGPOBJECT rec) { return reinterpret_cast<LPGPAXIS>(rec); }
GPVALUE Number(DWORD x) { return static_cast<GPVALUE>(x); }
// Sign-extends to 32 bits and then goes through DWORD, so -1 becomes 0xFFFFFFFF and a wider
// GPVALUE gets zeros above bit 31. Callers must cast back to a 32-bit or 16-bit signed type to see
// the sign.
GPVALUE Signed(short x) { return static_cast<GPVALUE>(DWORD(LONG(x))); }

// The 0x5xx ids below go to Texts, the kGraph ids to the owning graph and the kPlot ids to its
// plots. Each group must be sent to a handle of its own type.
constexpr WORD kTextFlags = 0x505;
constexpr WORD kTextRelativeAngle = 0x50A;
constexpr WORD kTextStore = 0x50B;
constexpr WORD kTextAlign = 0x512;
constexpr WORD kTextOffsetPoint = 0x515;
constexpr WORD kTextNotify = 0x5A2;
constexpr WORD kGraphSize = 2;
constexpr WORD kGraphPlotWalk = 0x20C;
constexpr WORD kGraphAxisChanged = 0x3AD;
constexpr WORD kPlotDimension = 0x308;
constexpr WORD kPlotAxis = 0x309;
constexpr WORD kPlotScaleChanged = 0x3A9;

// Starting values that carry a rule: column -1 means no worksheet column, and SOA_ADOPTCOLUMNS
// skips it. Negative decimals mean automatic, which the 0x42B getter resolves. labelBits 1 sets
// the bit of id 0x42C and leaves the bit of 0x420 clear.
void InitTickSet(GPTickSet& set, bool major) {
  set.isMajor = major ? 1 : 0;
  set.tickLength = major ? 100 : 50;
  set.labelDistance = 200;
  set.labelStyle = 4;
  set.labelDecimals = -1;
  set.labelValue425 = -4;
  set.labelValue426 = 4;
  set.labelColumn = -1;
  set.labelBits = 1;
}

// Gives a linear axis from 0 to 100 with a major interval of 10. Lines and Texts are not made here
// but in CreateAxis, because they are objects of their own.
WORD InitDefaults(LPGPOBJECT rec) {
  LPGPAXIS a = Axis(rec);
  rec->wShape = 0;
  a->flags = 0x308;
  a->scaleType = 1;
  a->minimum = QZRealFromLongDouble(0);
  a->maximum = QZRealFromLongDouble(100);
  a->majorColumn = -1;
  a->column432 = -1;
  a->majorInterval = QZRealFromLongDouble(10);
  a->tickOrigin = QZRealFromLongDouble(0);
  a->minorPerMajor = 5;
  a->logMinorMask = 0xAAAA;
  a->probabilityDensity = 1;
  InitTickSet(a->minorTicks, false);
  InitTickSet(a->majorTicks, true);
  a->breakStyle = 2;
  a->breakGap = 200;
  a->breakMarkSize = 100;
  a->breakFrom = a->breakTo = QZRealFromLongDouble(0);
  a->majorIntervalAfterBreak = QZRealFromLongDouble(10);
  a->tickOriginAfterBreak = QZRealFromLongDouble(0);
  a->lineSelector = 1;
  a->autoInterval = QZRealFromLongDouble(1);
  for (int s = 0; s < 2; ++s) {
    // The side headers are not objects with handles. They borrow the header layout so that SideHit
    // and the outline drawing can use the same shape, extent and polygon fields as for real
    // objects.
    GPAxisSide& side = a->sides[s];
    side.header.wShape = 1;
    side.header.wHandles = 4;
    side.sideFlags = s == 0 ? 0x0001545C : 0x0000000C;
    // 10000 is outside what 0x418 and 0x419 can store, as they clamp to -9999..9999. It therefore
    // marks a side that has no relative offset set.
    side.relativeOffset = 10000;
  }
  return 0;
}

// The selector picks the tick set for the ids 0x420 to 0x42E: 2, 4 and 7 the major one, 3, 5 and 8
// the minor one. The axis line (1) and the break line (6) belong to no set and give null. The
// numbers must agree with GPAxisSelectedLine.
GPTickSet* SelectedSet(LPGPAXIS a) {
  switch (a->lineSelector) {
    case 2: case 4: case 7: return &a->majorTicks;
    case 3: case 5: case 8: return &a->minorTicks;
    default: return nullptr;
  }
}

// The Text the selector names for ids of texts: the title of side 0 or a
// label template.
WORD SelectedText(LPGPAXIS a) {
  if (a->lineSelector == 1 || a->lineSelector == 6) return a->sides[0].title;
  GPTickSet* set = SelectedSet(a);
  return set ? set->labelText : 0;
}

// Scale types 1 and 5 share the major interval and the count of minor ticks. The other types give
// ids 0x409, 0x452 and 0x42F another meaning or none.
bool IsLinearLike(LPGPAXIS a) { return a->scaleType == 1 || a->scaleType == 5; }

void CopyReal(LPVOID to, const QZREAL& from) {
  if (to) std::memcpy(to, from.bytes, sizeof from.bytes);
}

// Absolute value of a stored interval, 0 replaced by `zero`.
QZREAL PositiveInterval(const QZREAL& value, const QZREAL& zero) {
  // With `zero` 1, a stored 0 gives 1 and -2.5 gives 2.5. For the interval after a break the
  // caller passes the major interval as `zero`, so 0 there falls back to the interval before the
  // break.
  long double v = QZRealToLongDouble(value);
  if (v == 0) return zero;
  if (v < 0) return QZRealFromLongDouble(-v);
  return value;
}

// --- Title placement --------------------------------------------------------

struct Placement {
  WORD align;
  POINT16 offset;
  short angle;
};

// Offsets point away from the axis, to opposite sides for side 0 and side 1, and angles are tenths
// of a degree. On a horizontal axis the title of side 1 is thus turned by 1800, half a turn, while
// both titles of a vertical axis add no angle of their own.
Placement TitlePlacement(WORD orientation, int side) {
  // Depth takes the horizontal choice.
  if (orientation == 1) return side == 0 ? Placement{0x201, {-125, 0}, 0} : Placement{0x201, {125, 0}, 0};
  return side == 0 ? Placement{0x301, {0, -125}, 0} : Placement{0x201, {0, 125}, 1800};
}

void PlaceTitle(WORD title, WORD orientation, int side) {
  if (!title) return;
  Placement p = TitlePlacement(orientation, side);
  HGLOBAL h = GPHandle(title);
  GPSETOBJECTATTRIBUTEDIRECT(h, kTextAlign, p.align);
  // The offset is passed as the address of a local, so it is valid only during the call.
  GPSETOBJECTATTRIBUTEDIRECT(h, kTextOffsetPoint, reinterpret_cast<GPVALUE>(&p.offset));
  GPSETOBJECTATTRIBUTEDIRECT(h, kTextRelativeAngle, Signed(p.angle));
}

bool TitleHasText(WORD title) {
  if (!title) return false;
  // 512 bytes hold the longest text a Text record can have, 511 characters and the zero. Starting
  // with an empty string makes a title that writes nothing count as empty.
  char text[512] = "";
  GPGETOBJECTATTRIBUTEDIRECT(GPHandle(title), 0x500, text);
  return text[0] != 0;
}

// Runs in two passes. First each side without a title gets a new Text, then both titles get the
// same string, so setting the title of an axis also brings back a missing one.
GPVALUE SetTitles(LPGPOBJECT rec, GPVALUE value) {
  LPGPAXIS a = Axis(rec);
  for (int s = 0; s < 2; ++s) {
    if (a->sides[s].title) continue;
    HGLOBAL text = GPCreateTypedObject(GPHandle(rec->hPage), GPOT_TEXT, HGLOBAL(), 0);
    if (!text) continue;  // that side stays without a title
    // The slot is filled before the owner is set, because SOA_ADDCHILD recognises a title only by
    // comparing the child with the two title slots.
    a->sides[s].title = GPWord(text);
    GPSETOBJECTATTRIBUTEDIRECT(text, SOA_OWNER, Number(rec->hEgo));
    PlaceTitle(a->sides[s].title, a->orientation, s);
  }
  GPVALUE first = 0;
  for (int s = 0; s < 2; ++s) {
    if (!a->sides[s].title) continue;
    GPVALUE r = GPSETOBJECTATTRIBUTEDIRECT(GPHandle(a->sides[s].title), kTextStore, value);
    // Both titles are always written. The answer is the first nonzero one, so a failure on side 0
    // does not keep side 1 from getting the text.
    if (r && !first) first = r;
  }
  return first;
}

// --- Plot walk ----------------------------------------------------------------

struct PlotWalk {
  // The state of the one walk that may run at a time. It is global because the graph's walk id
  // takes just a procedure, which leaves no room to pass the axis and the caller's callback along.
  bool running = false;
  GPCHILDLISTPROC callback = nullptr;
  WORD axis = 0;
  WORD dimension = 0;
  WORD count = 0;
  bool notifyScale = false;
};
PlotWalk g_walk;

GPVALUE CALLBACK WalkPlot(HGLOBAL plot, WORD a, WORD b, LONG_PTR user) {
  // A plot answers 0x309 for its current dimension only, so the dimension is switched for the
  // question and put back straight away. The restore comes before the callback and the scale
  // notice, which then see the plot in the state it was in.
  GPVALUE saved = GPGETOBJECTATTRIBUTEDIRECT(plot, kPlotDimension, nullptr);
  GPSETOBJECTATTRIBUTEDIRECT(plot, kPlotDimension, g_walk.dimension);
  WORD axis = WORD(GPGETOBJECTATTRIBUTEDIRECT(plot, kPlotAxis, nullptr));
  GPSETOBJECTATTRIBUTEDIRECT(plot, kPlotDimension, saved);
  if (axis != g_walk.axis) return 0;
  if (g_walk.notifyScale) {
    // Answers 0 so that the walk goes on and every matching plot hears of the new scale.
    GPSETOBJECTATTRIBUTEDIRECT(plot, kPlotScaleChanged, 0);
    return 0;
  }
  if (g_walk.callback) return g_walk.callback(plot, a, b, user);
  ++g_walk.count;
  return 0;
}

// Walks the owning graph's plots whose axis in this axis's dimension is this
// axis: the callback's first nonzero answer, or without one the count.
GPVALUE WalkPlots(LPGPOBJECT rec, GPCHILDLISTPROC callback, bool notifyScale) {
  // A walk started from within a callback is refused, since it would overwrite the axis and the
  // count of the outer one.
  if (g_walk.running) return GPERR_BUSY;
  // The dimension is the orientation plus one: a vertical axis, orientation 1, is looked up as
  // dimension 2.
  g_walk = PlotWalk{true, callback, rec->hEgo, WORD(Axis(rec)->orientation + 1), 0, notifyScale};
  GPVALUE answer = rec->hOwner ? GPSETOBJECTATTRIBUTEDIRECT(GPHandle(rec->hOwner), kGraphPlotWalk,
                                                            reinterpret_cast<GPVALUE>(&WalkPlot))
                               : 0;
  // With a callback the graph's answer is passed on. Without one WalkPlot answers 0 for each plot
  // and the result is the count, so three matching plots give 3 and an axis without an owner gives
  // 0.
  GPVALUE result = callback || notifyScale ? answer : Number(g_walk.count);
  // Clearing the state also drops `running`. Any new way out of this function must do the same, or
  // all later walks would answer GPERR_BUSY.
  g_walk = PlotWalk{};
  return result;
}

// --- Parts ----------------------------------------------------------------------

// Whether a point (12) lies on the side's shape, or the side's extent lies
// wholly inside a rectangle (18).
bool SideHit(const GPAxisSide& side, WORD wAttr, LPCVOID lpArg) {
  if (!lpArg) return false;
  // Works on a copy, as the extent may have its edges swapped and normalizing it must not change
  // the record.
  RECT16 shape = side.header.rcExtent;
  if (wAttr == SOA_HITTEST) {
    POINT16 pt = *static_cast<const POINT16 FAR*>(lpArg);
    if (!GPPtInRectNormalized(&shape, pt)) return false;
    // The extent of a polygon is only a first, cheap test. A slanted 3D edge fills a small part of
    // its rectangle, so the polygon has the last word.
    if (side.header.wShape == GPSHAPE_POLYGON || side.header.wShape == GPSHAPE_POLYGONFILLED)
      return GPPtInConvexPolygon(pt, GPHandle(side.header.hPolygon));
    return true;
  }
  RECT16 outer = *static_cast<const RECT16 FAR*>(lpArg);
  GPNormalizeRect(&shape);
  GPNormalizeRect(&outer);
  return shape.left >= outer.left && shape.right <= outer.right && shape.top >= outer.top &&
         shape.bottom <= outer.bottom;
}

// Hit tests (12 by point, 18 by rectangle): shown sides, side 0 first, a
// shown title before its side.
GPVALUE HitParts(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg) {
  // This runs from a Get but writes to the record: the part that was hit is kept in pendingPart.
  // Parts are 1 and 2 for the sides and 3 and 4 for their titles. SOA_AREA and SOA_SELECTEDHANDLE
  // read it, and SOA_SELECTED turns it into the current part.
  LPGPAXIS a = Axis(rec);
  a->pendingPart = 0;
  for (int s = 0; s < 2 && !a->pendingPart; ++s) {
    const GPAxisSide& side = a->sides[s];
    if (!(side.sideFlags & GPSF_SHOWN)) continue;
    if ((side.sideFlags & GPSF_TITLESHOWN) && side.title &&
        GPGETOBJECTATTRIBUTEDIRECT(GPHandle(side.title), wAttr, lpArg)) {
      a->pendingPart = WORD(3 + s);
    } else if (SideHit(side, wAttr, lpArg)) {
      a->pendingPart = WORD(1 + s);
    }
  }
  return a->pendingPart ? Number(rec->hEgo) : 0;
}

// The title of part 3 or 4, else 0.
WORD PartTitle(LPGPAXIS a, WORD part) { return part == 3 || part == 4 ? a->sides[part - 3].title : 0; }

// --- Setting ------------------------------------------------------------------

// The side's shown bit follows the axis's mirror bit, or the other way.
void SidesFollowAxis(LPGPAXIS a) {
  for (int s = 0; s < 2; ++s) {
    DWORD mirror = s == 0 ? GPAF_SIDE0SHOWN : GPAF_SIDE1SHOWN;
    if (a->flags & mirror) a->sides[s].sideFlags |= GPSF_SHOWN;
    else a->sides[s].sideFlags &= ~DWORD(GPSF_SHOWN);
  }
}

// Shown state is kept twice, in the axis flags and in the side flags. Whoever changes one copy
// must update the other: 0x403 calls SidesFollowAxis and 0x410 or 0x411 call this. Calling the
// wrong one would undo the change just made.
void AxisFollowsSide(LPGPAXIS a, int s) {
  DWORD mirror = s == 0 ? GPAF_SIDE0SHOWN : GPAF_SIDE1SHOWN;
  if (a->sides[s].sideFlags & GPSF_SHOWN) a->flags |= mirror;
  else a->flags &= ~mirror;
}

// Changes the set the selector names and mostly answers the previous value. With the axis line or
// the break line selected nothing changes, and the request is cleared so that no redraw follows.
GPVALUE SetTickSet(LPGPAXIS a, WORD wAttr, GPVALUE value, WORD FAR* request) {
  GPTickSet* set = SelectedSet(a);
  if (!set) {
    *request = 0;
    return 0;
  }
  const WORD low = LOWORD(value);
  // Answers the value before the change in the type of the field, so the caller can choose between
  // Signed for the short fields and Number for the words.
  auto swap = [&](auto& field, auto v) {
    auto previous = field;
    field = v;
    return previous;
  };
  switch (wAttr) {
    case 0x420:
    case 0x42C: {
      WORD bit = wAttr == 0x420 ? 2 : 1;
      if (value) set->labelBits |= bit;
      else set->labelBits &= WORD(~bit);
      return 0;
    }
    case 0x423: return Signed(swap(set->labelColumn, short(low)));
    case 0x424: return Number(swap(set->labelStyle, low));
    case 0x425: return Signed(swap(set->labelValue425, short(low)));
    case 0x426: return Signed(swap(set->labelValue426, short(low)));
    case 0x427: return Number(swap(set->labelDistance, low));
    case 0x428: return Number(swap(set->labelPlacement, low));
    case 0x429:
    case 0x42A:
      if (set->labelText)
        GPSetNumberRegionTexts(GPHandle(set->labelText), wAttr == 0x429 ? 0 : 1,
                               reinterpret_cast<LPCSTR>(value));
      return 0;
    case 0x42B:
      *request = 0;
      return Signed(swap(set->labelDecimals, short(low)));
    case 0x42D:
      // A null pointer is ignored and a divisor of 0 is stored as 1.
      if (auto real = reinterpret_cast<const QZREAL FAR*>(value))
        set->labelDivisor = QZRealToLongDouble(*real) == 0 ? QZRealFromLongDouble(1) : *real;
      return 0;
    case 0x42E: {
      // Clamps to 1..8000: 0 becomes 1 and 9000 becomes 8000. The previous length is still the
      // answer.
      WORD length = low == 0 ? 1 : low > 8000 ? 8000 : low;
      return Number(swap(set->tickLength, length));
    }
  }
  return 0;
}

GPVALUE GetTickSet(LPGPAXIS a, WORD wAttr, LPVOID lpArg) {
  GPTickSet* set = SelectedSet(a);
  if (!set) return 0;
  // Only some getters read the set on the second grid plane.
  bool secondPlane = a->lineSelector == 7 || a->lineSelector == 8;
  switch (wAttr) {
    case 0x420: return (set->labelBits & 2) ? 1 : 0;
    case 0x423: return Number(WORD(set->labelColumn));
    case 0x428: return Number(set->labelPlacement);
    case 0x429:
    case 0x42A:
      if (lpArg) {
        // The buffer is emptied first, so a set without a label Text gives an empty string rather
        // than leaving old bytes in it.
        static_cast<LPSTR>(lpArg)[0] = 0;
        if (set->labelText)
          GPGetNumberRegionTexts(GPHandle(set->labelText), wAttr == 0x429 ? 0 : 1,
                                 static_cast<LPSTR>(lpArg));
      }
      return 0;
    case 0x42D:
      CopyReal(lpArg, set->labelDivisor);
      return 10;
  }
  if (secondPlane) return 0;
  switch (wAttr) {
    case 0x424: return Number(set->labelStyle);
    case 0x425: return Signed(set->labelValue425);
    case 0x426: return Signed(set->labelValue426);
    case 0x427: return Number(set->labelDistance);
    // Automatic decimals read as the count validation found, so that a
    // page written and read again shows its labels alike.
    case 0x42B:
      if (set->labelDecimals < 0 && set->work.autoDecimalsSet) return Number(WORD(set->work.autoDecimals));
      // Without a count from validation the stored number is read without its sign, so the default
      // of -1 reads as 1.
      return Number(WORD(std::abs(set->labelDecimals)));
    case 0x42C: return set->labelBits & 1;
    case 0x42E: return Number(set->tickLength);
  }
  return 0;
}

// The graph's height (horizontal axis) or width, 0 when there is none.
LONG GraphExtent(LPGPOBJECT rec) {
  if (!rec->hOwner) return 0;
  POINT16 size{};
  GPGETOBJECTATTRIBUTEDIRECT(GPHandle(rec->hOwner), kGraphSize, &size);
  // Sides move across the axis, so a vertical axis measures against the width and the others
  // against the height.
  return Axis(rec)->orientation == 1 ? size.x : size.y;
}

// Every id of the axis itself; FALSE for ids another routine answers.
BOOL SetOwn(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  LPGPAXIS a = Axis(rec);
  auto real = reinterpret_cast<const QZREAL FAR*>(value);
  const WORD low = LOWORD(value);
  auto setReal = [&](QZREAL& field) {
    if (real) field = *real;
  };
  *result = 0;
  // 0x421 and 0x422 lie inside the range of tick-set ids but are kept out of it: 0x421 has its own
  // case below, as it also reaches the title.
  if (wAttr >= 0x420 && wAttr <= 0x42E && wAttr != 0x421 && wAttr != 0x422) {
    *result = SetTickSet(a, wAttr, value, request);
    return TRUE;
  }
  switch (wAttr) {
    case 0x400:
      *result = SetTitles(rec, value);
      return TRUE;
    case 0x401: {
      WORD previous = a->scaleType;
      // Types outside 1..6 become 1, so a 9 gives a linear axis. Plots are told only when the
      // stored type really differs, and only after it has been stored.
      a->scaleType = low >= 1 && low <= 6 ? low : 1;
      *result = previous;
      if (a->scaleType != previous) WalkPlots(rec, nullptr, true);
      return TRUE;
    }
    case 0x402:
      *result = a->orientation + 1;
      // Callers count orientations from 1 and the record from 0: a 2 is stored as 1, the vertical
      // one. Values outside 1..3 or equal to the present one leave the titles alone.
      if (low >= 1 && low <= 3 && low - 1 != a->orientation) {
        a->orientation = low - 1;
        // Titles with text turn with the axis; so do titles that are both
        // still empty, which would otherwise keep the placement of the old
        // orientation and show it once they get their text.
        const bool empty = !TitleHasText(a->sides[0].title) && !TitleHasText(a->sides[1].title);
        if (empty || TitleHasText(a->sides[0].title))
          for (int s = 0; s < 2; ++s) PlaceTitle(a->sides[s].title, a->orientation, s);
      }
      return TRUE;
    case 0x403:
      *result = Number(GPApplyFlagCommand(&a->flags, DWORD(value)));
      SidesFollowAxis(a);
      return TRUE;
    case 0x406: setReal(a->minimum); return TRUE;
    case 0x407: setReal(a->maximum); return TRUE;
    case 0x408: setReal(a->tickOrigin); return TRUE;
    case 0x409:
    case 0x452:
      // Both ids set the major interval on scale types 1 and 5, and a null pointer is ignored. On
      // type 4 they set the probability density, 0x409 from the value itself and 0x452 from a
      // real. On the other types they do nothing.
      if (IsLinearLike(a)) {
        if (real) a->majorInterval = PositiveInterval(*real, QZRealFromLongDouble(1));
      } else if (a->scaleType == 4) {
        if (wAttr == 0x409) {
          *result = a->probabilityDensity;
          a->probabilityDensity = low;
        } else if (real) {
          // The fraction is cut off before the range test, which also keeps out infinities and
          // NaN: 2.7 is stored as 2, while 70000 leaves the old density. Converting an unchecked
          // real to WORD would be undefined outside its range.
          long double d = std::trunc(QZRealToLongDouble(*real));
          if (std::isfinite(d) && d >= 0 && d <= 65535) a->probabilityDensity = WORD(d);
        }
      }
      return TRUE;
    case 0x42F:
      if (IsLinearLike(a)) {
        *result = a->minorPerMajor;
        a->minorPerMajor = low;
      } else if (a->scaleType == 2) {
        *result = a->logMinorMask;
        // An empty mask is replaced by 32, so setting 0 never stores a mask without bits. On scale
        // types other than 1, 2 and 5 the id changes nothing.
        a->logMinorMask = low ? low : 32;
      }
      return TRUE;
    // The previous column is answered sign-extended, so -1 comes back as 0xFFFFFFFF, whereas the
    // getter gives it as the word 0xFFFF.
    case 0x430: *result = Signed(a->majorColumn); a->majorColumn = short(low); return TRUE;
    case 0x432: *result = Signed(a->column432); a->column432 = short(low); return TRUE;
    case 0x431: *result = a->majorFromColumn; a->majorFromColumn = value ? 1 : 0; return TRUE;
    case 0x433: *result = a->flag433; a->flag433 = value ? 1 : 0; return TRUE;
    case 0x455: a->flag455 = value ? 1 : 0; return TRUE;
    case 0x4A1:
      // A worksheet of 0 is ignored, so the axis cannot be detached from its worksheet with this
      // id.
      if (low) a->worksheet = low;
      return TRUE;
    case 0x451:
      *result = WalkPlots(rec, reinterpret_cast<GPCHILDLISTPROC>(value), false);
      *request = 0;
      return TRUE;
    case 0x450:
      *result = (a->sides[1].sideFlags & GPSF_TITLESHOWN) ? 1 : 0;
      for (GPAxisSide& side : a->sides) {
        if (value) side.sideFlags |= GPSF_TITLESHOWN;
        else side.sideFlags &= ~DWORD(GPSF_TITLESHOWN);
      }
      return TRUE;
    // Break.
    case 0x434: setReal(a->breakFrom); return TRUE;
    case 0x435: setReal(a->breakTo); return TRUE;
    case 0x436:
      *result = a->breakPosition;
      // Accepts 0..999 and keeps the old position for larger values. As the value is read as an
      // unsigned word, negative ones are refused as well.
      if (low <= 999) a->breakPosition = low;
      return TRUE;
    case 0x437: *result = a->breakOn; a->breakOn = value ? 1 : 0; return TRUE;
    case 0x438:
      if (real) a->majorIntervalAfterBreak = PositiveInterval(*real, a->majorInterval);
      return TRUE;
    case 0x439: setReal(a->tickOriginAfterBreak); return TRUE;
    case 0x43A:
      *result = a->breakStyle;
      if (low >= 1 && low <= 4) a->breakStyle = low;
      return TRUE;
    case 0x43B: *result = a->breakGap; a->breakGap = low; return TRUE;
    case 0x43C: *result = a->breakMarkSize; a->breakMarkSize = low; return TRUE;
    // Sides.
    case 0x410:
    case 0x411: {
      int s = wAttr - 0x410;
      *result = Number(GPApplyFlagCommand(&a->sides[s].sideFlags, DWORD(value)));
      // The command changed the side's flags, so here the axis's mirror bit follows the side.
      AxisFollowsSide(a, s);
      return TRUE;
    }
    case 0x414:
    case 0x415: {
      GPAxisSide& side = a->sides[wAttr - 0x414];
      *result = Signed(side.offset);
      side.offset = short(low);
      // A new absolute offset cancels a relative one, so that of the two the one set last counts.
      side.relativeOffset = 10000;
      return TRUE;
    }
    case 0x418:
    case 0x419: {
      GPAxisSide& side = a->sides[wAttr - 0x418];
      *result = Signed(side.relativeOffset);
      short v = short(low);
      // The clamp keeps a caller from storing the 10000 that stands for no relative offset: 12000
      // becomes 9999.
      side.relativeOffset = v < -9999 ? -9999 : v > 9999 ? 9999 : v;
      return TRUE;
    }
    // Selector.
    case 0x40A:
      *result = a->lineSelector;
      // Values outside 1..8 leave the selector as it is. Selecting changes nothing on the page, so
      // no redraw is requested.
      if (low >= 1 && low <= 8) a->lineSelector = low;
      *request = 0;
      return TRUE;
    case 0x454:
      // A short selector for the two tick sets: 1 selects the major tick line (2) and 2 the minor
      // tick line (3).
      if (low == 1 || low == 2) a->lineSelector = low + 1;
      *request = 0;
      return TRUE;
    case 0x40B:
      // A zero handle does not empty the slot but only reads it. A nonzero one replaces the Line
      // and answers the old handle, which is not deleted here and is left to the caller.
      if (low) *result = GPSetAxisSelectedLine(a, a->lineSelector, low);
      else if (WORD FAR* slot = GPAxisSelectedLine(a, a->lineSelector)) *result = *slot;
      return TRUE;
    case 0x421: {
      // Finds the same Text as SelectedText, but as a slot that can be written. Unlike 0x40B, a
      // zero is stored and empties the slot; the old Text is answered and not deleted.
      WORD FAR* slot = a->lineSelector == 1 || a->lineSelector == 6 ? &a->sides[0].title
                       : SelectedSet(a)                               ? &SelectedSet(a)->labelText
                                                                      : nullptr;
      if (slot) {
        *result = *slot;
        *slot = low;
      }
      return TRUE;
    }
    // Generic ids the axis answers itself.
    case SOA_VALIDATE:
      GPValidateAxis(rec);
      *request = 0;
      return TRUE;
    case SOA_PRIV_UPDATEEXTENT:
      if (auto rect = reinterpret_cast<const RECT16 FAR*>(value)) rec->rcExtent = *rect;
      return TRUE;
    case SOA_COLUMNCHANGED: {
      short column = short(low);
      // A column matters only while its flag says that ticks are read from it. Otherwise the
      // request is cleared, and edits in unrelated columns do not redraw the axis.
      bool reads = (a->majorFromColumn && column == a->majorColumn) ||
                   (a->flag433 && column == a->column432);
      if (!reads) *request = 0;
      return TRUE;
    }
    case SOA_SELECTED:
      // The part found by the last hit test becomes the current one, which dragging, drawing and
      // deleting work on. Deselecting clears it. The test must therefore come before the
      // selection.
      a->currentPart = value ? a->pendingPart : 0;
      *result = GPSetGenericAttribute(rec, wAttr, value, request);
      *request = 0;
      return TRUE;
    case SOA_ADDCHILD: {
      WORD child = low;
      if (child && (child == a->sides[0].title || child == a->sides[1].title)) {
        // The title will report its changes to this axis. The flags word then sent contains
        // GPTF_RELATIVEPOINT and GPTF_RELATIVEANGLE, under which the offset and angle from
        // PlaceTitle count from the title's base point and base angle.
        GPSETOBJECTATTRIBUTEDIRECT(GPHandle(child), kTextNotify, Number(rec->hEgo));
        GPSETOBJECTATTRIBUTEDIRECT(GPHandle(child), kTextFlags, 0x6001);
      }
      WORD type = child ? GPGETOBJECTTYPE(GPHandle(child)) : 0;
      if (type != GPOT_TEXT && type != GPOT_LINE) AUXprintf(0, "What else does an axis own? %d", int(type));
      *request = 0;
      return TRUE;
    }
    case SOA_REMOVECHILD:
      *request = 0;
      return TRUE;
    case SOA_DRAG: {
      auto d = reinterpret_cast<const POINT16 FAR*>(value);
      if (!d) {
        *result = GPERR_BADVALUE;
        return TRUE;
      }
      WORD part = a->currentPart;
      if (WORD title = PartTitle(a, part)) {
        *result = GPSETOBJECTATTRIBUTEDIRECT(GPHandle(title), wAttr, value);
      } else if (part == 1 || part == 2) {
        // A side moves across the axis only, and not on a 3D graph.
        if (!rec->wGrab || (a->flags & GPAF_3D)) return TRUE;
        GPAxisSide& side = a->sides[part - 1];
        bool vertical = a->orientation == 1;
        short delta = vertical ? d->x : d->y;
        RECT16& r = side.header.rcExtent;
        // The extent is moved along with the offset. On a vertical axis with offset 200, dragging
        // side 1 by (-30, 5) shifts left and right by -30 and stores 170; the 5 is dropped.
        if (vertical) r.left += delta, r.right += delta;
        else r.top += delta, r.bottom += delta;
        GPVALUE ignored;
        // Goes through the setter for 0x414 or 0x415, so that a drag also cancels a relative
        // offset as setting the number does.
        SetOwn(rec, WORD(0x414 + part - 1), Number(WORD(side.offset + delta)), &ignored, request);
      } else {
        *result = GPSetGenericAttribute(rec, wAttr, value, request);
      }
      return TRUE;
    }
    case SOA_DRAWOUTLINE:
    case SOA_DRAWSHAPE:
    case SOA_DRAWHANDLES:
    case SOA_FILLHANDLES: {
      *request = 0;
      WORD part = a->currentPart;
      // A title draws itself. With no current part nothing is drawn.
      if (WORD title = PartTitle(a, part)) {
        *result = GPSETOBJECTATTRIBUTEDIRECT(GPHandle(title), wAttr, value);
        return TRUE;
      }
      if (part != 1 && part != 2) return TRUE;
      auto context = reinterpret_cast<GPDrawContext FAR*>(value);
      if (!context) return TRUE;
      GPAxisSide& side = a->sides[part - 1];
      GPObjectHeader shape = side.header;
      if (wAttr == SOA_DRAWHANDLES || wAttr == SOA_FILLHANDLES) {
        GPDrawRectHandles(context, &side.sideExtent, 4, wAttr == SOA_FILLHANDLES);
        if ((side.sideFlags & GPSF_TITLESHOWN) && side.title)
          GPSETOBJECTATTRIBUTEDIRECT(GPHandle(side.title), wAttr, value);
      }
      GPDrawXorOutline(context, &shape);
      return TRUE;
    }
    case SOA_ADDTOEXTENT:
      GPValidateAxis(rec);
      if (value) GPSETOBJECTATTRIBUTEDIRECT(GPHandle(LOWORD(value)), SOA_GROWRECT,
                                            reinterpret_cast<GPVALUE>(&a->fullExtent));
      *request = 0;
      return TRUE;
    case SOA_GRABHANDLE:
      *result = GPSetGenericAttribute(rec, wAttr, value, request);
      for (GPAxisSide& side : a->sides)
        if (side.title) GPSETOBJECTATTRIBUTEDIRECT(GPHandle(side.title), wAttr, value);
      *request = 0;
      return TRUE;
    case SOA_NOTIFY:
      if (WORD title = PartTitle(a, a->currentPart))
        *result = GPSETOBJECTATTRIBUTEDIRECT(GPHandle(title), wAttr, value);
      else
        *result = GPSetGenericAttribute(rec, wAttr, value, request);
      return TRUE;
    case SOA_ADOPTCOLUMNS: {
      auto* map = reinterpret_cast<GPColumnMap FAR*>(value);
      *request = 0;
      // The request is already cleared, so a null map ends the call without a redraw.
      if (!map) return TRUE;
      for (short* column : {&a->majorColumn, &a->column432, &a->majorTicks.labelColumn,
                            &a->minorTicks.labelColumn}) {
        if (*column == -1) continue;
        // The import is given the old column number, so it has to run before the slot takes the
        // remapped one.
        GPImportColumns(map, a->worksheet, *column, *column);
        *column = GPRemapColumn(map, a->worksheet, *column);
      }
      return TRUE;
    }
    case SOA_DELETABLE: {
      static const struct {
        WORD id;
        DWORD command;
      } kHide[] = {{0x410, 0x00000006}, {0x411, 0x00000006}, {0x410, 0x00010002}, {0x411, 0x00010002}};
      if (a->currentPart >= 1 && a->currentPart <= 4) {
        // The rows are in the order of the parts, so part 4, the title of side 1, uses the last
        // one with id 0x411. An axis part is thus hidden through the side's flags and no object is
        // deleted. Going through SetOwn keeps the axis's mirror bits in step.
        auto h = kHide[a->currentPart - 1];
        GPVALUE ignored;
        SetOwn(rec, h.id, h.command, &ignored, request);
      } else {
        *request = 0;
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Tells the owning graph of a redraw, guarded by the busy flag so that the
// graph's answer cannot notify again.
void NotifyOwner(LPGPOBJECT rec) {
  if (!rec->hOwner) return;
  rec->wFlags |= GPF_BUSY;
  GPSETOBJECTATTRIBUTEDIRECT(GPHandle(rec->hOwner), kGraphAxisChanged,
                             Number(Axis(rec)->orientation + 1));
  rec->wFlags &= WORD(~GPF_BUSY);
}

// Tries the axis's own ids first, then the generic ones, and then hands 0x5xx to Texts and 0x6xx
// to the selected Line. What is left answers FALSE, and the dispatcher reports it.
BOOL AxisSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  LPGPAXIS a = Axis(rec);
  *request = GPF_DIRTY;
  if (!SetOwn(rec, wAttr, value, result, request)) {
    if (wAttr < 0x100) {
      *result = GPSetGenericAttribute(rec, wAttr, value, request);
    } else if (wAttr == 0x5A3) {
      *request = 0;
    } else if (wAttr == 0x500) {
      // The text itself goes to the titles whatever the selector says, unlike the other 0x5xx ids.
      // Reading 0x500 does follow the selector.
      SetOwn(rec, 0x400, value, result, request);
    } else if (wAttr >= 0x500 && wAttr <= 0x5FF) {
      // With the axis line or the break line selected, both titles take the attribute and so stay
      // alike. The answer is the first nonzero one. Other selectors reach just one label template.
      if (a->lineSelector == 1 || a->lineSelector == 6) {
        for (GPAxisSide& side : a->sides) {
          if (!side.title) continue;
          GPVALUE r = GPSETOBJECTATTRIBUTEDIRECT(GPHandle(side.title), wAttr, value);
          if (r && !*result) *result = r;
        }
      } else if (WORD text = SelectedText(a)) {
        *result = GPSETOBJECTATTRIBUTEDIRECT(GPHandle(text), wAttr, value);
      }
    } else if (wAttr >= 0x600 && wAttr <= 0x6FF) {
      WORD FAR* slot = GPAxisSelectedLine(a, a->lineSelector);
      if (slot && *slot) *result = GPSETOBJECTATTRIBUTEDIRECT(GPHandle(*slot), wAttr, value);
    } else {
      return FALSE;
    }
  }
  // While the graph is answering a notice, whatever it sets here neither marks the axis nor starts
  // another notice. Since a busy axis never gets to NotifyOwner, clearing the flag there cannot
  // end an outer notice early.
  if (rec->wFlags & GPF_BUSY) {
    *request = 0;
  } else if (*request & GPF_NEEDSREDRAW) {
    NotifyOwner(rec);
  }
  return TRUE;
}

BOOL AxisGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  LPGPAXIS a = Axis(rec);
  // Range, break and decimals can be worked out by validation, so the getters for them bring a
  // stale axis up to date before reading.
  auto validated = [&] {
    if (rec->wFlags & GPF_NEEDSVALIDATION) GPValidateAxis(rec);
  };
  *result = 0;
  if (wAttr >= 0x420 && wAttr <= 0x42E && wAttr != 0x421 && wAttr != 0x422) {
    if (wAttr == 0x42B) validated();
    *result = GetTickSet(a, wAttr, lpArg);
    return TRUE;
  }
  switch (wAttr) {
    case 0x400: {
      char text[512] = "";
      WORD title = a->sides[0].title;
      if (title) GPGETOBJECTATTRIBUTEDIRECT(GPHandle(title), 0x500, text);
      text[511] = 0;
      // With a buffer the text is copied and the answer is 0; the buffer needs room for 512 bytes.
      // Without one the answer is the size needed, 6 for a title of five characters and 0 when
      // there is no title.
      if (lpArg) std::strcpy(static_cast<LPSTR>(lpArg), text);
      else if (title) *result = Number(DWORD(std::strlen(text) + 1));
      return TRUE;
    }
    case 0x453: *result = a->sides[0].title; return TRUE;
    case 0x401: *result = a->scaleType; return TRUE;
    case 0x402: *result = a->orientation + 1; return TRUE;
    case 0x403: *result = Number(a->flags); return TRUE;
    case 0x406:
    case 0x407:
      validated();
      CopyReal(lpArg, wAttr == 0x406 ? a->minimum : a->maximum);
      *result = 10;
      return TRUE;
    case 0x408: CopyReal(lpArg, a->tickOrigin); *result = 10; return TRUE;
    case 0x409:
    case 0x452:
      if (IsLinearLike(a)) {
        CopyReal(lpArg, a->majorInterval);
        *result = 10;
      } else if (a->scaleType == 4) {
        if (wAttr == 0x409) {
          *result = a->probabilityDensity;
        } else {
          if (lpArg) *static_cast<QZREAL FAR*>(lpArg) = QZRealFromLongDouble(a->probabilityDensity);
          *result = 10;
        }
      }
      return TRUE;
    case 0x42F:
      *result = IsLinearLike(a) ? a->minorPerMajor : a->scaleType == 2 ? a->logMinorMask : 0;
      return TRUE;
    case 0x430: *result = Number(WORD(a->majorColumn)); return TRUE;
    case 0x432: *result = Number(WORD(a->column432)); return TRUE;
    case 0x431: *result = a->majorFromColumn; return TRUE;
    case 0x433: *result = a->flag433; return TRUE;
    case 0x455: *result = a->flag455; return TRUE;
    case 0x4A2:
      if (auto real = static_cast<const QZREAL FAR*>(lpArg)) {
        short coordinate = 0;
        short code = GPMapValueToAxis(a, real, &coordinate, 0);
        *result = Number(MAKELONG(WORD(coordinate), WORD(code)));
      }
      return TRUE;
    case 0x207: {
      WORD title = a->sides[0].title;
      *result = title ? (GPGETOBJECTATTRIBUTEDIRECT(GPHandle(title), kTextFlags, nullptr) & 0x8000) : 0;
      return TRUE;
    }
    case 0x434:
    case 0x435:
      validated();
      CopyReal(lpArg, wAttr == 0x434 ? a->breakFrom : a->breakTo);
      *result = 10;
      return TRUE;
    case 0x436: *result = a->breakPosition; return TRUE;
    case 0x437: *result = a->breakOn; return TRUE;
    case 0x438: CopyReal(lpArg, a->majorIntervalAfterBreak); *result = 10; return TRUE;
    case 0x439: CopyReal(lpArg, a->tickOriginAfterBreak); *result = 10; return TRUE;
    case 0x43A: *result = a->breakStyle; return TRUE;
    case 0x43B: *result = a->breakGap; return TRUE;
    case 0x43C: *result = a->breakMarkSize; return TRUE;
    case 0x410:
    case 0x411: *result = Number(a->sides[wAttr - 0x410].sideFlags); return TRUE;
    case 0x414:
    case 0x415: *result = Signed(a->sides[wAttr - 0x414].offset); return TRUE;
    case 0x418:
    case 0x419: {
      // No graph or a graph without height or width has no relative offset.
      LONG extent = GraphExtent(rec);
      *result = extent ? Signed(short(LONG(a->sides[wAttr - 0x418].offset) * 1000 / extent)) : 0;
      return TRUE;
    }
    case 0x40A: *result = a->lineSelector; return TRUE;
    case 0x40B: {
      WORD FAR* slot = GPAxisSelectedLine(a, a->lineSelector);
      *result = slot ? *slot : 0;
      return TRUE;
    }
    case 0x421: *result = SelectedText(a); return TRUE;
    case SOA_HITTEST:
    case SOA_INRECT:
      *result = HitParts(rec, wAttr, lpArg);
      return TRUE;
    case SOA_AREA:
    case SOA_SELECTEDHANDLE: {
      // These two ask about the part just hit, before it is selected, and so use pendingPart. The
      // extent and handle queries below use currentPart.
      WORD part = a->pendingPart;
      if (WORD title = PartTitle(a, part)) {
        *result = GPGETOBJECTATTRIBUTEDIRECT(GPHandle(title), wAttr, lpArg);
      } else if (part == 1 || part == 2) {
        const RECT16& r = a->sides[part - 1].sideExtent;
        *result = wAttr == SOA_AREA ? Number(DWORD(std::abs(LONG(r.right - r.left)) *
                                                   std::abs(LONG(r.bottom - r.top))))
                                    : Number(rec->hEgo);
      }
      return TRUE;
    }
    case SOA_HITEXTENT: {
      WORD part = a->currentPart;
      if (WORD title = PartTitle(a, part)) {
        *result = GPGETOBJECTATTRIBUTEDIRECT(GPHandle(title), wAttr, lpArg);
      } else if (lpArg) {
        *static_cast<RECT16 FAR*>(lpArg) =
            part == 1 || part == 2 ? a->sides[part - 1].sideExtent : a->fullExtent;
      }
      return TRUE;
    }
    case SOA_HANDLEAT: {
      WORD part = a->currentPart;
      if (WORD title = PartTitle(a, part)) {
        *result = GPGETOBJECTATTRIBUTEDIRECT(GPHandle(title), wAttr, lpArg);
      } else if (part == 1 || part == 2) {
        bool on = false;
        if (auto words = static_cast<const short FAR*>(lpArg)) {
          // The point starts at the second word of the argument. The first is not used here.
          POINT16 pt = {words[1], words[2]};
          on = SideHit(a->sides[part - 1], SOA_HITTEST, &pt);
        }
        *result = !on ? GPVALUE(DWORD(-1)) : a->orientation == 1 ? 3 : 1;
      }
      return TRUE;
    }
    case 197: *result = a->currentPart; return TRUE;
    case 198: *result = a->pendingPart; return TRUE;
  }
  if (wAttr >= 0x500 && wAttr <= 0x5FF) {
    if (WORD text = SelectedText(a)) *result = GPGETOBJECTATTRIBUTEDIRECT(GPHandle(text), wAttr, lpArg);
    return TRUE;
  }
  if (wAttr >= 0x600 && wAttr <= 0x6FF) {
    WORD FAR* slot = GPAxisSelectedLine(a, a->lineSelector);
    if (slot && *slot) *result = GPGETOBJECTATTRIBUTEDIRECT(GPHandle(*slot), wAttr, lpArg);
    return TRUE;
  }
  return FALSE;
}

// A side's hit polygon (the band around the 3D edge it is drawn on) is
// the axis's own block, like the header's.
void FreeSidePolygons(LPGPAXIS a) {
  for (GPAxisSide& side : a->sides) {
    if (side.header.hPolygon) GlobalFree(GPHandle(side.header.hPolygon));
    // Zeroing the handle makes a second call harmless, where freeing the same block twice would
    // not be.
    side.header.hPolygon = 0;
  }
}

// A copy names none of the template's side polygons until it has its own.
void RestoreFields(LPGPOBJECT copy) {
  // Otherwise deleting the copy would free polygons that still belong to the template.
  for (GPAxisSide& side : Axis(copy)->sides) side.header.hPolygon = 0;
}

// Deletes all eight Lines and four Texts even if one fails, and empties each slot so that the
// record names no dead object. The answer is the first nonzero Line result, or else the first
// nonzero Text result.
WORD DeleteParts(LPGPOBJECT rec) {
  LPGPAXIS a = Axis(rec);
  FreeSidePolygons(a);
  WORD lineResult = 0, textResult = 0;
  for (WORD s = 1; s <= 8; ++s) {
    WORD FAR* slot = GPAxisSelectedLine(a, s);
    if (!*slot) continue;
    WORD r = GPDELETEOBJECTDIRECT(GPHandle(*slot));
    *slot = 0;
    if (r && !lineResult) lineResult = r;
  }
  for (WORD* slot : {&a->majorTicks.labelText, &a->minorTicks.labelText, &a->sides[0].title,
                     &a->sides[1].title}) {
    if (!*slot) continue;
    WORD r = GPDELETEOBJECTDIRECT(GPHandle(*slot));
    *slot = 0;
    if (r && !textResult) textResult = r;
  }
  return lineResult ? lineResult : textResult;
}

constexpr DWORD P = 0x00800000;
constexpr DWORD kSelector = 0x00010000;
constexpr DWORD kEnd = 0x2000;
// The number shares its word with the marker bits 0x1000 and 0x2000 and must stay below 0x1000. It
// equals the highest value the selector takes: 8 for 0x40A and 2 for 0x454.
constexpr DWORD Group(DWORD n) { return 0x1000 | n; }

// Read down the left column of the two-column list, then the right.
constexpr GPAttributeDescriptor kAxisTable[] = {
    {0x400, 9, 0},  {0x453, 13, P}, {0x401, 2, P},  {0x402, 2, P},  {0x403, 7, P},
    {0x406, 10, P}, {0x407, 10, P}, {0x408, 10, P}, {0x452, 10, P},
    {0x40A, 0, P | kSelector | Group(8)},
    {0x40B, 13, P}, {0x421, 13, P | kEnd}, {0x40C, 2, 0},  {0x410, 7, P},  {0x411, 7, P},
    {0x414, 3, 0},  {0x415, 3, 0},  {0x418, 5, P},  {0x419, 5, P},  {0x420, 2, P},
    {0x454, 0, P | kSelector | Group(2)},
    {0x422, 2, 0},  {0x423, 2, P},  {0x424, 2, P},  {0x425, 2, P},  {0x426, 2, P},
    {0x427, 3, P},  {0x428, 2, P},  {0x429, 9, P},  {0x42A, 9, P},  {0x42B, 2, P},
    {0x42C, 2, P},  {0x42D, 10, P}, {0x42E, 3, P | kEnd}, {0x42F, 2, P}, {0x430, 2, P},
    {0x431, 2, P},  {0x432, 2, P},  {0x433, 2, P},  {0x434, 10, P}, {0x435, 10, P},
    {0x436, 5, P},  {0x437, 2, P},  {0x438, 10, P}, {0x439, 10, P}, {0x43A, 2, P},
    {0x43B, 3, P},  {0x43C, 3, P},  {0x440, 10, 0x02000000}, {0x441, 10, 0x02000000},
    {0x442, 10, 0x02000000}, {0x450, 2, 0}, {0x451, 1, 0}, {0x460, 10, 0},
    {0x461, 10, 0}, {0x462, 10, 0}, {0x463, 10, 0},
};
static_assert(sizeof kAxisTable / sizeof kAxisTable[0] == 57, "57 axis rows");

// Declared ahead because the type entry names the creator and the creator needs the type entry.
HGLOBAL CreateAxis(HGLOBAL hPage, HGLOBAL hTemplate);

}  // namespace

const GPTypeEntry kGPAxisType = {
    .type = GPOT_AXIS,
    .recordSize = sizeof(GPAxisRecord),
    .create = CreateAxis,
    .reportAllocFailure = TRUE,
    .initDefaults = InitDefaults,
    .restoreFields = RestoreFields,
    .ownGet = AxisGet,
    .ownSet = AxisSet,
    .table = kAxisTable,
    .tableRows = sizeof kAxisTable / sizeof kAxisTable[0],
    .deleteParts = DeleteParts,
    .returnsPartFailure = TRUE,
    .reportsWrongType = TRUE,
    .validate = GPValidateAxis,
};

// Turns a selector into the address of the slot, so one table serves reading, replacing and
// deleting. The address points into the locked record and must not be used after the lock is gone.
// Selectors outside 1..8 give null, which callers with a free choice must check.
WORD FAR* GPAxisSelectedLine(LPGPAXIS a, WORD selector) {
  switch (selector) {
    case 1: return &a->axisLine;
    case 2: return &a->majorTicks.tickLine;
    case 3: return &a->minorTicks.tickLine;
    case 4: return &a->majorTicks.gridLine;
    case 5: return &a->minorTicks.gridLine;
    case 6: return &a->breakLine;
    case 7: return &a->majorTicks.gridLine2;
    case 8: return &a->minorTicks.gridLine2;
    default: return nullptr;
  }
}

WORD GPSetAxisSelectedLine(LPGPAXIS a, WORD selector, WORD line) {
  WORD FAR* slot = GPAxisSelectedLine(a, selector);
  if (!slot) return 0;
  WORD previous = *slot;
  *slot = line;
  return previous;
}

namespace {

// The twelve parts in their order of creation.
WORD FAR* PartSlot(LPGPAXIS a, int i) {
  switch (i) {
    case 0: return &a->majorTicks.labelText;
    case 1: return &a->minorTicks.labelText;
    case 2: return &a->majorTicks.tickLine;
    case 3: return &a->minorTicks.tickLine;
    case 4: return &a->majorTicks.gridLine;
    case 5: return &a->minorTicks.gridLine;
    case 6: return &a->majorTicks.gridLine2;
    case 7: return &a->minorTicks.gridLine2;
    case 8: return &a->axisLine;
    case 9: return &a->breakLine;
    case 10: return &a->sides[0].title;
    default: return &a->sides[1].title;
  }
}

constexpr int kParts = 12;

// The record, then its twelve parts (copies of the template's), each stored
// before it is given its owner. The first that cannot be made undoes the
// creation; the template's own parts are never touched.
HGLOBAL CreateAxis(HGLOBAL hPage, HGLOBAL hTemplate) {
  HGLOBAL h = GPCreateRecord(&kGPAxisType, hPage, hTemplate);
  if (!h) return h;
  WORD templ[kParts] = {};
  {
    GPObjectLock rec(h);
    LPGPAXIS a = rec.as<GPAxisRecord>();
    for (int i = 0; i < kParts; ++i) {
      // Remembers the template's parts and then clears the slots, so that the new record never
      // names objects it does not own, not even when creation stops halfway.
      if (hTemplate) templ[i] = *PartSlot(a, i);
      *PartSlot(a, i) = 0;
    }
  }
  HGLOBAL made[kParts] = {};
  for (int i = 0; i < kParts; ++i) {
    // Relies on the order in PartSlot: 0, 1, 10 and 11 are Texts and 2 to 9 are Lines. The grid
    // colours below rely on it too, with the even ones of 4 to 7 being major.
    WORD type = i < 2 || i >= 10 ? GPOT_TEXT : GPOT_LINE;
    made[i] = GPCreateTypedObject(hPage, type, GPHandle(templ[i]), 0);
    if (!made[i]) {
      // The parts made so far are deleted while the record that owns them still exists, and the
      // record goes last.
      for (int j = 0; j < i; ++j) GPDELETEOBJECTDIRECT(made[j]);
      GPFreeUnfinishedRecord(h);
      return HGLOBAL();
    }
    {
      // The record is locked only to store the handle, not while other objects are created or told
      // their owner.
      GPObjectLock rec(h);
      *PartSlot(rec.as<GPAxisRecord>(), i) = GPWord(made[i]);
    }
    GPSETOBJECTATTRIBUTEDIRECT(made[i], SOA_OWNER, Number(GPWord(h)));
    // Grid lines of a new axis are grey: darker for the major ones.
    if (!hTemplate && i >= 4 && i <= 7)
      GPSETOBJECTATTRIBUTEDIRECT(made[i], SOA_COLOR, (i % 2 == 0) ? 0x808080 : 0xC0C0C0);
  }
  // The copy's own side polygons, once nothing can undo it any more;
  // without memory a side is hit nowhere until it is drawn again.
  if (hTemplate) {
    WORD polygons[2] = {};
    {
      GPObjectLock templ(hTemplate);
      if (templ)
        for (int s = 0; s < 2; ++s)
          polygons[s] = templ.as<GPAxisRecord>()->sides[s].header.hPolygon;
    }
    GPObjectLock rec(h);
    for (int s = 0; s < 2; ++s)
      if (polygons[s])
        GPCopyPointList(&rec.as<GPAxisRecord>()->sides[s].header.hPolygon, GPHandle(polygons[s]));
  }
  // New titles face the reader from their side; a template's copies keep
  // the template's placement.
  if (!hTemplate) {
    WORD orientation = 0;
    {
      GPObjectLock rec(h);
      orientation = rec.as<GPAxisRecord>()->orientation;
    }
    PlaceTitle(GPWord(made[10]), orientation, 0);
    PlaceTitle(GPWord(made[11]), orientation, 1);
  }
  return h;
}

}  // namespace

extern "C" HGLOBAL GPCREATEAXIS(HGLOBAL hPage) {
  return GPCreateTypedObject(hPage, GPOT_AXIS, HGLOBAL(), 0);
}

// Answers for axes only: another type is reported, and null or dead handles give 0.
extern "C" GPVALUE GPGETAXISATTRIBUTEDIRECT(HGLOBAL hAxis, WORD wAttr, LPVOID lpArg) {
  return GPGetTypedAttribute(hAxis, GPOT_AXIS, wAttr, lpArg, AxisGet);
}

extern "C" GPVALUE GPSETAXISATTRIBUTEDIRECT(HGLOBAL hAxis, WORD wAttr, GPVALUE value) {
  return GPSetTypedAttribute(hAxis, GPOT_AXIS, wAttr, value, AxisSet);
}

extern "C" GPVALUE GPGETAXISATTRIBUTE(HGLOBAL hPage, WORD wAttr, LPVOID lpArg) {
  HGLOBAL axis = GPResolveCurrent(hPage, GPOT_AXIS);
  return axis ? GPGETAXISATTRIBUTEDIRECT(axis, wAttr, lpArg) : 0;
}

extern "C" GPVALUE GPSETAXISATTRIBUTE(HGLOBAL hPage, WORD wAttr, GPVALUE value) {
  HGLOBAL axis = GPResolveCurrent(hPage, GPOT_AXIS);
  return axis ? GPSETAXISATTRIBUTEDIRECT(axis, wAttr, value) : 0;
}

namespace lorva::testing {
// Gives a test a fresh start. A walk left marked as running by an earlier test would make the next
// one answer GPERR_BUSY.
void ResetAxisWalk() { g_walk = PlotWalk{}; }
}  // namespace lorva::testing
