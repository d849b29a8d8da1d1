// Character and text searches, and the tokeniser with its one saved position
// per module.
#include <qz_string.h>

#include "state_reset.h"

namespace {

// Points into the caller's own buffer, which must stay alive until the scan ends. Null means no
// scan is open, and starting a second scan loses the first.
LPSTR g_tokenNext = nullptr;

// The character is widened with its sign, so byte 0xE9 matches -23 and not 233.
bool Matches(LPCSTR p, int ch) { return static_cast<signed char>(*p) == ch; }

bool IsDelimiter(char c, LPCSTR delimiters) {
  for (LPCSTR d = delimiters; *d; ++d)
    if (*d == c) return true;
  return false;
}

}  // namespace

extern "C" {

LPSTR QZStrChr(LPCSTR lpsz, int ch) {
  if (!lpsz) return nullptr;
  // The loop ends before the closing zero is compared, so searching for 0 finds nothing, unlike
  // strchr.
  for (LPCSTR p = lpsz; *p; p = AnsiNext(p))
    if (Matches(p, ch)) return const_cast<LPSTR>(p);
  return nullptr;
}

LPSTR QZStrRChr(LPCSTR lpsz, int ch) {
  if (!lpsz) return nullptr;
  LPCSTR found = nullptr;
  for (LPCSTR p = lpsz; *p; p = AnsiNext(p))
    if (Matches(p, ch)) found = p;
  return const_cast<LPSTR>(found);
}

LPSTR QZStrStr(LPCSTR lpsz, LPCSTR lpszPart) {
  if (!lpsz || !lpszPart || !*lpszPart) return nullptr;
  int n = lstrlen(lpszPart);
  for (LPCSTR p = lpsz; *p; p = AnsiNext(p)) {
    // No character of the part is zero below n, so the comparison stops at the text's own end and
    // does not read past it.
    int i = 0;
    while (i < n && p[i] == lpszPart[i]) ++i;
    if (i == n) return const_cast<LPSTR>(p);
  }
  return nullptr;
}

LPSTR QZStrTok(LPSTR lpsz, LPCSTR lpszDelimiters) {
  LPSTR start = lpsz ? lpsz : g_tokenNext;
  if (!start) return nullptr;
  if (!lpszDelimiters) lpszDelimiters = "";
  for (LPSTR p = start; *p; p = AnsiNext(p)) {
    // Each delimiter ends a token, so "a,,b" gives "a", "" and "b", where strtok would skip the
    // empty one.
    if (IsDelimiter(*p, lpszDelimiters)) {
      *p = '\0';
      g_tokenNext = p + 1;
      return start;
    }
  }
  g_tokenNext = nullptr;
  return start;
}

int QZSplitTokens(LPSTR lpsz, LPSTR* lplpszTokens, int n, LPCSTR lpszDelimiters) {
  if (!lplpszTokens || n <= 0) return 0;
  int count = 0;
  for (LPSTR token = QZStrTok(lpsz, lpszDelimiters); token && count < n;) {
    lplpszTokens[count++] = token;
    // Nothing more is cut once the array is full: "a,b,c" with n = 2 leaves "c" for a later
    // QZStrTok(nullptr, ...).
    if (count < n) token = QZStrTok(nullptr, lpszDelimiters);
  }
  for (int i = count; i < n; ++i) lplpszTokens[i] = nullptr;
  return count;
}

int QZSplitTokensNear(LPSTR psz, LPSTR* ppszTokens, int n, LPCSTR pszDelimiters) {
  return QZSplitTokens(psz, ppszTokens, n, pszDelimiters);
}

}  // extern "C"

#ifdef QZ_TESTING
void qz::detail::ResetTokenState() { g_tokenNext = nullptr; }
#endif
