// The expression scanner: the token table read with the longest match, the
// earlier row winning a tie. Every character it reads has passed the input
// rules: codes from 128 read as 127, and ";" or "'" start a comment to the
// end of the line (inside texts too), which reads as one newline.
#include "parse_buffer.h"

#include "expression_parser.h"

#include <cctype>
#include <cstring>
#include <string>

namespace formiq {

namespace {

int ReadChar() {
  int c = ReadBufferChar();
  if (c == kEndOfInput) return c;
  if (c >= 128) c = 127;
  if (c == ';' || c == '\'') {
    do {
      c = ReadBufferChar();
    } while (c != kEndOfInput && c != '\n');
    return '\n';
  }
  return c;
}

// The next character without taking it.
int PeekChar() {
  BufferMark mark = MarkBuffer();
  int c = ReadChar();
  RewindBuffer(mark);
  return c;
}

// Takes the next character when it is one of these.
bool Accept(const char* set) {
  BufferMark mark = MarkBuffer();
  int c = ReadChar();
  if (c != kEndOfInput && c != 0 && std::strchr(set, c)) return true;
  RewindBuffer(mark);
  return false;
}

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsNameStart(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(int c) { return IsNameStart(c) || IsDigit(c); }

void TakeDigits(std::string& text) {
  while (IsDigit(PeekChar())) text += static_cast<char>(ReadChar());
}

// A number after its first character: digits, an optional point and
// digits, then an exponent only when digits follow it.
void RestOfNumber(std::string& text) {
  if (text[0] != '.') {
    TakeDigits(text);
    // "1..2" is the number 1. and then .2, never a DOTS.
    if (PeekChar() == '.') {
      text += static_cast<char>(ReadChar());
      TakeDigits(text);
    }
  } else {
    TakeDigits(text);
  }
  BufferMark mark = MarkBuffer();
  int e = ReadChar();
  if (e == 'e' || e == 'E') {
    std::string exponent(1, static_cast<char>(e));
    int sign = PeekChar();
    if (sign == '+' || sign == '-') exponent += static_cast<char>(ReadChar());
    if (IsDigit(PeekChar())) {
      TakeDigits(exponent);
      text += exponent;
      return;
    }
  }
  RewindBuffer(mark);
}

// The dotted relational operators after their point, in any case.
int DottedOperator() {
  static const struct {
    const char* text;
    char op;
  } kOps[] = {{"lt.", '<'}, {"gt.", '>'}, {"eq.", '='}, {"le.", EVOP_LE}, {"ge.", EVOP_GE}, {"ne.", '#'}};
  BufferMark mark = MarkBuffer();
  char read[3];
  for (char& r : read) {
    int c = ReadChar();
    r = c == kEndOfInput ? '\0' : static_cast<char>(std::tolower(c));
  }
  for (const auto& o : kOps)
    if (read[0] == o.text[0] && read[1] == o.text[1] && read[2] == o.text[2]) return o.op;
  RewindBuffer(mark);
  return 0;
}

int Keyword(const std::string& name) {
  static const struct {
    const char* text;
    int token;
  } kKeywords[] = {{"or", EVT_OR}, {"and", EVT_AND}, {"not", EVT_NOT}, {"put", EVT_PUT}, {"into", EVT_INTO}};
  for (const auto& k : kKeywords)
    if (lstrcmpi(name.c_str(), k.text) == 0) return k.token;
  return 0;
}

// A token carrying a copy of its text; without memory the scanner answers
// a token no rule takes, so the parse ends there.
int WithText(EVXSTYPE* value, int token, const std::string& text) {
  value->text = EVDupText(text.c_str(), static_cast<int>(text.size()));
  if (value->text) return token;
  value->op = 0;
  return EVT_OTHER;
}

int Relop(EVXSTYPE* value, int op) {
  value->op = static_cast<BYTE>(op);
  return EVT_RELOP;
}

}  // namespace

void ResetScanner() {
  // The push-back is the buffer position itself: nothing is kept between
  // tokens.
}

}  // namespace formiq

using namespace formiq;

int evxlex(EVXSTYPE* value) {
  for (;;) {
    BufferMark start = MarkBuffer();
    int c = ReadChar();
    switch (c) {
      case kEndOfInput:
        return EVT_YYEOF;
      case ' ':
      case '\t':
      case '\n':
        continue;
      case '(':
      case ')':
      case '[':
      case ']':
      case '{':
      case '}':
      case '+':
      case '-':
      case '/':
      case ',':
      case '^':
        return c;
      case '*':
        return Accept("*") ? '^' : '*';
      case '|':
        return EVT_OR;
      case '&':
        return EVT_AND;
      case '~':
        return EVT_NOT;
      case ':':
        return EVT_COLON;
      case '#':
        return Relop(value, '#');
      case '<':
        if (Accept("=")) return Relop(value, EVOP_LE);
        if (Accept(">")) return Relop(value, '#');
        return Relop(value, '<');
      case '>':
        return Relop(value, Accept("=") ? EVOP_GE : '>');
      case '=':
        if (Accept("<")) return Relop(value, EVOP_LE);
        if (Accept(">")) return Relop(value, EVOP_GE);
        return Relop(value, '=');
      case '!':
        if (Accept("=")) return Relop(value, '#');
        break;
      case '"': {
        std::string text(1, '"');
        for (;;) {
          int s = ReadChar();
          if (s == kEndOfInput) {
            // No closing quote: the quote alone is another character.
            RewindBuffer(start);
            ReadChar();
            value->op = '"';
            return EVT_OTHER;
          }
          text += static_cast<char>(s);
          if (s == '"') return WithText(value, EVT_LITERAL, text);
        }
      }
      case '.':
        if (IsDigit(PeekChar())) {
          std::string text(1, '.');
          RestOfNumber(text);
          return WithText(value, EVT_LITERAL, text);
        }
        if (Accept(".")) return EVT_DOTS;
        if (int op = DottedOperator()) return Relop(value, op);
        break;
      default:
        if (IsDigit(c)) {
          std::string text(1, static_cast<char>(c));
          RestOfNumber(text);
          return WithText(value, EVT_LITERAL, text);
        }
        if (IsNameStart(c)) {
          std::string text(1, static_cast<char>(c));
          while (IsNameChar(PeekChar())) text += static_cast<char>(ReadChar());
          if (int k = Keyword(text)) return k;
          return WithText(value, EVT_NAME, text);
        }
        break;
    }
    value->op = c;
    return EVT_OTHER;
  }
}
