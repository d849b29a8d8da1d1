// Texts with control codes: 1 opens a raised and 3 a lowered run, each ended
// by its matching 2; 5, 6 and 7 with four hexadecimal digits and one more
// byte change the font, the size or the colour up to the end; 8 and 13
// bytes is one embedded symbol, shown as 0x01; 2 and 4 are not shown.
#include "page_text.h"

#include <string>

#include "page_convert.h"

namespace inkova {
namespace {

constexpr BYTE kRaise = 1, kRunEnd = 2, kLower = 3, kHidden = 4, kFont = 5, kSize = 6,
               kColour = 7, kSymbol = 8;
constexpr size_t kChangeLength = 6, kSymbolLength = 14;
constexpr WORD kToTheEnd = 0x7FFF;

// The stored text: the bytes before its terminator or the field's end, and
// within them the end of the part that is read (a sequence cut by that end
// ends the text where it starts).
struct StoredText {
  const BYTE* bytes;
  size_t end;
};

StoredText Measure(const BYTE* field, size_t fieldSize) {
  size_t length = 0;
  while (length < fieldSize && field[length]) ++length;
  size_t i = 0;
  while (i < length) {
    size_t step = 1;
    if (field[i] >= kFont && field[i] <= kColour) step = kChangeLength;
    else if (field[i] == kSymbol) step = kSymbolLength;
    if (i + step > length) break;
    i += step;
  }
  return {field, i};
}

// The span of bytes a position holds, and whether it is one shown character.
size_t Span(BYTE c, bool* shown) {
  *shown = false;
  switch (c) {
    case kRaise: case kRunEnd: case kLower: case kHidden:
      return 1;
    case kFont: case kSize: case kColour:
      return kChangeLength;
    case kSymbol:
      *shown = true;
      return kSymbolLength;
    default:
      *shown = true;
      return 1;
  }
}

// Four hexadecimal digits of either case; anything else counts as 0.
WORD Digits(const BYTE* p) {
  WORD v = 0;
  for (int k = 0; k < 4; ++k) {
    BYTE c = p[k];
    WORD d = 0;
    if (c >= '0' && c <= '9') d = WORD(c - '0');
    else if (c >= 'a' && c <= 'f') d = WORD(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = WORD(c - 'A' + 10);
    v = WORD(v << 4 | d);
  }
  return v;
}

// The shown index where the run opened at byte i ends: its matching 2, with
// nested 1s counted, or the end of the text.
WORD RunEnd(const StoredText& t, size_t i, WORD index) {
  int depth = 0;
  for (size_t j = i + 1; j < t.end;) {
    BYTE c = t.bytes[j];
    if (c == kRaise) ++depth;
    if (c == kRunEnd && depth-- == 0) return index;
    bool shown;
    j += Span(c, &shown);
    if (shown) ++index;
  }
  return index;
}

}  // namespace

void SetRWGText(RWGSetProc set, HGLOBAL object, const BYTE* field, size_t fieldSize) {
  const StoredText t = Measure(field, fieldSize);
  std::string plain;
  for (size_t i = 0; i < t.end;) {
    bool shown;
    const BYTE c = t.bytes[i];
    i += Span(c, &shown);
    if (shown) plain += c == kSymbol ? '\x01' : char(c);
  }
  set(object, 0x500, reinterpret_cast<GPVALUE>(plain.c_str()));

  WORD index = 0;
  for (size_t i = 0; i < t.end;) {
    const BYTE c = t.bytes[i];
    const auto Select = [&](WORD to) { set(object, 0x506, MAKELONG(index, to)); };
    switch (c) {
      case kRaise:
      case kLower:
        Select(RunEnd(t, i, index));
        set(object, 0x517, c == kRaise ? 1 : 0xFFFFFFFFUL);
        break;
      case kFont:
        Select(kToTheEnd);
        set(object, 0x510, reinterpret_cast<GPVALUE>(RWGFontFamily(Digits(t.bytes + i + 1))));
        break;
      case kSize:
        Select(kToTheEnd);
        set(object, 0x511, GPVALUE(RWGLength(Digits(t.bytes + i + 1))));
        break;
      case kColour:
        Select(kToTheEnd);
        set(object, 0x50F, RWGColour(Digits(t.bytes + i + 1)));
        break;
    }
    bool shown;
    i += Span(c, &shown);
    if (shown) ++index;
  }
}

void SetRWGTextFormat(RWGSetProc set, HGLOBAL object, WORD fontCode, short size,
                      WORD colourIndex, short rotation) {
  set(object, 0x502, reinterpret_cast<GPVALUE>(RWGFontFamily(fontCode)));
  set(object, 0x503, GPVALUE(DWORD(RWGLength(size))));
  set(object, 0x504, GPVALUE(DWORD(LONG(RWGHold16(LONG(rotation) * 10)))));
  set(object, SOA_COLOR, RWGColour(colourIndex));
  set(object, 0x506, 0x7FFF0000UL);
  const WORD style = RWGFontStyle(fontCode);
  if (style & 1) set(object, 0x50D, 1);
  if (style & 2) set(object, 0x50E, 1);
}

}  // namespace inkova
