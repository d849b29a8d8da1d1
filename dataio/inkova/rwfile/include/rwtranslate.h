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

#endif  // RWTRANSLATE_H
