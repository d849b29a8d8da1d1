// Turning Macintosh values of RW page records into their PC forms: reals,
// coded values, colour indexes through the two colour tables, fonts, fill
// patterns and the control codes inside texts.
#ifndef RWTRANSLATE_H
#define RWTRANSLATE_H

#include <windows.h>

#include <cstddef>
#include <span>

// Loads MACLUT.SYS (1536 bytes) and PCLUT.SYS (96 bytes) from the folder (a
// DOS path); without both, neither is kept. TRUE when both were loaded.
BOOL RWLoadColourTables(LPCSTR folder);
void RWFreeColourTables();

// A Macintosh colour index as a PC colour index (0 to 15): the nearest PC
// colour, with white and black exchanged; 1 without tables or above 255.
WORD MacColourToIndex(WORD macIndex);
// A Macintosh real as stored (sign and exponent first) as a double; coded
// values as MacCodedToDouble gives them.
double MacRealToDouble(std::span<const BYTE, 10> mac);
// A coded Macintosh value (exponent 0x7FFF) as an 8-byte PC value: packed
// text, a colour index, a name, or the missing value.
void MacCodedToDouble(std::span<const BYTE, 10> mac, std::span<BYTE, 8> pc);
// A Macintosh font and style as a PC font code.
WORD MacFontToPc(WORD font, WORD style);
// A Macintosh pattern code as a PC fill block's density and pattern codes.
struct RWFill {
  WORD density, pattern;
};
RWFill MacPatternToFill(WORD code);
// A Macintosh length in file units: × 35, held at 32767.
WORD MacLength(WORD value);

// The attributes a text starts from.
struct RWTextStart {
  WORD macFont, macStyle;
  WORD macColour;
  WORD macSize;
};
// Rewrites the font, style, size and colour sequences of a Macintosh text
// in its field into PC ones; sequences that change nothing are removed. The
// text never grows and always ends inside its field.
void TranslateTextCodes(std::span<char> field, const RWTextStart& start);


// The record slots the page import reads, in bytes.
inline constexpr size_t kRWGraphSize = 484;
inline constexpr size_t kRWDrawingSize = 280;
inline constexpr size_t kRWAxisSize = 360;
inline constexpr size_t kRWPlotSize = 536;
inline constexpr size_t kRWPageSize = 22;

// Version indexes of the file's version tag.
inline constexpr int kRW400 = 1, kRW410 = 2, kRW411 = 3;

// Macintosh records into the PC layout: `pc` receives the translation of
// `mac` (the record as read). A graph gives its first 44 bytes (the rest of
// `pc` is left); a plot comes out in the layout of its version; an axis
// fills 300 bytes and clears the rest.
void TranslateMacGraph(std::span<BYTE, kRWGraphSize> pc, std::span<const BYTE, kRWGraphSize> mac);
void TranslateMacDrawing(std::span<BYTE, kRWDrawingSize> pc,
                         std::span<const BYTE, kRWDrawingSize> mac, int version);
void TranslateMacAxis(std::span<BYTE, kRWAxisSize> pc, std::span<const BYTE, kRWAxisSize> mac);
void TranslateMacPlot(std::span<BYTE, kRWPlotSize> pc, std::span<const BYTE, kRWPlotSize> mac,
                      int version);

// RW400 to RW411 records into the current layout, in place; records of
// other versions are left alone. An axis places itself on its parent
// two-dimensional graph; a plot reads its graph's type (a pie graph's plot
// is a 498-byte slot, zero-extended).
void TranslateOldPage(int version, std::span<BYTE, kRWPageSize> page);
void TranslateOldGraph(int version, std::span<BYTE, kRWGraphSize> graph);
void TranslateOldDrawing(int version, std::span<BYTE, kRWDrawingSize> drawing);
void TranslateOldAxis(int version, std::span<BYTE, kRWAxisSize> axis,
                      std::span<BYTE, kRWGraphSize> graph);
void TranslateOldPlot(int version, std::span<BYTE, kRWPlotSize> plot,
                      std::span<const BYTE, kRWGraphSize> graph);

#endif  // RWTRANSLATE_H
