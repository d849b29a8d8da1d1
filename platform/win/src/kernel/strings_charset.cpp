/*
 * Classifies, case-maps and compares Windows-1252 bytes through tables computed at compile time.
 * The class tests and case mappings are plain look-ups in kTables, and CompareNoCase builds on
 * ToLower. Conversion to and from Unicode uses a separate table for 0x80 to 0x9F, the one range
 * where byte and code point can differ.
 */
#include "kernel/strings_charset.h"

#include <array>

namespace w16::cp1252 {
namespace {

// Bits that combine: a cased letter carries kAlpha as well, while the ordinal indicators carry
// kAlpha alone.
enum : unsigned char { kUpper = 1, kLower = 2, kAlpha = 4, kDigit = 8 };

struct Tables {
  std::array<unsigned char, 256> kind{};
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
};

constexpr Tables MakeTables() {
  Tables t;
  // Both maps start as the identity, so a byte that no pair below touches maps to itself.
  for (int c = 0; c < 256; ++c) t.upper[c] = t.lower[c] = static_cast<unsigned char>(c);
  // Records both directions at once, which keeps the upper and lower maps inverse to each other
  // for paired letters.
  auto pair = [&t](int up, int low) {
    t.kind[up] = kUpper | kAlpha;
    t.kind[low] = kLower | kAlpha;
    t.lower[up] = static_cast<unsigned char>(low);
    t.upper[low] = static_cast<unsigned char>(up);
  };
  for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 0x20);
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) pair(c, c + 0x20);                            // 0xD7 is the multiplication sign
  pair(0x8A, 0x9A);                                              // S caron
  pair(0x8C, 0x9C);                                              // OE
  pair(0x8E, 0x9E);                                              // Z caron
  pair(0x9F, 0xFF);                                              // Y diaeresis
  for (int c : {0x83, 0xB5, 0xDF}) t.kind[c] = kLower | kAlpha;  // f hook, micro, sharp s
  for (int c : {0xAA, 0xBA}) t.kind[c] = kAlpha;                 // ordinal indicators
  for (int c = '0'; c <= '9'; ++c) t.kind[c] = kDigit;
  return t;
}

constexpr Tables kTables = MakeTables();

// Code points of 0x80..0x9F.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t ToUnicode(unsigned char c) {
  return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : char32_t(c);
}

int FromUnicode(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  // Searches the table backwards: 0x20AC is its first element and gives 0x80. Code points 0x80 to
  // 0x9F are found only where the table holds them, so 0x81 gives 0x81 but 0x80 gives -1.
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

bool IsUpper(unsigned char c) { return kTables.kind[c] & kUpper; }
bool IsLower(unsigned char c) { return kTables.kind[c] & kLower; }
bool IsAlpha(unsigned char c) { return kTables.kind[c] & kAlpha; }
bool IsDigit(unsigned char c) { return kTables.kind[c] & kDigit; }
unsigned char ToUpper(unsigned char c) { return kTables.upper[c]; }
unsigned char ToLower(unsigned char c) { return kTables.lower[c]; }

// Lower-casing also decides where punctuation sorts: '_' (0x5F) comes before 'a' (0x61), although
// it lies after 'A' (0x41). When one text is the start of the other, the shorter comes first.
int CompareNoCase(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = ToLower(static_cast<unsigned char>(a[i]));
    unsigned char y = ToLower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace w16::cp1252
