// Character classes of the rich text subset. They are plain ASCII, whatever
// the locale and the sign of char: bytes 0x80 to 0xFF are none of them.
#ifndef TEXLO_CHARS_H
#define TEXLO_CHARS_H

namespace texlo {

constexpr bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool IsWhite(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr unsigned char FoldAscii(unsigned char c) { return IsLetter(c) ? (c | 0x20) : c; }

}  // namespace texlo

#endif  // TEXLO_CHARS_H
