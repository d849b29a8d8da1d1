// Plot specification blocks. Kinds 1 and 2 are fixed values (the model's
// sources 2 and 3); kind 3 takes the values from a worksheet column named by
// its title (source 4).
#include "page_plot_specs.h"

#include <qz_real.h>

#include <cstring>

namespace inkova {
namespace {

constexpr size_t kTitleBytes = 15;

WORD Column(const RWGImport& im, const BYTE* title) {
  return RWGColumnReference(im, title, kTitleBytes);
}

// A fixed colour or a column, as (source id, value id, column id).
void SetColour(const RWGImport& im, HGLOBAL plot, const BYTE* spec, WORD sourceId, WORD colourId,
               WORD columnId) {
  const WORD kind = RWGWord(spec);
  if (kind == 1 || kind == 2) {
    im.set(plot, sourceId, WORD(kind + 1));
    im.set(plot, colourId, RWGColour(spec[2]));
  } else if (kind == 3) {
    im.set(plot, sourceId, 4);
    im.set(plot, columnId, Column(im, spec + 2));
  }
}

}  // namespace

void SetRWGFill(const RWGImport& im, HGLOBAL plot, const BYTE* spec) {
  im.set(plot, 0x808, 1);
  im.set(plot, 0x70D, 1);
  const WORD kind = RWGWord(spec);
  if (kind == 1 || kind == 2) {
    im.set(plot, 0x809, WORD(kind + 1));
    im.set(plot, 0x70E, WORD(kind + 1));
    const COLORREF colour = RWGColour(spec[2]);
    im.set(plot, 0x708, colour);
    im.set(plot, 0x805, colour);
  } else if (kind == 3) {
    im.set(plot, 0x809, 4);
    im.set(plot, 0x70E, 4);
    const WORD column = Column(im, spec + 2);
    im.set(plot, 0x80C, column);
    im.set(plot, 0x710, column);
  }
}

void SetRWGBarColour(const RWGImport& im, HGLOBAL plot, const BYTE* spec) {
  SetColour(im, plot, spec, 0x808, 0x803, 0x80B);
}

void SetRWGLineColour(const RWGImport& im, HGLOBAL plot, const BYTE* spec) {
  SetColour(im, plot, spec, 0x613, 0x606, 0x615);
}

void SetRWGLineStyle(const RWGImport& im, HGLOBAL plot, const BYTE* spec) {
  const WORD kind = RWGWord(spec);
  im.set(plot, 0x602, kind == 3 ? 0 : RWGLineStyle(spec[2]));
  if (kind == 1) im.set(plot, 0x612, 2);
  else if (kind == 2) im.set(plot, 0x612, 3);
  else if (kind == 3) {
    im.set(plot, 0x612, 4);
    im.set(plot, 0x614, Column(im, spec + 2));
  }
}

void SetRWGFillSpec(const RWGImport& im, HGLOBAL plot, const BYTE* spec) {
  const WORD kind = RWGWord(spec + 1);
  if (kind == 3) {
    im.set(plot, 0x807, 4);
    im.set(plot, 0x80A, Column(im, spec + 7));
    return;
  }
  im.set(plot, 0x807, kind == 2 ? 3 : 2);
  im.set(plot, 0x801, RWGFill(RWGWord(spec + 3), RWGWord(spec + 5)));
}

void SetRWGBarWidth(const RWGImport& im, HGLOBAL plot, const BYTE* spec) {
  const WORD kind = RWGWord(spec + 1);
  LONG width = (100 - LONG(RWGShort(spec + 18))) * 1000 / 100;
  if (kind == 1) width = width * RWGShort(spec + 3) / 100;
  if (kind == 0) im.set(plot, 0x33C, 0);
  else if (kind == 1) im.set(plot, 0x33C, 1);
  else if (kind == 2) {
    im.set(plot, 0x33B, Column(im, spec + 3));
    im.set(plot, 0x33A, 1);
  }
  im.set(plot, 0x338, RWGSigned(width));
  im.set(plot, 0x339, RWGSigned(width));
  im.set(plot, 0x337, 2);
}

WORD SetRWGFunctionLine(const RWGImport& im, HGLOBAL plot, const BYTE* b, bool negate) {
  if (!b[0]) return 0;
  static constexpr WORD kKinds[] = {104, 102, 103, 95, 99, 104};
  const WORD code = RWGWord(b + 1);
  const WORD kind = code < 6 ? kKinds[code] : 104;
  im.set(plot, 0x327, kind);
  double value = RWGDouble(b + 3);
  if (kind != 104 && negate) value = -value;
  const QZREAL real = QZRealFromLongDouble(value);
  im.set(plot, 0xA06, RWGPointer(&real));
  im.set(plot, 0x602, RWGLineStyle(RWGWord(b + 11)));
  im.set(plot, 0x606, RWGColour(RWGWord(b + 13)));
  // The text runs from 15 to the width at 24.
  char text[10] = {};
  for (size_t i = 0; i < 9 && b[15 + i]; ++i) text[i] = char(b[15 + i]);
  im.set(plot, 0x328, RWGPointer(text));
  im.set(plot, 0xA01, 0x2001);
  im.set(plot, 0x601, RWGSigned(RWGLength(RWGShort(b + 24))));
  return 1;
}

}  // namespace inkova
