#include "kernel/strings_charset.h"

#include <array>

namespace w16::cp1252 {
namespace {

enum : unsigned char { kUpper = 1, kLower = 2, kAlpha = 4, kDigit = 8 };

struct Tables {
  std::array<unsigned char, 256> kind{};
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
};

constexpr Tables MakeTables() {
  Tables t;
  for (int c = 0; c < 256; ++c) t.upper[c] = t.lower[c] = static_cast<unsigned char>(c);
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

}  // namespace

bool IsUpper(unsigned char c) { return kTables.kind[c] & kUpper; }
bool IsLower(unsigned char c) { return kTables.kind[c] & kLower; }
bool IsAlpha(unsigned char c) { return kTables.kind[c] & kAlpha; }
bool IsDigit(unsigned char c) { return kTables.kind[c] & kDigit; }
unsigned char ToUpper(unsigned char c) { return kTables.upper[c]; }
unsigned char ToLower(unsigned char c) { return kTables.lower[c]; }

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
