// The Windows string calls over the Windows-1252 tables. NULL texts are
// read as empty, as the target tolerates them.
#include <windows.h>

#include "kernel/strings_charset.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

using namespace w16;

std::string_view View(LPCSTR s) { return s ? std::string_view(s) : std::string_view(); }

// A "pointer" below 0x10000 carries one character in its low byte.
bool IsCharacterValue(LPCSTR s) { return reinterpret_cast<uintptr_t>(s) < 0x10000; }

// Converts a text in place, or a single character passed in the pointer itself, which is returned
// in the same form. Null takes the character path as character 0 and comes back as null.
template <unsigned char (*Map)(unsigned char)>
LPSTR MapText(LPSTR s) {
  if (IsCharacterValue(s)) {
    auto c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(s) & 0xFF);
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(Map(c)));
  }
  for (char* p = s; *p; ++p) *p = static_cast<char>(Map(static_cast<unsigned char>(*p)));
  return s;
}

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

}  // namespace

extern "C" {

int lstrlen(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

LPSTR lstrcpy(LPSTR dest, LPCSTR src) {
  if (!dest) return nullptr;
  std::string_view s = View(src);
  // The length is taken before anything is written, and memmove allows overlap, so a text may be
  // copied onto part of itself. lstrcat relies on this when both arguments are the same text.
  std::memmove(dest, s.data(), s.size());
  dest[s.size()] = '\0';
  return dest;
}

// n counts the NUL, so 5 copies "wind" from "window". With n at 0 or below the buffer is left
// untouched, without even a NUL.
LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int n) {
  if (!dest) return nullptr;
  if (n <= 0) return dest;
  std::string_view s = View(src);
  size_t count = s.size() < size_t(n - 1) ? s.size() : size_t(n - 1);
  std::memmove(dest, s.data(), count);
  dest[count] = '\0';
  return dest;
}

LPSTR lstrcat(LPSTR dest, LPCSTR src) {
  if (!dest) return nullptr;
  lstrcpy(dest + std::strlen(dest), src);
  return dest;
}

int lstrcmpi(LPCSTR a, LPCSTR b) { return cp1252::CompareNoCase(View(a), View(b)); }

int lstrcmp(LPCSTR a, LPCSTR b) {
  std::string_view x = View(a), y = View(b);
  // A result of 0 also means equal lengths, so the loop below can index y by the size of x.
  if (int r = cp1252::CompareNoCase(x, y)) return r;
  // Equal but for case: the first difference decides, lower case first.
  for (size_t i = 0; i < x.size(); ++i) {
    if (x[i] == y[i]) continue;
    return cp1252::IsLower(Byte(x[i])) ? -1 : 1;
  }
  return 0;
}

LPSTR AnsiUpper(LPSTR s) { return MapText<cp1252::ToUpper>(s); }
LPSTR AnsiLower(LPSTR s) { return MapText<cp1252::ToLower>(s); }

LPSTR AnsiNext(LPCSTR current) {
  if (!current) return nullptr;
  // At the terminating NUL the pointer stays where it is, so repeated calls cannot run past the
  // text.
  return const_cast<LPSTR>(*current ? current + 1 : current);
}

LPSTR AnsiPrev(LPCSTR start, LPCSTR current) {
  // Never steps back before start.
  if (!current || current <= start) return const_cast<LPSTR>(start);
  return const_cast<LPSTR>(current - 1);
}

BOOL IsCharAlpha(char c) { return cp1252::IsAlpha(Byte(c)); }
BOOL IsCharAlphaNumeric(char c) { return cp1252::IsAlpha(Byte(c)) || cp1252::IsDigit(Byte(c)); }
BOOL IsCharUpper(char c) { return cp1252::IsUpper(Byte(c)); }
BOOL IsCharLower(char c) { return cp1252::IsLower(Byte(c)); }

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The product of two ints fits in 64 bits, so only the final quotient needs a range check. For 7
  // * 3 / 2 that is (21 + 1) / 2 = 11.
  int64_t product = int64_t(a) * int64_t(b);
  bool negative = (product < 0) != (c < 0);
  int64_t p = product < 0 ? -product : product;
  // Widened before the sign changes, because the smallest int has no positive counterpart in 32
  // bits.
  int64_t d = c < 0 ? -int64_t(c) : int64_t(c);
  int64_t q = (p + d / 2) / d;  // half away from zero
  if (negative) q = -q;
  // A quotient that does not fit returns -1, as a zero divisor does; -1 can also be a genuine
  // result.
  if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(q);
}

}  // extern "C"
