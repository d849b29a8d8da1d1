// Plots: each plot record becomes one plot of the current graph, its data
// left in the worksheet and named by column.
#include "page_plot.h"

#include <rwtranslate.h>

#include <array>
#include <cstring>
#include <span>

#include "page_plot_specs.h"

namespace inkova {
namespace {

constexpr size_t kOldPieBytes = 498;

using PlotRecord = std::array<BYTE, kRWPlotSize>;
using AxisRecord = std::array<BYTE, kRWAxisSize>;

// The size is asserted, not checked: the pointer must lead to a full graph record of kRWGraphSize
// bytes.
std::span<BYTE, kRWGraphSize> GraphSpan(BYTE* graph) {
  return std::span<BYTE, kRWGraphSize>(graph, kRWGraphSize);
}

// 1 when the byte is clear, else 0: the model's "shown" sense of the
// file's "hidden" bytes.
WORD Clear(BYTE b) { return b ? 0 : 1; }

// The first and last point and the label settings (flag, two words less
// one, a word) shared by every plot kind.
void SetPoints(const RWGImport& im, HGLOBAL plot, const BYTE* p, size_t at) {
  im.set(plot, 0x314, Clear(p[at]));
  // Point numbers become zero-based, so 1 is passed as 0 and a stored 0 as -1. The subtraction is
  // done in LONG so that the lowest short does not wrap.
  im.set(plot, 0x315, RWGSigned(LONG(RWGShort(p + at + 1)) - 1));
  im.set(plot, 0x316, RWGSigned(LONG(RWGShort(p + at + 3)) - 1));
  im.set(plot, 0x317, RWGWord(p + at + 5));
}

// The order of steps matters: the record is read, brought from the Macintosh to the PC layout,
// then from an older version to the current one, because ImportRWGAxis uses offsets of the current
// PC layout only.
WORD ImportAxis(RWGImport& im, RWGStore& store, int version, WORD slot, BYTE* graph) {
  AxisRecord a;
  if (WORD r = ReadRWGSlot(store, kRWGClassAxis, slot, a.data(), a.size())) return r;
  if (store.mac) {
    // The translation writes into a, so it reads from a copy.
    const AxisRecord mac = a;
    TranslateMacAxis(a, mac);
  }
  TranslateOldAxis(version, a, GraphSpan(graph));
  // The result is not passed on. An axis that could not be built or listed has no node, and
  // WalkPlotList finds that out by looking the slot up again.
  ImportRWGAxis(im, a.data(), slot);
  return 0;
}

// The plot's list names its axes; an axis slot met before is the axis
// already built, so plots naming one slot share one axis.
WORD WalkPlotList(RWGImport& im, RWGStore& store, int version, const BYTE* p, BYTE* graph) {
  return WalkRWGLinks(store, RWGWord(p + 27), [&](const RWGLink& link) -> WORD {
    if (link.objectClass != kRWGClassAxis) return 0;
    if (!FindRWGAxis(im, link.slot))
      if (WORD r = ImportAxis(im, store, version, link.slot, graph)) return r;
    const RWGAxisNode* node = FindRWGAxis(im, link.slot);
    if (!node) return kRWGUnknownKind;
    // 0x308 selects the direction that the following setting applies to, so it goes before the
    // axis handle.
    im.set(im.plot, 0x308, node->orientation);
    im.set(im.plot, 0x309, GPVALUE(WORD(node->axis)));
    return 0;
  });
}

// An error-bar choice counts when its second byte is set and its first clear. For kind 6 both
// directions give 6, x alone 5, y alone 4 and neither 1. Kinds 3, 4, 5 and 7 give 0, and the
// caller then leaves 0x340 alone.
WORD DataFormat(WORD kind, WORD flags, const BYTE* p) {
  switch (kind) {
    case 0: {
      const bool errorsOnly = p[213] && !p[212];
      if (flags & 2) return errorsOnly ? 4 : 3;
      return errorsOnly ? 5 : 2;
    }
    case 1: return flags & 1 ? 2 : 3;
    case 2: return 5;
    case 6: {
      const bool x = p[219] && !p[218], y = p[259] && !p[258];
      return x && y ? 6 : x ? 5 : y ? 4 : 1;
    }
    default: return 0;
  }
}

void Set2DPlot(const RWGImport& im, HGLOBAL plot, const BYTE* p) {
  // There is one entry for each kind from 0 to 7. Dispatch sends no other kind here, so a wider
  // range there needs a longer table.
  static constexpr WORD kTypes[] = {2, 3, 4, 1, 1, 1, 1, 1};
  const WORD kind = RWGWord(p + 25);
  const WORD flags = RWGPlotFlags(p);
  im.set(plot, 0x301, kTypes[kind]);
  if (const WORD format = DataFormat(kind, flags, p)) im.set(plot, 0x340, format);
  // These pairs carry the choice in the low two bits, 1 for on and 2 for off, and the subject in
  // the bits above: 5 and 6 are 4 | 1 and 4 | 2, and 9 and 10 are 8 | 1 and 8 | 2.
  im.set(plot, 0x303, p[35] ? 5 : 6);
  im.set(plot, 0x303, p[36] ? 9 : 10);
  SetRWGFill(im, plot, p + 38);
  SetRWGLineColour(im, plot, p + 38);
  SetRWGColumns(im, plot, p, flags);
  SetPoints(im, plot, p, 143);
  switch (kind) {
    case 0:
    case 1:
      SetRWGBarWidth(im, plot, p + 150);
      SetRWGFillBlock(im, plot, p + 170);
      SetRWGErrorBars(im, plot, p + 195, flags & 2 ? 1 : 2, flags);
      break;
    case 2:
      im.set(plot, 0x33D, p[150]);
      im.set(plot, 0x33E, Clear(p[151]));
      SetRWGBarWidth(im, plot, p + 152);
      SetRWGLineColour(im, plot, p + 196);
      SetRWGFillBlock(im, plot, p + 172);
      SetRWGSymbol(im, plot, p + 215);
      break;
    case 6:
      SetRWGSymbol(im, plot, p + 175);
      if (!p[150]) im.set(plot, 0x704, 1);
      SetRWGLineStyle(im, plot, p + 156);
      if (!p[151]) im.set(plot, 0x612, 1);
      im.set(plot, 0x303, p[154] ? 0x101 : 0x102);
      if (p[155]) im.set(plot, 0x318, 6);
      SetRWGErrorBars(im, plot, p + 241, 1, flags);
      SetRWGErrorBars(im, plot, p + 201, 2, flags);
      break;
  }
  // The added values share no bits, so adding works like OR. With p[281] set, p[298] equal to 1
  // and a reference of 99 the sum is 0x4000 + 0x14 + 0x1000 + 0x120 = 0x5134.
  DWORD style = 0x4000;
  if (p[281]) style += 0x14;
  if (p[298] == 1) style += 0x1000;
  const WORD reference = RWGWord(p + 338);
  if (reference == 99) style += 0x120;
  if (reference == 95) style += 0x20;
  im.set(plot, 0x31A, style);
  im.set(plot, 0x319, RWGWord(p + 300));
  // Offsets of the line colour and line style for each part. Parts 2 and 3 read the same place and
  // so look alike.
  static constexpr size_t kParts[3][2] = {{302, 319}, {340, 357}, {340, 357}};
  for (WORD part = 1; part <= 3; ++part) {
    im.set(plot, 0x312, part);
    SetRWGLineColour(im, plot, p + kParts[part - 1][0]);
    SetRWGLineStyle(im, plot, p + kParts[part - 1][1]);
  }
  // Collects a bit for each line whose helper reports it as applied. If only parts 6 and 8 are
  // applied and p[376] is set, the final value is 0x100 + 0x400 + 0x20 + 8 = 0x528.
  DWORD lines = 0;
  struct FunctionLine {
    WORD part;
    size_t at;
    bool negate;
    DWORD bit;
  };
  for (const FunctionLine& f : {FunctionLine{6, 377, false, 0x100}, FunctionLine{7, 403, false, 0x200},
                                FunctionLine{8, 429, false, 0x400}, FunctionLine{9, 445, true, 0x800},
                                FunctionLine{10, 471, true, 0x1000}}) {
    // The part has to be selected before its helper runs, since the helpers are given only the
    // plot and the offset.
    im.set(plot, 0x312, f.part);
    const WORD applied = f.part == 8 ? SetRWGMeanLine(im, plot, p + f.at)
                                     : SetRWGFunctionLine(im, plot, p + f.at, f.negate);
    if (applied) lines += f.bit;
  }
  im.set(plot, 0x329, lines + 0x20 + (p[376] ? 8 : 4));
}

void Set3DPlot(const RWGImport& im, HGLOBAL plot, const BYTE* p, const BYTE* graph) {
  const WORD kind = RWGWord(p + 25);
  // A three-dimensional graph draws only the model's mesh and scatter
  // types: a line/scatter plot there would never show. Elsewhere a scatter
  // stays a line/scatter plot, which a two-dimensional graph draws.
  const bool threeD = RWGWord(graph + 40) == 2;
  im.set(plot, 0x301, kind == 100 ? 6 : threeD ? 5 : 1);
  im.set(plot, 0x303, p[31] ? 5 : 6);
  im.set(plot, 0x303, p[32] ? 9 : 10);
  SetRWGFill(im, plot, p + 34);
  SetRWGLineColour(im, plot, p + 34);
  for (WORD d = 1; d <= 3; ++d) {
    im.set(plot, 0x308, d);
    // Reads the column words at 60, 62 and 64; the third is also the z start used below.
    im.set(plot, 0x30A, RWGWord(p + 58 + 2 * d));
  }
  // An end of -1 means a single z column. Otherwise the count includes both ends and works in
  // either direction: 4 to 7 and 7 to 4 both give 4.
  const LONG z = RWGShort(p + 64), zEnd = RWGShort(p + 66);
  if (zEnd == -1) {
    im.set(plot, 0x302, 3);
    im.set(plot, 0x32A, 1);
  } else {
    im.set(plot, 0x302, 4);
    im.set(plot, 0x32A, RWGSigned((zEnd > z ? zEnd - z : z - zEnd) + 1));
  }
  SetPoints(im, plot, p, 156);
  if (kind == 100) {
    if (graph[44]) SetRWGBarColour(im, plot, p + 198);
    im.set(plot, 0x601, RWGSigned(RWGLength(RWGShort(p + 231))));
  } else {
    SetRWGSymbol(im, plot, p + 199);
    if (!p[198]) im.set(plot, 0x704, 1);
    static constexpr size_t kLines[] = {236, 255, 274};
    for (WORD part = 1; part <= 3; ++part) {
      // Selects the line that the block after it is applied to.
      im.set(plot, 0x32E, part);
      SetRWGLineBlock(im, plot, p + kLines[part - 1]);
    }
  }
}

void SetPiePlot(const RWGImport& im, HGLOBAL plot, const BYTE* p) {
  im.set(plot, 0x301, 7);
  im.set(plot, 0x308, 1);
  im.set(plot, 0x30A, RWGColumnReference(im, p + 31, 15));
  SetRWGFill(im, plot, p + 46);
  SetRWGFillBlock(im, plot, p + 63);
  // The bytes at 89 are read by mode: a one-based number in mode 1, the start of a 15-byte column
  // title in mode 2. A number of 0 is treated as mode 0, so number - 1 cannot wrap. Another mode
  // leaves 0x336 unset.
  const WORD mode = RWGWord(p + 87), number = RWGWord(p + 89);
  if (mode == 0 || (mode == 1 && number == 0)) {
    im.set(plot, 0x336, 1);
  } else if (mode == 1) {
    im.set(plot, 0x336, 2);
    im.set(plot, 0x335, WORD(number - 1));
  } else if (mode == 2) {
    im.set(plot, 0x336, 3);
    im.set(plot, 0x30B, RWGColumnReference(im, p + 89, 15));
  }
  SetPoints(im, plot, p, 104);
  im.set(plot, 0x334, RWGSigned(LONG(RWGShort(p + 111)) * 10));
}

enum class Build { TwoD, ThreeD, Pie, None };

// The graph's type limits what a plot may become: kind 0 is a two-dimensional plot on type 0 but a
// pie on type 1, and kind 6 on type 2 is refused.
Build Dispatch(WORD graphType, WORD kind) {
  const bool threeD = kind == 100 || kind == 101, pie = kind == 200 || kind == 800;
  switch (graphType) {
    case 0:
      return kind <= 7 ? Build::TwoD : pie ? Build::Pie : threeD ? Build::ThreeD : Build::None;
    case 1:
      return kind == 0 || pie ? Build::Pie : threeD ? Build::ThreeD : Build::None;
    case 2: return threeD ? Build::ThreeD : Build::None;
    default: return Build::None;
  }
}

}  // namespace

WORD ImportRWGPlot(RWGImport& im, RWGStore& store, int version, const BYTE* p, BYTE* graph) {
  // Decided before anything is created, so a refused kind leaves nothing to undo.
  const Build build = Dispatch(RWGWord(graph + 40), RWGWord(p + 25));
  if (build == Build::None) return kRWGUnknownKind;
  HGLOBAL plot = GPCREATEPLOT(im.page);
  if (!plot) return kRWGPlotNotCreated;
  // A plot the graph refuses would belong to no one.
  if (im.set(im.graph, 0x202, GPVALUE(WORD(plot))) != 0) {
    GPDELETEOBJECTDIRECT(plot);
    return kRWGPlotNotCreated;
  }
  // WalkPlotList attaches axes to im.plot, so this must be set before the walk.
  im.plot = plot;
  // The name ends before the kind word at the latest.
  char name[26] = {};
  std::memcpy(name, p, 25);
  im.set(plot, 0x300, RWGPointer(name));
  switch (build) {
    case Build::TwoD: Set2DPlot(im, plot, p); break;
    case Build::ThreeD: Set3DPlot(im, plot, p, graph); break;
    // A pie returns here without walking the list, so it gets no axes.
    case Build::Pie: SetPiePlot(im, plot, p); return 0;
    case Build::None: break;
  }
  // If the walk fails, its code is returned but the plot stays on the graph.
  return WalkPlotList(im, store, version, p, graph);
}

WORD ImportRWGPlotSlot(RWGImport& im, RWGStore& store, int version, WORD slot, BYTE* graph) {
  // Zeroed because an older pie record fills only the first 498 bytes; the rest must not hold
  // stray values when it is translated and read.
  PlotRecord p{};
  const bool oldPie = version <= kRW411 && RWGWord(graph + 40) == 1;
  if (WORD r = ReadRWGSlot(store, oldPie ? kRWGClassOldPie : kRWGClassPlot, slot, p.data(),
                           oldPie ? kOldPieBytes : p.size()))
    return r;
  if (store.mac) {
    const PlotRecord mac = p;
    TranslateMacPlot(p, mac, version);
  }
  // Runs after the Macintosh translation, since ImportRWGPlot and its helpers read the current PC
  // layout. It is also given the graph record.
  TranslateOldPlot(version, p, GraphSpan(graph));
  return ImportRWGPlot(im, store, version, p.data(), graph);
}

}  // namespace inkova
