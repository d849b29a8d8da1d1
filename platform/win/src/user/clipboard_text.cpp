/*
 * Converts clipboard text between Windows-1252 and UTF-8 one character at a time, with a Unicode
 * code point as the middle step. Going out, cp1252::ToUnicode feeds AppendUtf8; coming in,
 * DecodeUtf8 feeds cp1252::FromUnicode. Both directions build a new string, keep no state between
 * calls and stop at the first NUL.
 */
#include "user/clipboard_text.h"

#include "kernel/strings_charset.h"

#include <cstdint>

namespace w16::user {
namespace {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// One code point from the front of s, advancing past it; -1 for a byte that
// starts no well-formed sequence (the byte alone is then consumed).
long DecodeUtf8(std::string_view s, size_t& i) {
  auto b0 = uint8_t(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra;
  char32_t cp, least;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1, cp = b0 & 0x1F, least = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2, cp = b0 & 0x0F, least = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3, cp = b0 & 0x07, least = 0x10000;
  } else {
    ++i;
    return -1;
  }
  // The lead byte needs extra more bytes behind it. E2 82 at the end of s fails here, then 82
  // fails as a lead byte, so the caller gets -1 twice.
  if (s.size() - i <= size_t(extra)) {
    ++i;
    return -1;
  }
  for (int k = 1; k <= extra; ++k) {
    auto b = uint8_t(s[i + size_t(k)]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // The lead byte alone cannot rule out overlong forms: E0 80 80 decodes to 0, below the least of
  // 0x800. Surrogates and values past 0x10FFFF are refused here too.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return -1;
  }
  i += size_t(extra) + 1;
  return long(cp);
}

}  // namespace

std::string ClipboardTextToHost(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (size_t i = 0; i < ansi.size() && ansi[i] != '\0'; ++i) {
    auto c = uint8_t(ansi[i]);
    if (c == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n') continue;
    AppendUtf8(out, cp1252::ToUnicode(c));
  }
  return out;
}

std::string HostTextToClipboard(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 8);
  // Keeps a CR LF already in the host text from turning into CR CR LF.
  bool afterCr = false;
  for (size_t i = 0; i < utf8.size();) {
    long cp = DecodeUtf8(utf8, i);
    if (cp == 0) break;
    if (cp == '\n' && !afterCr) out += '\r';
    afterCr = cp == '\r';
    int byte = cp < 0 ? -1 : cp1252::FromUnicode(char32_t(cp));
    out += byte < 0 ? '?' : char(byte);
  }
  return out;
}

}  // namespace w16::user
