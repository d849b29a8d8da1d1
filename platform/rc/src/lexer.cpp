/*
 * Turns preprocessed text into a flat token list that ends in an End token. One pass moves a
 * cursor forward and keeps the current file and line beside it; line markers reset that position,
 * and each token takes a copy of it when it starts. String contents go through ToWindows1252 once
 * their escapes are applied, so later stages see code page bytes, while a second, unprocessed copy
 * is kept for file names. The first bad character, number or string ends the pass with a
 * CompileError.
 */
#include "lexer.h"

#include <cctype>
#include <cstdio>

namespace w16rc {
namespace {

constexpr size_t kMaxStringChars = 4095;

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Code points 0x80..0x9F of Windows-1252; 0 where the code page has none.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Decodes s as UTF-8 into code points; false when it is not valid UTF-8.
bool DecodeUtf8(const std::string& s, std::vector<uint32_t>& out) {
  static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes the lead byte asks for; 4 marks a byte that cannot
    // start a character.
    size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
    if (n == 4 || n >= s.size() - i) {
      if (n == 0) {
        out.push_back(c);
        ++i;
        continue;
      }
      return false;
    }
    // Keeps the payload bits of the lead byte. For C3 A9, n is 1 and the lead gives 3; the next
    // byte adds 0x29, so the result is 0xE9.
    uint32_t cp = c & (0x7Fu >> n);
    for (size_t k = 1; k <= n; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses overlong forms, values past the Unicode range and surrogates, so such text counts as
    // not being UTF-8.
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.push_back(cp);
    i += n + 1;
  }
  return true;
}

}  // namespace

// Plain ASCII and text that fails to decode come back unchanged, even if some characters had
// decoded before the failure. Otherwise the bytes C3 A9 become E9, and E2 82 AC (U+20AC) becomes
// 80. A valid character outside the code page is an error at `where`.
std::string ToWindows1252(const std::string& bytes, const Location& where) {
  bool high = false;
  for (char c : bytes) high |= static_cast<unsigned char>(c) >= 0x80;
  std::vector<uint32_t> cps;
  if (!high || !DecodeUtf8(bytes, cps)) return bytes;
  std::string out;
  for (uint32_t cp : cps) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    int found = -1;
    // The zeros that mark holes in the table cannot match, as cp is at least 0x80 here.
    for (int k = 0; k < 32; ++k)
      if (kCp1252High[k] == cp) found = k;
    if (found < 0) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "character U+%04X has no Windows-1252 form", cp);
      throw CompileError(where, buf);
    }
    out += static_cast<char>(0x80 + found);
  }
  return out;
}

namespace {

class Lexer {
 public:
  Lexer(std::string_view text, const std::string& mainFile) : s_(text) { where_.file = mainFile; where_.line = 1; }

  // Spaces leave lineStart set, so an indented # still opens a directive. After another token on
  // the same line, # reaches Next and is refused as an unexpected character.
  std::vector<Token> Run() {
    std::vector<Token> out;
    bool lineStart = true;
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == '\n') {
        ++where_.line;
        ++i_;
        lineStart = true;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++i_;
        continue;
      }
      if (lineStart && c == '#') {
        Directive();
        continue;
      }
      lineStart = false;
      out.push_back(Next());
    }
    Token end;
    end.where = where_;
    out.push_back(end);
    return out;
  }

 private:
  // A line marker "# <line> "<file>" flags..." sets the position of the next
  // line; any other directive left by the preprocessor (#pragma) is skipped.
  void Directive() {
    size_t eol = s_.find('\n', i_);
    if (eol == std::string_view::npos) eol = s_.size();
    std::string_view line = s_.substr(i_ + 1, eol - i_ - 1);
    // The newline is consumed here and Run does not see it, so both ways out of this method must
    // set the line number themselves.
    i_ = eol < s_.size() ? eol + 1 : eol;
    size_t p = 0;
    while (p < line.size() && line[p] == ' ') ++p;
    if (line.substr(p, 5) == "line ") p += 5;
    if (p >= line.size() || !std::isdigit(static_cast<unsigned char>(line[p]))) {
      ++where_.line;
      return;
    }
    int n = 0;
    while (p < line.size() && std::isdigit(static_cast<unsigned char>(line[p])))
      n = n * 10 + (line[p++] - '0');
    while (p < line.size() && line[p] == ' ') ++p;
    if (p < line.size() && line[p] == '"') {
      std::string file;
      for (++p; p < line.size() && line[p] != '"'; ++p) {
        // A backslash makes the next character literal, so a doubled one in the marker yields one
        // in the file name.
        if (line[p] == '\\' && p + 1 < line.size()) ++p;
        file += line[p];
      }
      where_.file = file;
    }
    where_.line = n;
  }

  [[noreturn]] void Fail(const std::string& text) { throw CompileError(where_, text); }

  Token Next() {
    Token t;
    t.where = where_;
    char c = s_[i_];
    // The prefix counts only when the quote follows at once; otherwise the letter starts an
    // identifier.
    if ((c == 'L' || c == 'l') && i_ + 1 < s_.size() && s_[i_ + 1] == '"') {
      ++i_;  // wide-string prefix: the text is stored as bytes all the same
      c = '"';
    }
    if (c == '"') return String(t);
    if (std::isdigit(static_cast<unsigned char>(c))) return Number(t);
    if (IsIdentStart(c)) {
      size_t b = i_;
      while (i_ < s_.size() && IsIdentChar(s_[i_])) ++i_;
      t.kind = TokenKind::Ident;
      t.text = std::string(s_.substr(b, i_ - b));
      return t;
    }
    static constexpr std::string_view kPunct = ",()+-*/|&~{}";
    if (kPunct.find(c) != std::string_view::npos) {
      ++i_;
      t.kind = TokenKind::Punct;
      t.text = std::string(1, c);
      return t;
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "unexpected character '%c'", std::isprint(static_cast<unsigned char>(c)) ? c : '?');
    Fail(buf);
  }

  // Reads hexadecimal after 0x and decimal otherwise, so 010 is ten, not eight. The limit is
  // tested after each digit, which keeps the 64-bit sum from overflowing. A sign is not part of
  // the number; the parser applies it.
  Token Number(Token& t) {
    uint64_t v = 0;
    bool any = false;
    if (s_[i_] == '0' && i_ + 1 < s_.size() && (s_[i_ + 1] == 'x' || s_[i_ + 1] == 'X')) {
      i_ += 2;
      while (i_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_]))) {
        char d = static_cast<char>(std::tolower(static_cast<unsigned char>(s_[i_++])));
        v = v * 16 + (d <= '9' ? d - '0' : d - 'a' + 10);
        any = true;
        if (v > 0xFFFFFFFFu) Fail("number too large");
      }
    } else {
      while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
        v = v * 10 + (s_[i_++] - '0');
        any = true;
        if (v > 0xFFFFFFFFu) Fail("number too large");
      }
    }
    // Suffix letters may repeat and mix; U is accepted but leaves no trace in the token.
    while (i_ < s_.size() && (s_[i_] == 'L' || s_[i_] == 'l' || s_[i_] == 'U' || s_[i_] == 'u')) {
      if (s_[i_] == 'L' || s_[i_] == 'l') t.isLong = true;
      ++i_;
    }
    // Refuses 0x without digits and a number that runs into a word, such as 12ab.
    if (!any || (i_ < s_.size() && IsIdentChar(s_[i_]))) Fail("bad number");
    t.kind = TokenKind::Number;
    t.number = static_cast<uint32_t>(v);
    return t;
  }

  // "text": C escapes, "" for a quote; at most 4095 characters.
  Token String(Token& t) {
    // Builds two copies side by side: text with escapes applied, and raw with each backslash kept,
    // so that the path "res\new.bmp" does not gain a newline.
    ++i_;
    std::string text, raw;
    for (;;) {
      if (i_ >= s_.size() || s_[i_] == '\n') Fail("unterminated string");
      char c = s_[i_++];
      if (c == '"') {
        if (i_ < s_.size() && s_[i_] == '"') {
          text += '"';
          raw += '"';
          ++i_;
          continue;
        }
        break;
      }
      if (c != '\\') {
        text += c;
        raw += c;
        continue;
      }
      if (i_ >= s_.size() || s_[i_] == '\n') Fail("unterminated string");
      char e = s_[i_++];
      raw += '\\';
      raw += e;
      switch (e) {
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case 'a': text += '\a'; break;
        case 'b': text += '\b'; break;
        case 'f': text += '\f'; break;
        case 'v': text += '\v'; break;
        case '\\': text += '\\'; break;
        case '"': text += '"'; break;
        case '\'': text += '\''; break;
        case '?': text += '?'; break;
        case 'x': case 'X': {
          unsigned v = 0;
          int n = 0;
          // Takes at most two digits, so \x41B is the letter A followed by a B.
          while (n < 2 && i_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_]))) {
            char d = static_cast<char>(std::tolower(static_cast<unsigned char>(s_[i_])));
            raw += s_[i_++];
            v = v * 16 + unsigned(d <= '9' ? d - '0' : d - 'a' + 10);
            ++n;
          }
          if (n == 0) Fail("bad \\x escape");
          text += static_cast<char>(v);
          break;
        }
        default:
          if (e >= '0' && e <= '7') {
            unsigned v = unsigned(e - '0');
            // Takes up to three octal digits: \101 is 65, while \400 would be 256 and is refused
            // below.
            for (int n = 1; n < 3 && i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '7'; ++n) {
              raw += s_[i_];
              v = v * 8 + unsigned(s_[i_++] - '0');
            }
            if (v > 0xFF) Fail("bad octal escape");
            text += static_cast<char>(v);
          } else {
            text += '\\';  // an unknown escape keeps its backslash
            text += e;
          }
      }
    }
    t.kind = TokenKind::String;
    // Runs after the escapes, so bytes written as \x take part in the UTF-8 check. A lone \xE9 is
    // not valid UTF-8 and stays as it is.
    t.text = ToWindows1252(text, t.where);
    t.raw = raw;
    // Measured after the conversion, in stored bytes; exactly 4095 still passes.
    if (t.text.size() > kMaxStringChars) Fail("string longer than 4095 characters");
    return t;
  }

  std::string_view s_;
  size_t i_ = 0;
  Location where_;
};

}  // namespace

std::vector<Token> Tokenize(std::string_view text, const std::string& mainFile) {
  return Lexer(text, mainFile).Run();
}

}  // namespace w16rc
