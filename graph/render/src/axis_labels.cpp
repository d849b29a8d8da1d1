// Label and side layout of an axis: where each side's labels sit and how
// they are aligned, the labels measured on the page's scale, the side's
// rectangle, title and extent, the axis's whole extent, and the prefix and
// suffix a label template adds to every label.
#include <gp_render.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "axis_reals.h"
#include "axis_walk.h"

namespace {

using namespace axisreals;
using axiswalk::Clamp;
using axiswalk::Set;

// These ids go to the direct get and set calls: the kText ones address a label template or a
// side's title, kGraphSize the graph that owns the axis.
constexpr WORD kTextSize = 0x503;
constexpr WORD kTextBaseAngle = 0x509;
constexpr WORD kTextRelativeAngle = 0x50A;
constexpr WORD kTextBasePoint = 0x514;
constexpr WORD kGraphSize = 2;


// Types 2 and 3 are the scales that GPAxisSegmentTransforms maps with log10 and the natural log.
bool IsLog(WORD type) { return type == 2 || type == 3; }
bool Vertical(const GPAxisRecord FAR* axis) { return axis->orientation == 1; }

// A rectangle with y upward: top is the larger y.
void Include(RECT16& into, const RECT16& r) {
  // The corners of r are ordered here, so r may be given either way up. Those of into are not, so
  // into has to start ordered, as Upward leaves it.
  const short l = std::min(r.left, r.right), rt = std::max(r.left, r.right);
  const short b = std::min(r.top, r.bottom), t = std::max(r.top, r.bottom);
  into.left = std::min(into.left, l);
  into.right = std::max(into.right, rt);
  into.bottom = std::min(into.bottom, b);
  into.top = std::max(into.top, t);
}

// Gives Include a valid rectangle to grow: {10, 5, 2, 40} in left, top, right, bottom order
// becomes {2, 40, 10, 5}.
RECT16 Upward(const RECT16& r) {
  RECT16 out{std::min(r.left, r.right), std::max(r.top, r.bottom), std::max(r.left, r.right),
             std::min(r.top, r.bottom)};
  return out;
}

// Labels carry an exponent part in the exponent, engineering and power of
// ten forms, and in the forms that switch to them for the exponent flag.
bool HasExponentPart(const GPTickSet FAR& set) {
  switch (set.labelStyle) {
    case 2: case 3: case 6: return true;
    case 4: case 5: case 7: return set.work.exponentNotation != 0;
    default: return false;
  }
}

// Stands in for a labelPlacement of 0. The kind matters through GPLabelAlignmentCode: an exponent
// label with neither prefix nor suffix gets 7, which at 900 gives code 259, and ExtraOffset then
// adds the width beyond the mantissa.
WORD AutomaticKind(const GPTickSet FAR& set) {
  if (!HasExponentPart(set)) return 1;
  const bool prefix = set.work.prefix[0] != 0, suffix = set.work.suffix[0] != 0;
  if (prefix && suffix) return 1;
  if (suffix) return 5;
  if (prefix) return 4;
  return 7;
}

// The width of the measured box by ascent + descent, turned by the drawing
// angle, across the axis.
short SizeAcross(const RTFExtentMetrics& m, short angle) {
  // Angles are in tenths of a degree, so 1800 is half a turn. A box 200 wide and 50 high takes 50
  // across the axis at 0 and 200 at 900.
  const long double r = angle * 3.14159265358979323846L / 1800;
  const long double w = m.width, h = long(m.ascent) + m.descent;
  const long double across = std::fabs(w * std::sin(r)) + std::fabs(h * std::cos(r));
  // The finite test has to come before lround, whose result is unspecified for a value that is not
  // finite; such a size counts as 0.
  return Finite(across) ? Clamp(std::lround(across)) : 0;
}

// The offset added at 900 and 2700 from the measured widths: the whole,
// mantissa and up-to-the-point widths.
long ExtraOffset(short angle, WORD code, const RTFExtentMetrics& m) {
  const long a = m.width, b = m.mantissaWidth, c = m.pointWidth;
  // The high byte of the alignment code plays no part here: 259 is 0x103 and selects case 3, 769
  // is 0x301 and selects case 1. With a width of 300 and a mantissa width of 180, code 259 adds
  // 120 at 900 and 180 at 2700, the two parts of the same label.
  const BYTE low = BYTE(code & 0xFF);
  if (angle == 900) {
    switch (low) {
      case 0: case 5: return a;
      case 1: return a / 2;
      case 3: return a - b;
      case 4: return a - c;
      default: return 0;
    }
  }
  if (angle == 2700) {
    switch (low) {
      case 1: return a / 2;
      case 2: return a;
      case 3: return b;
      case 4: return c;
      default: return 0;
    }
  }
  return 0;
}

// The axis of a label template, locked, and the tick set the template
// belongs to.
struct TemplateSet {
  // The owner stays locked as long as this object lives, and set points into that record, so set
  // must not outlive it. A handle that is no text, an owner that is no axis, or a text that is
  // neither set's template leaves set null.
  explicit TemplateSet(HGLOBAL hText) : text(hText), owner(OwnerOf(hText)) {
    if (!owner || owner->type != GPOT_AXIS) return;
    auto* axis = owner.as<GPAxisRecord>();
    // The null test keeps a zero handle from matching a set without a template. The major set is
    // tried last and wins if both sets share one text.
    for (GPTickSet* s : {&axis->minorTicks, &axis->majorTicks})
      if (hText && s->labelText == GPWord(hText)) set = s;
  }
  static WORD OwnerOf(HGLOBAL hText) {
    GPObjectLock rec(hText);
    return rec && rec->type == GPOT_TEXT ? rec->hOwner : WORD(0);
  }
  HGLOBAL text;
  GPObjectLock owner;
  GPTickSet* set = nullptr;
};

// The size counts the terminator and must be at least 1, because the final zero is written in any
// case. With size 4, "abcdef" is stored as "abc".
void CopyBounded(LPSTR to, LPCSTR from, size_t size) {
  size_t n = 0;
  while (n + 1 < size && from[n]) ++n;
  std::memcpy(to, from, n);
  to[n] = 0;
}

}  // namespace

// Side 0 is the left or bottom side and side 1 the right or top. On a vertical axis these values
// are the reverse of the title angles in GPAxisSideLayout, which are 900 on side 0 and 2700 on
// side 1.
short GPLabelAngle(WORD orientation, short side) {
  if (orientation == 1) return side == 0 ? 2700 : 900;
  return side == 0 ? 0 : 1800;
}

// Takes the normalised drawing angle and the placement kind. Differing signs turn 256 into 261,
// which changes the alignment but not the extra offset: ExtraOffset treats low bytes 0 and 5
// alike, adding the full width at 900 and nothing at 2700.
WORD GPLabelAlignmentCode(short angle, WORD k, BOOL signsDiffer) {
  switch (angle) {
    case 0:
    case 3600:
      return k == 7 ? 1025 : 769;
    case 900:
      if (k == 2 || k == 4) return signsDiffer ? 261 : 256;
      if (k == 3) return 257;
      if (k == 7) return 259;
      return 258;
    case 1800:
      return 1;
    case 2700:
      if (k == 1 || k == 4) return signsDiffer ? 261 : 256;
      if (k == 2 || k == 5) return 258;
      if (k == 3) return 257;
      if (k == 6) return 10;
      if (k == 7) return 259;
      // Kinds 1 to 7 are all handled above, and GPLabelLayout replaces 0 before it calls, so its
      // calls reach this line with 8 or more; 8 gives 7.
      return WORD(k - 1);
    default:
      return angle > 1800 && angle < 3600 ? 256 : 258;
  }
}

// Prefix and suffix are escaped as plain text, while the value goes in as it comes. Measuring and
// drawing both build labels here, so the text measured has the same form as the text drawn. The
// out buffer must hold GP_LABEL_TEXT_MAX bytes.
void GPComposeLabelText(const GPTickSet FAR* set, LPCSTR value, LPSTR out) {
  char prefix[2 * GP_LABEL_PREFIX_MAX], suffix[2 * GP_LABEL_SUFFIX_MAX];
  GPEscapeRichText(set->work.prefix, prefix, sizeof prefix);
  GPEscapeRichText(set->work.suffix, suffix, sizeof suffix);
  size_t used = 0;
  for (LPCSTR part : {static_cast<LPCSTR>(prefix), value, static_cast<LPCSTR>(suffix)}) {
    // After each part at least one byte is left for the terminator, so the size passed never
    // reaches 0. Once the buffer is full the remaining parts come out empty, which means the
    // suffix is cut first. A null value counts as empty.
    CopyBounded(out + used, part ? part : "", GP_LABEL_TEXT_MAX - used);
    used += std::strlen(out + used);
  }
}

// The metrics are initialised before anything can fail, so the caller has defined values on every
// return. A set without a template returns 0 with just those.
short GPLabelMeasure(GPAxisRecord FAR* axis, short major, RTFExtentMetrics FAR* out) {
  RTFINITEXTENTMETRICS(out);
  GPTickSet& set = Set(axis, major);
  if (!set.labelText) return 0;
  HDC dc = GetDC(HWND());
  if (!dc) return GPERR_NOMEMORY;
  const int saved = SaveDC(dc);
  // Fonts are measured at the page's real size, whatever a window shows.
  const RECT square{0, 0, 100, 100};
  GPSetPageMapping(dc, &square, nullptr, 10, GPHandle(axis->header.hPage));
  short result = 0;
  char composed[GP_LABEL_TEXT_MAX];
  // Merges one label into the running maximum. A failed label adds nothing, and the first error is
  // kept while the other labels are still measured.
  auto measure = [&](LPCSTR text) {
    GPComposeLabelText(&set, text, composed);
    RTFExtentMetrics m;
    RTFINITEXTENTMETRICS(&m);
    const short r = GPTextExtentMetrics(dc, GPHandle(set.labelText), composed, &m);
    if (r == 0) RTFMAXEXTENTMETRICS(out, &m);
    else if (!result) result = r;
  };
  {
    axiswalk::ProbitAsType0 probit(axis);
    // With bit 2 set the whole run of labels is measured. Otherwise the first and last ticks stand
    // for the set, so two measurements do however many ticks there are.
    if (set.labelBits & 2) {
      axiswalk::ForEachLabel(axis, major, [&](const QZREAL&, LPCSTR text, short) { measure(text); });
    } else {
      char text[GP_TICK_LABEL_MAX];
      for (long double v : {set.work.firstTick, set.work.lastTick}) {
        const QZREAL value = Real(v);
        GPTickLabelText(IsLog(axis->scaleType), &set, &value, text);
        measure(text);
      }
    }
  }
  // The DC's state goes back before the DC is released; SaveDC returns 0 when it saved nothing.
  if (saved) RestoreDC(dc, saved);
  ReleaseDC(HWND(), dc);
  return result;
}

// Works out the offset, size and alignment that GPAxisSideLayout and DrawLabels read later. The
// caller can pass the same metrics for both sides, and the labels are then measured once. With
// null metrics no extra offset is added and labelSize keeps its earlier value.
void GPLabelLayout(GPAxisRecord FAR* axis, short major, short side, short sideAngle,
                   GPLabelMetrics FAR* measured) {
  GPTickSet& set = Set(axis, major);
  const DWORD flags = axis->sides[side].sideFlags;
  const HGLOBAL text = GPHandle(set.labelText);
  // Labels clear the ticks that point away from the graph.
  long offset = (flags & (major ? 0x400 : 0x800)) ? set.tickLength : 0;
  if (text) offset += WORD(GPGETOBJECTATTRIBUTEDIRECT(text, kTextSize, nullptr)) / 2;
  const WORD kind = set.labelPlacement ? set.labelPlacement : AutomaticKind(set);
  short angle = GPNormalizeAngle(short(-sideAngle));
  if (text) {
    // The side's base angle is stored before the relative angle is read back, and that reading
    // replaces the angle computed from sideAngle.
    GPSETOBJECTATTRIBUTEDIRECT(text, kTextBaseAngle, WORD(sideAngle));
    angle = GPNormalizeAngle(short(GPGETOBJECTATTRIBUTEDIRECT(text, kTextRelativeAngle, nullptr)));
  }
  // Zero counts as not negative: a range from -20 to 0 has differing signs, one from 0 to 20 does
  // not.
  const bool signsDiffer = (set.work.firstTick < 0) != (set.work.lastTick < 0);
  const WORD code = GPLabelAlignmentCode(angle, kind, signsDiffer);
  const bool shown = (flags & (major ? 0x40 : 0x80)) != 0;
  long extra = 0;
  // Hidden labels are measured too at 900 and 2700, because there the offset depends on their
  // width.
  if (shown || angle == 900 || angle == 2700) {
    if (measured && !measured->measured) {
      GPLabelMeasure(axis, major, &measured->metrics);
      measured->measured = TRUE;
    }
    if (measured) {
      extra = ExtraOffset(angle, code, measured->metrics);
      set.work.labelSize[side] = SizeAcross(measured->metrics, angle);
    }
  }
  const long total = extra + offset;
  // Side 0 lies left or below, so its offset is negative. An outward tick of 60 and a text size of
  // 120, with no extra, give -120 on side 0 and 120 on side 1.
  set.work.labelOffset[side] = Clamp(side == 0 ? -total : total);
  set.work.labelAlign[side] = code;
}

// GPLabelLayout must have run for this side first, since the label offsets and sizes it stores
// decide how far the rectangle reaches outward.
void GPAxisSideLayout(GPAxisRecord FAR* axis, short s) {
  GPAxisSide& side = axis->sides[s];
  const RECT16 rect = axis->header.rcExtent;
  const bool vertical = Vertical(axis);
  // A relative offset of 10000 means that side.offset is used as it stands. Any other value is in
  // thousandths of the graph's size across the axis and overwrites side.offset: -50 on a width of
  // 4000 gives -200.
  if (side.relativeOffset != 10000 && axis->header.hOwner) {
    POINT16 size{};
    GPGETOBJECTATTRIBUTEDIRECT(GPHandle(axis->header.hOwner), kGraphSize, &size);
    side.offset = Clamp(long(vertical ? size.x : size.y) * side.relativeOffset / 1000);
  }
  const DWORD f = side.sideFlags;
  // The rectangle reaches at least 125 to either side of the line, even without ticks or labels;
  // longer ticks and shown labels push it further.
  long inside = 125, outside = 125;
  if (f & 0x200) inside = std::max<long>(inside, axis->minorTicks.tickLength);
  if (f & 0x100) inside = std::max<long>(inside, axis->majorTicks.tickLength);
  if (f & 0x800) outside = std::max<long>(outside, axis->minorTicks.tickLength);
  if (f & 0x400) outside = std::max<long>(outside, axis->majorTicks.tickLength);
  for (const GPTickSet* set : {&axis->majorTicks, &axis->minorTicks}) {
    const DWORD bit = set == &axis->majorTicks ? 0x40 : 0x80;
    if (f & bit)
      outside = std::max<long>(outside, std::labs(set->work.labelOffset[s]) + set->work.labelSize[s]);
  }
  const long edge = vertical ? (s == 0 ? rect.left : rect.right) : (s == 0 ? rect.bottom : rect.top);
  const long position = edge + side.offset;
  // Outside is the lower direction on side 0 and the higher on side 1. At position 1000 with 300
  // outside and 125 inside, side 0 runs from 700 to 1125 and side 1 from 875 to 1300.
  const long low = s == 0 ? position - outside : position - inside;
  const long high = s == 0 ? position + inside : position + outside;
  RECT16 r = vertical ? RECT16{Clamp(low), rect.top, Clamp(high), rect.bottom}
                      : RECT16{rect.left, Clamp(high), rect.right, Clamp(low)};
  side.header.rcExtent = r;
  const bool threeD = (axis->flags & GPAF_3D) != 0;
  side.header.wShape = threeD ? 4 : 1;

  RECT16 extent = Upward(r);
  if (side.title) {
    const HGLOBAL title = GPHandle(side.title);
    // The title hangs from the middle of the side's outer edge.
    POINT16 base = vertical ? POINT16{s == 0 ? r.left : r.right, Clamp((long(r.top) + r.bottom) / 2)}
                            : POINT16{Clamp((long(r.left) + r.right) / 2), s == 0 ? r.bottom : r.top};
    GPSETOBJECTATTRIBUTEDIRECT(title, kTextBasePoint, reinterpret_cast<GPVALUE>(&base));
    if (!threeD) {
      const WORD angle = vertical ? (s == 0 ? 900 : 2700) : (s == 0 ? 0 : 1800);
      GPSETOBJECTATTRIBUTEDIRECT(title, kTextBaseAngle, angle);
    }
    if (f & GPSF_TITLESHOWN) {
      RECT16 t{};
      // The extent is read after the base point and angle are set, so that it belongs to the
      // title's new place.
      GPGETOBJECTATTRIBUTEDIRECT(title, SOA_EXTENT, &t);
      Include(extent, t);
    }
  }
  side.sideExtent = extent;
}

// Needs the extents that GPAxisSideLayout stored for both sides; both are included whether or not
// a side is shown.
void GPAxisFullExtent(GPAxisRecord FAR* axis) {
  RECT16 extent = Upward(axis->header.rcExtent);
  Include(extent, axis->sides[0].sideExtent);
  Include(extent, axis->sides[1].sideExtent);
  axis->fullExtent = extent;
}

// The buffer is emptied before the lookup, so a text that is no label template, or a region other
// than 0 or 1, yields an empty string. It must hold the full maximum of the region asked for.
void GPGetNumberRegionTexts(HGLOBAL hText, WORD which, LPSTR buffer) {
  if (!buffer) return;
  buffer[0] = 0;
  TemplateSet t(hText);
  if (!t.set) return;
  if (which == 0) CopyBounded(buffer, t.set->work.prefix, GP_LABEL_PREFIX_MAX);
  else if (which == 1) CopyBounded(buffer, t.set->work.suffix, GP_LABEL_SUFFIX_MAX);
}

// A null text changes nothing, while an empty one clears the region. Nothing is laid out again
// here, although the new text can change the kind AutomaticKind picks at the next layout.
void GPSetNumberRegionTexts(HGLOBAL hText, WORD which, LPCSTR text) {
  if (!text) return;
  TemplateSet t(hText);
  if (!t.set) return;
  if (which == 0) CopyBounded(t.set->work.prefix, text, GP_LABEL_PREFIX_MAX);
  else if (which == 1) CopyBounded(t.set->work.suffix, text, GP_LABEL_SUFFIX_MAX);
}
