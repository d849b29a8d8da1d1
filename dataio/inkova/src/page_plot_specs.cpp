// Plot setting blocks. Kinds 1 and 2 are fixed values (the model's
// sources 2 and 3); kind 3 takes the values from a worksheet column named by
// its title (source 4).
#include "page_plot_specs.h"

#include <qz_real.h>
#include <tabrin.h>

#include <cstring>
#include <iterator>

namespace inkova {
namespace {

constexpr size_t kTitleBytes = 15;

WORD Column(const RWGImport& im, const BYTE* title) {
  return RWGColumnReference(im, title, kTitleBytes);
}

// A fixed colour or a column, as (source id, value id, column id).
void SetColour(const RWGImport& im, HGLOBAL plot, const BYTE* block, WORD sourceId, WORD colourId,
               WORD columnId) {
  const WORD kind = RWGWord(block);
  if (kind == 1 || kind == 2) {
    im.set(plot, sourceId, WORD(kind + 1));
    im.set(plot, colourId, RWGColour(block[2]));
  } else if (kind == 3) {
    im.set(plot, sourceId, 4);
    im.set(plot, columnId, Column(im, block + 2));
  }
}

// The line of a function or mean line block: style and colour words, the
// text (at most 9 characters, up to the next field) and the width word.
void SetLine(const RWGImport& im, HGLOBAL plot, const BYTE* style, const BYTE* colour,
             const BYTE* textField, const BYTE* width) {
  im.set(plot, 0x602, RWGLineStyle(RWGWord(style)));
  im.set(plot, 0x606, RWGColour(RWGWord(colour)));
  char text[10] = {};
  for (size_t i = 0; i < 9 && textField[i]; ++i) text[i] = char(textField[i]);
  im.set(plot, 0x328, RWGPointer(text));
  im.set(plot, 0xA01, 0x2001);
  im.set(plot, 0x601, RWGSigned(RWGLength(RWGShort(width))));
}

// Puts the symbol character into row 0 of the column after the worksheet's
// last and returns that column. The write is not checked: a full worksheet
// leaves the symbols naming a column past its last, which reads blank.
WORD WriteSymbolColumn(const RWGImport& im, BYTE code) {
  if (!im.worksheet) return 0;
  const HDW hdw = HDW(SendMessage(im.worksheet, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
  const WORD column = WORD(DWLASTCOLUMN(hdw) + 1);
  const char text[2] = {char(code), 0};
  DWCell cell;
  DWBUILDTEXT(&cell, text);
  DWPUTN(hdw, &cell, column, 0, 1);
  return column;
}

}  // namespace

void SetRWGFill(const RWGImport& im, HGLOBAL plot, const BYTE* block) {
  im.set(plot, 0x808, 1);
  im.set(plot, 0x70D, 1);
  const WORD kind = RWGWord(block);
  if (kind == 1 || kind == 2) {
    im.set(plot, 0x809, WORD(kind + 1));
    im.set(plot, 0x70E, WORD(kind + 1));
    const COLORREF colour = RWGColour(block[2]);
    im.set(plot, 0x708, colour);
    im.set(plot, 0x805, colour);
  } else if (kind == 3) {
    im.set(plot, 0x809, 4);
    im.set(plot, 0x70E, 4);
    const WORD column = Column(im, block + 2);
    im.set(plot, 0x80C, column);
    im.set(plot, 0x710, column);
  }
}

void SetRWGBarColour(const RWGImport& im, HGLOBAL plot, const BYTE* block) {
  SetColour(im, plot, block, 0x808, 0x803, 0x80B);
}

void SetRWGLineColour(const RWGImport& im, HGLOBAL plot, const BYTE* block) {
  SetColour(im, plot, block, 0x613, 0x606, 0x615);
}

void SetRWGLineStyle(const RWGImport& im, HGLOBAL plot, const BYTE* block) {
  const WORD kind = RWGWord(block);
  im.set(plot, 0x602, kind == 3 ? 0 : RWGLineStyle(block[2]));
  if (kind == 1) im.set(plot, 0x612, 2);
  else if (kind == 2) im.set(plot, 0x612, 3);
  else if (kind == 3) {
    im.set(plot, 0x612, 4);
    im.set(plot, 0x614, Column(im, block + 2));
  }
}

void SetRWGFillBlock(const RWGImport& im, HGLOBAL plot, const BYTE* block) {
  const WORD kind = RWGWord(block + 1);
  if (kind == 3) {
    im.set(plot, 0x807, 4);
    im.set(plot, 0x80A, Column(im, block + 7));
    return;
  }
  im.set(plot, 0x807, kind == 2 ? 3 : 2);
  im.set(plot, 0x801, RWGFill(RWGWord(block + 3), RWGWord(block + 5)));
}

void SetRWGBarWidth(const RWGImport& im, HGLOBAL plot, const BYTE* block) {
  const WORD kind = RWGWord(block + 1);
  LONG width = (100 - LONG(RWGShort(block + 18))) * 1000 / 100;
  if (kind == 1) width = width * RWGShort(block + 3) / 100;
  if (kind == 0) im.set(plot, 0x33C, 0);
  else if (kind == 1) im.set(plot, 0x33C, 1);
  else if (kind == 2) {
    im.set(plot, 0x33B, Column(im, block + 3));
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
  SetLine(im, plot, b + 11, b + 13, b + 15, b + 24);
  return 1;
}

WORD SetRWGMeanLine(const RWGImport& im, HGLOBAL plot, const BYTE* b) {
  if (!b[0]) return 0;
  im.set(plot, 0x327, 101);
  SetLine(im, plot, b + 1, b + 3, b + 5, b + 14);
  return 1;
}

void SetRWGSymbol(const RWGImport& im, HGLOBAL plot, const BYTE* block) {
  const WORD kind = RWGWord(block + 3);
  const BYTE code = block[5];
  WORD shape = 2;
  bool listed = true;
  if (kind != 3) {
    static constexpr WORD kShapes[] = {1, 2, 5, 3, 4, 6};
    if (code < std::size(kShapes)) {
      shape = kShapes[code];
    } else {
      // The model draws a character symbol from a worksheet column.
      listed = false;
      const WORD column = WriteSymbolColumn(im, code);
      im.set(plot, 0x706, column);
      im.set(plot, 0x704, 4);
    }
  }
  im.set(plot, 0x702, shape & 0x7FFF);
  if (kind == 1 && listed) im.set(plot, 0x704, 2);
  else if (kind == 2) im.set(plot, 0x704, 3);
  else if (kind == 3) {
    im.set(plot, 0x704, 4);
    im.set(plot, 0x706, Column(im, block + 5));
  }
  im.set(plot, 0x707, block[1] || shape == 1 ? 0x202 : 0x201);
  im.set(plot, 0x707, block[1] && block[2] ? 0x401 : 0x402);
  im.set(plot, 0x701, RWGSigned(RWGLength(RWGShort(block + 20))));
}

void SetRWGErrorBars(const RWGImport& im, HGLOBAL plot, const BYTE* b, WORD d, WORD flags) {
  if (!b[18]) return;
  im.set(plot, 0x308, d);
  const WORD kind = RWGWord(b);
  DWORD bits = 0;
  if (kind == 0 || kind == 1) {
    if (kind == 1) bits |= 4;
    if (b[2]) bits |= 8;
    if (b[3]) bits |= 0x10;
  } else if (kind == 2) {
    bits |= 0x40;
    im.set(plot, 0x30C, Column(im, b + 2));
  }
  if (b[37]) bits |= 0x20;
  if (!b[17]) {
    static constexpr WORD kCodes[] = {101, 101, 101, 101, 101, 101, 102, 103, 95, 99};
    const WORD code = b[19] < std::size(kCodes) ? kCodes[b[19]] : 102;
    const WORD other = d == 1 ? 2 : 1;
    // Every tuple the plot has; the first index it refuses ends the loop.
    for (DWORD i = 0; i <= 0xFFFF && im.set(plot, 0x304, i) == 0; ++i) {
      if (other & flags) {
        im.set(plot, 0x308, other);
        im.set(plot, 0x915, 10);
      }
      im.set(plot, 0x308, d);
      im.set(plot, 0x917, code);
    }
  }
  im.set(plot, 0x324, RWGSigned(RWGLength(RWGShort(b + 35))));
  im.set(plot, 0x30E, bits);
}

}  // namespace inkova
