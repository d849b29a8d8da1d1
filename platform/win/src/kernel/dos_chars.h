// Windows-1252 character classes shared by the DOS path code: case folding
// for name comparison and the characters a DOS name may not hold.
#ifndef W16_KERNEL_DOS_CHARS_H
#define W16_KERNEL_DOS_CHARS_H

#include <string_view>

namespace w16::dos {

// The upper-case form of a Windows-1252 character: ASCII letters, the
// accented letters of 0xE0..0xFE (not the division sign), and the four pairs
// of the 0x80..0x9F range (S caron, OE, Z caron, Y diaeresis).
constexpr unsigned char UpperChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

inline bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperChar(static_cast<unsigned char>(a[i])) != UpperChar(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Characters no DOS name component may hold (the separators are split off
// before this is asked).
constexpr bool IsBadNameChar(unsigned char c) {
  return c < 0x20 || c == '<' || c == '>' || c == '"' || c == '|' || c == ':';
}

constexpr bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace w16::dos

#endif  // W16_KERNEL_DOS_CHARS_H
