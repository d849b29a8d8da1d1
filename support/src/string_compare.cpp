// Text comparisons with and without regard to case; characters compare as
// signed 8-bit values.
#include <qz_string.h>

namespace {

int Lower(char c) {
  auto lowered = reinterpret_cast<uintptr_t>(
      AnsiLower(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<BYTE>(c)))));
  return static_cast<signed char>(static_cast<BYTE>(lowered));
}

int Compare(LPCSTR a, LPCSTR b, long n, bool ignoreCase) {
  for (long i = 0; i < n; ++i) {
    int ca = ignoreCase ? Lower(a[i]) : static_cast<signed char>(a[i]);
    int cb = ignoreCase ? Lower(b[i]) : static_cast<signed char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!a[i]) break;
  }
  return 0;
}

}  // namespace

extern "C" {

int QZStrICmp(LPCSTR a, LPCSTR b) { return Compare(a, b, 0x7FFFFFFF, true); }
int QZStrNICmp(LPCSTR a, LPCSTR b, int n) { return Compare(a, b, n, true); }
int QZStrNCmp(LPCSTR a, LPCSTR b, int n) { return Compare(a, b, n, false); }

}  // extern "C"
