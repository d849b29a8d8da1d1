// The single-byte character sets of text: Windows-1252 and the Symbol
// encoding, as Unicode code points.
#ifndef W16_GDI_FONT_CHARSET_H
#define W16_GDI_FONT_CHARSET_H

#include <windows.h>

namespace w16::gdi {

// A Windows-1252 byte as Unicode. The five unassigned bytes of 0x80..0x9F
// stay as they are (C1 controls), which finds no glyph.
char32_t AnsiToUnicode(BYTE b) noexcept;

// A byte of the Symbol encoding as Unicode, for faces that have no symbol
// character map; 0 for the bytes that encode nothing.
char32_t SymbolToUnicode(BYTE b) noexcept;

}  // namespace w16::gdi

#endif  // W16_GDI_FONT_CHARSET_H
