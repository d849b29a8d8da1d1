// Windows-1252 character classes and case mapping, shared by the string
// calls and by whatever else in the platform compares names without case.
#ifndef W16_KERNEL_STRINGS_CHARSET_H
#define W16_KERNEL_STRINGS_CHARSET_H

#include <string_view>

namespace w16::cp1252 {

bool IsUpper(unsigned char c);
bool IsLower(unsigned char c);
// Letters are the upper and lower case ones plus the two ordinal indicators,
// which have no case.
bool IsAlpha(unsigned char c);
bool IsDigit(unsigned char c);

// Characters without a partner in the other case (ß, µ, ƒ, ...) map to
// themselves.
unsigned char ToUpper(unsigned char c);
unsigned char ToLower(unsigned char c);

// The Unicode code point of a byte. The five bytes Windows-1252 leaves
// undefined map to the C1 control code points of the same value, so every
// byte string survives a round trip.
char32_t ToUnicode(unsigned char c);
// The byte of a code point, or -1 when Windows-1252 has none.
int FromUnicode(char32_t cp);

// -1, 0 or 1: a and b compared character by character, lower-cased.
int CompareNoCase(std::string_view a, std::string_view b);

}  // namespace w16::cp1252

#endif  // W16_KERNEL_STRINGS_CHARSET_H
