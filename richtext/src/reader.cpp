// The reader: one walk over a text, left to right, reporting characters,
// groups and control words to a callback and keeping a text state per group.
#include <texlo.h>

#include <array>

#include "chars.h"
#include "control_words.h"
#include "reader_internal.h"

namespace texlo {
namespace {

constexpr int kMaxNameLetters = 15;
constexpr int kMaxNumberChars = 15;

// The numeric parameter after a word's letters, whose first character c is a
// digit or "-": at most 15 characters, converted as a 16-bit number (so a
// long number wraps instead of overflowing), then widened with its sign.
// Returns the character that ends it, taken.
unsigned char ReadNumber(RTFReadState* rs, unsigned char c, LONG* param) {
  const bool negative = c == '-';
  WORD value = negative ? 0 : static_cast<WORD>(c - '0');
  int count = 1;
  for (;;) {
    c = TakeChar(rs);
    if (!IsDigit(c) || count == kMaxNumberChars) break;
    value = static_cast<WORD>(value * 10 + (c - '0'));
    ++count;
  }
  if (negative) value = static_cast<WORD>(0 - value);
  *param = static_cast<short>(value);
  return c;
}

// control word = "\" (letter {letter} [number] [white] | other character)
// Called after the backslash.
short ReadControlWord(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts, int level) {
  char name[kMaxNameLetters + 1];
  int letters = 0;
  LONG param = 1;
  bool numbered = false;
  bool symbol = false;
  unsigned char c = TakeChar(rs);
  if (!IsLetter(c)) {
    // A control symbol: its one character is the whole name. A backslash
    // that ends the text names nothing.
    name[0] = static_cast<char>(c);
    name[1] = 0;
    symbol = c != 0;
  } else {
    do {
      if (letters < kMaxNameLetters) name[letters++] = static_cast<char>(c);
      c = TakeChar(rs);
    } while (IsLetter(c));
    name[letters] = 0;
    numbered = IsDigit(c) || c == '-';
    if (numbered) c = ReadNumber(rs, c, &param);
    // One white-space character ends the word and belongs to it; anything
    // else is the reader's again. At the terminator nothing was taken.
    if (c && !IsWhite(c)) --rs->pos;
  }

  short code;
  const size_t length = symbol ? 1 : static_cast<size_t>(letters);
  if (const RTFControlWord* row = FindControlWord(rs->table, name, length)) {
    code = row->code;
    // A 1 stands for the word's default (\fs1 is 24), except a written \f1:
    // that is the font in slot 1, which would otherwise be unreachable.
    if (param == 1 && !(numbered && code == RTFE_FONT)) param = row->defaultParam;
  } else if (symbol) {
    // \\, \{, \} and the other symbols stand for their character.
    code = RTFE_CHAR;
    param = static_cast<signed char>(name[0]);
  } else {
    code = RTFE_UNKNOWN;
  }

  if ((rs->flags & RTFF_STRICT) && !(rs->flags & RTFF_RTFSEEN) && code != RTFE_RTF)
    return RTFERR_SYNTAX;
  if (code == RTFE_CHARSET) return RTFERR_CHARSET;
  if (!rs->callback) return RTFDEFREADPROC(rs, code, param);
  if (code == RTFE_COLORTBL) return ReadColorTable(rs, out, ts, level);
  if (code == RTFE_FONTTBL) return ReadFontTable(rs, out, ts, level);
  return rs->callback(rs, out, ts, code, param, rs->userData);
}

// group = "{" level "}", read with its own copy of the text state. The copy
// is freed on every path, errors included; on an error the depth stays
// where the error was met.
short ReadGroup(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts, int level) {
  if (level >= kMaxReadNesting) return RTFERR_BRACES;
  ++rs->depth;
  if (rs->callback) {
    short r = rs->callback(rs, out, ts, RTFE_BEGINGROUP, 0, rs->userData);
    if (r) return r;
  }
  RTFTextState* inner = ts;
  if (ts) {
    inner = RTFPUSHTEXTSTATE(ts);
    if (!inner) return RTFERR_NOMEMORY;
  }
  short r = ReadLevel(rs, out, inner, level + 1);
  if (!r && rs->callback) r = rs->callback(rs, out, inner, RTFE_ENDGROUP, 0, rs->userData);
  if (ts) RTFPOPTEXTSTATE(inner);
  if (r) return r;
  --rs->depth;
  return 0;
}

}  // namespace

// The characters the reader acts on; every other one is plain.
constexpr auto kSpecial = [] {
  std::array<bool, 256> special{};
  for (char c : {'\0', '\x08', '\x0B', '\\', '{', '}'}) special[static_cast<unsigned char>(c)] = true;
  return special;
}();

// level = { character | control word | group } ( "}" | end of text )
short ReadLevel(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts, int level) {
  for (;;) {
    // Without a callback nobody sees plain characters: step over them.
    if (!rs->callback)
      while (!kSpecial[static_cast<unsigned char>(*rs->pos)]) ++rs->pos;
    const unsigned char c = TakeChar(rs);
    short r = 0;
    switch (c) {
      case 0:
        if (rs->callback) return rs->callback(rs, out, ts, RTFE_END, 0, rs->userData);
        return rs->depth >= 1 ? RTFERR_BRACES : 0;
      case 0x08:
      case 0x0B:
        break;
      case '\\':
        r = ReadControlWord(rs, out, ts, level);
        break;
      case '{':
        r = ReadGroup(rs, out, ts, level);
        break;
      case '}':
        return rs->depth >= 1 ? 0 : RTFERR_BRACES;
      default:
        // What a callback answers to a plain character does not stop the read.
        if (rs->callback)
          rs->callback(rs, out, ts, RTFE_CHAR, static_cast<signed char>(c), rs->userData);
        break;
    }
    if (r) return r;
  }
}

}  // namespace texlo

extern "C" {

short RTFINITREADSTATE(RTFReadState* rs, LPCSTR text, RTFREADPROC callback, LPVOID userData,
                       short flag) {
  if (!rs) return 0;
  rs->start = text;
  rs->pos = text;
  rs->callback = callback;
  rs->userData = userData;
  rs->table = RTFControlWords;
  rs->depth = 0;
  rs->flags = (flag & 1) ? RTFF_STRICT : 0;
  rs->reserved = 0;
  return 0;
}

BYTE RTFTHISCHAR(RTFReadState* rs) {
  if (!rs || !rs->pos) return 0;
  return static_cast<BYTE>(*rs->pos);
}

BYTE RTFGETCHAR(RTFReadState* rs) {
  if (!rs || !rs->pos) return 0;
  return texlo::TakeChar(rs);
}

short RTFUNGETCHAR(RTFReadState* rs) {
  if (rs && rs->pos && rs->pos != rs->start) --rs->pos;
  return 0;
}

short RTFDISCARDRESTOFBLOCK(RTFReadState* rs) {
  if (!rs || !rs->pos) return 0;
  // Braces count whatever stands before them: a skipped group is not read.
  int open = 0;
  for (;; ++rs->pos) {
    const char c = *rs->pos;
    if (c == 0) return RTFERR_BRACES;
    if (c == '{') {
      ++open;
    } else if (c == '}') {
      if (open == 0) return 0;
      --open;
    }
  }
}

short RTFDEFREADPROC(RTFReadState* rs, short code, LONG) {
  switch (code) {
    case RTFE_END:
      return rs && rs->depth >= 1 ? RTFERR_BRACES : 0;
    case RTFE_RTF:
      if (rs) rs->flags |= RTFF_RTFSEEN;
      return 0;
    case RTFE_COLORTBL:
    case RTFE_FONTTBL:
    case RTFE_SKIPDEST:
      return RTFDISCARDRESTOFBLOCK(rs);
    default:
      return 0;
  }
}

short RTFREAD(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts) {
  if (!rs) return 0;
  if (!rs->pos) {
    // A null text reads as the empty one.
    if (rs->callback) return rs->callback(rs, out, ts, RTFE_END, 0, rs->userData);
    return rs->depth >= 1 ? RTFERR_BRACES : 0;
  }
  return texlo::ReadLevel(rs, out, ts, 0);
}

short CALLBACK RTFNILCALLBACK(RTFReadState* rs, RTFOutputState*, RTFTextState*, short code,
                              LONG param, LPVOID) {
  return RTFDEFREADPROC(rs, code, param);
}

short RTFVALIDATETEXT(LPCSTR text, short flag) {
  RTFReadState rs;
  RTFINITREADSTATE(&rs, text ? text : "", nullptr, nullptr, flag);
  return RTFREAD(&rs, nullptr, nullptr);
}

}  // extern "C"
