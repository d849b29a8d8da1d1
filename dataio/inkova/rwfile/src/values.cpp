// What a worksheet value holds: packed texts, label references, Macintosh
// texts and coded values, missing values and numbers; and the error texts.
#include <cstdio>
#include <cstring>
#include <string>

#include "reader_internal.h"

using namespace rwfile;

namespace rwfile {

// Copies the whole text or nothing: one that does not fit with its terminator gives RWG_BAD_VALUE
// and leaves the buffer untouched.
WORD PutText(const char* text, size_t n, char* buffer, size_t size) {
  if (!buffer || n + 1 > size) return RWG_BAD_VALUE;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return 0;
}

// The text of a label reference (labels.cpp).
WORD LabelText(RWFileHandle* h, BYTE record, WORD label, std::string& text);

}  // namespace rwfile

namespace {

// Marks in the top word of a PC value. As doubles both are NaNs, so no finite number or infinity
// can be taken for one.
constexpr WORD kPackedText = 0xFFF1;
constexpr WORD kLabelReference = 0xFFFA;

// Words of a Macintosh value after the swap.
WORD CodeValue(const BYTE* v) { return Get16(v + 4); }
// Bytes 2 and 3 of the file land at 7 and 6 when the ten are reversed, so the type word is found
// at 6 and the value word at 4.
WORD CodeType(const BYTE* v) { return Get16(v + 6); }
WORD ExponentWord(const BYTE* v) { return Get16(v + 8); }

// An infinity: the integer bit alone, which the text rule would take for a
// text of no characters.
bool MacInfinity(const BYTE* v) {
  // Low byte first after the swap, so the integer bit is in the last of the eight bytes.
  static const BYTE kSignificand[8] = {0, 0, 0, 0, 0, 0, 0, 0x80};
  return (ExponentWord(v) & 0x7FFF) == 0x7FFF && std::memcmp(v, kSignificand, 8) == 0;
}

// A text shares the all-ones exponent with NaNs and infinities and is told by a type word above 5.
// An infinity has 0x8000 there, which would pass, hence the last test.
bool MacText(const BYTE* v) {
  const WORD type = CodeType(v);
  return (ExponentWord(v) & 0x7FFF) == 0x7FFF && type > 5 && type != 0x7FFF && type != 0xFFFF &&
         !MacInfinity(v);
}
// Type 1, which MacCodedToDouble turns into a colour index, is not counted, so such a value does
// not read as text.
bool MacCoded(const BYTE* v) {
  const WORD e = ExponentWord(v), type = CodeType(v);
  return (e == 0x7FFF || e == 0xFFFF) && type >= 2 && type <= 5;
}

}  // namespace

// Shared by RWCellText and the translation's PackName, so a code gets the same name read directly
// or translated. A value outside its table falls back to a fixed name instead of indexing past the
// end.
std::string rwfile::CodedName(WORD type, WORD value) {
  static const char* const kLines[] = {"SL", "LD", "MD", "SD", "DO", "DD", "DDD"};
  static const char* const kBars[] = {"P", "N", "PN", "F", "T", "FT"};
  static const char* const kShapes[] = {"DO", "CI", "TD", "SQ", "TU", "DI"};
  switch (type) {
    case 2:
      return value < 7 ? kLines[value] : "SL";
    case 3:
      switch (value) {
        case 7: return "C-RR";
        case 8: return "M-RR";
        case 9: return "C-RL";
        case 10: return "M-RL";
        case 11: return "C-DC";
        case 12: return "M-DC";
        case 13: return "F-DC";
        case 17: return "M-VL";
        case 18: return "M-HL";
        case 19: return "M-HC";
        default: return "N";
      }
    case 4: {
      if (value == 0 || value > 15) return "DO";
      // The remainder picks the letter and the third, rounded up, picks the shape: 3 gives H-CI, 4
      // gives F-TD and 15 gives H-DI, the last entry.
      const unsigned rest = value % 3;
      std::string name(1, "HFD"[rest]);
      return name + "-" + kShapes[value / 3 + (rest ? 1 : 0)];
    }
    default:
      return value < 6 ? kBars[value] : "PN";
  }
}

namespace {

// Undoes RWPackText: three bytes give four 6-bit codes, and 32 is added to each. Trailing spaces
// go because unused places are packed as 0, which is a space.
std::string Unpack(const BYTE* b) {
  BYTE s[8];
  for (int half = 0; half < 2; ++half) {
    const BYTE* p = b + 3 * half;
    BYTE* o = s + 4 * half;
    o[0] = BYTE(p[0] >> 2);
    o[1] = BYTE(((p[0] << 4) & 0x3F) | (p[1] >> 4));
    o[2] = BYTE(((p[1] << 2) & 0x3F) | (p[2] >> 6));
    o[3] = BYTE(p[2] & 0x3F);
  }
  std::string text;
  for (BYTE v : s) text += char(v + 32);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// Must run once on a Macintosh item before the other RWCell functions, which expect the reversed
// order; a second call would turn it back. PC items are left alone.
void RWCellSwap(const RWFileHandle* h, BYTE* item) {
  if (!IsMac(h)) return;
  for (int i = 0; i < 5; ++i) {
    const BYTE t = item[i];
    item[i] = item[9 - i];
    item[9 - i] = t;
  }
}

BOOL RWCellIsText(const RWFileHandle* h, const BYTE* item) {
  if (IsMac(h)) return MacText(item) || MacCoded(item);
  const WORD w3 = Get16(item + 6);
  return w3 == kPackedText || w3 == kLabelReference;
}

WORD RWCellText(RWFileHandle* h, const BYTE* item, char* buffer, size_t size) {
  std::string text;
  WORD result = 0;
  if (IsMac(h)) {
    if (MacText(item)) {
      text.assign(reinterpret_cast<const char*>(item), strnlen(reinterpret_cast<const char*>(item), 8));
    } else if (MacCoded(item)) {
      text = CodedName(CodeType(item), CodeValue(item));
    } else {
      result = RWG_BAD_VALUE;
    }
  } else {
    const WORD w3 = Get16(item + 6);
    if (w3 == kPackedText)
      text = Unpack(item);
    else if (w3 == kLabelReference)
      result = LabelText(h, item[0], Get16(item + 2), text);
    else
      result = RWG_BAD_VALUE;
  }
  // Emptied first, so the caller finds an empty string when the text does not fit.
  if (buffer && size) buffer[0] = '\0';
  // A text too long for the buffer is reported ahead of the label lookup's own code.
  if (WORD put = PutText(text.data(), text.size(), buffer, size)) return put;
  return result;
}

BOOL RWCellIsMissing(const RWFileHandle* h, const BYTE* item) {
  if (IsMac(h)) {
    if (MacText(item) || MacCoded(item)) return FALSE;
    QZREAL r;
    std::memcpy(r.bytes, item, 10);
    return QZIsRealNaN(r);
  }
  if (RWCellIsText(h, item)) return FALSE;
  const WORD w3 = Get16(item + 6);
  // The top word must be 0x7FFF or 0xFFFF with something set below it. An infinity has 0x7FF0 or
  // 0xFFF0 there and stays a number.
  return (w3 & 0x7FFF) == 0x7FFF && (Get16(item) | Get16(item + 2) | Get16(item + 4)) != 0;
}

// An extended real holds any finite double exactly, so nothing is rounded. A zero takes none of
// the branches and keeps just its sign.
QZREAL RWWidenDouble(const BYTE (&value)[8]) {
  uint64_t bits;
  std::memcpy(&bits, value, 8);  // little-endian, as the host
  const bool negative = bits >> 63;
  const unsigned exponent = unsigned(bits >> 52) & 0x7FF;
  uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
  unsigned e80 = 0;
  uint64_t m80 = 0;
  if (exponent == 0x7FF) {
    // An infinity has no fraction and comes out as the integer bit alone, the pattern MacInfinity
    // looks for; a NaN keeps its fraction.
    e80 = 0x7FFF;
    m80 = uint64_t(1) << 63 | fraction << 11;
  } else if (exponent != 0) {
    // The exponent changes bias: 1.25 is stored with 1023, which becomes 16383, and its
    // significand becomes 0xA000000000000000.
    e80 = exponent - 1023 + 16383;
    m80 = uint64_t(1) << 63 | fraction << 11;
  } else if (fraction != 0) {
    // A subnormal double is a normal extended real.
    const int top = 63 - __builtin_clzll(fraction);
    // The lowest fraction bit is worth 2^-1074. A fraction of 3 has its top bit at 1, so the
    // exponent is -1073, stored as 15310, and the significand 0xC000000000000000.
    e80 = unsigned(top - 1074 + 16383);
    m80 = fraction << (63 - top);
  }
  QZREAL r;
  const uint16_t top16 = uint16_t(e80 | (negative ? 0x8000u : 0));
  std::memcpy(r.bytes, &m80, 8);
  std::memcpy(r.bytes + 8, &top16, 2);
  return r;
}

WORD RWCellToReal(const RWFileHandle* h, const BYTE* item, QZREAL* out) {
  if (IsMac(h)) {
    // After RWCellSwap the bytes already stand in the order of a QZREAL. Texts are not refused
    // here, so the caller asks RWCellIsText first.
    std::memcpy(out->bytes, item, 10);
    return 0;
  }
  BYTE value[8];
  std::memcpy(value, item, 8);
  *out = RWWidenDouble(value);
  return 0;
}

// Characters from 0x20 to 0x5F survive; others, lower case included, become spaces. Text past the
// eighth character is dropped, and a null text packs as eight spaces.
void RWPackText(BYTE (&value)[8], LPCSTR text) {
  BYTE s[8] = {};
  for (int i = 0; i < 8 && text && text[i]; ++i) {
    const BYTE c = BYTE(text[i]);
    s[i] = (c < 0x20 || c > 0x5F) ? 0 : BYTE(c - 32);
  }
  for (int half = 0; half < 2; ++half) {
    const BYTE* i = s + 4 * half;
    BYTE* o = value + 3 * half;
    // Four 6-bit codes fill three bytes. "HE" has the codes 40 and 37, so the first byte is 40 * 4
    // + 37 / 16 = 162.
    o[0] = BYTE(i[0] << 2 | i[1] >> 4);
    o[1] = BYTE((i[1] & 0x0F) << 4 | i[2] >> 2);
    o[2] = BYTE((i[2] & 0x03) << 6 | i[3]);
  }
  // RWCellIsText knows a packed text by this word.
  Put16(value + 6, kPackedText);
}

// Codes below 0x8000 are formatted into one static buffer, so that text lasts until the next such
// call.
LPCSTR RWErrorText(WORD code) {
  static const char* const kTexts[] = {
      "Everything's ok. (RWG_AOK)",
      "Can't open file. (RWG_CANT_OPEN)",
      "Badly formed RWG file. (RWG_NOT_RWG)",
      "No memory to complete operation. (RWG_NO_MEMORY)",
      "Can't complete operation. (RWG_CANT_DO)",
      "Previous operation not done yet. (RWG_NOT_DONE)",
      "Bad value given. (RWG_BAD_VALUE)",
      "",
      "Operation completed. (RWG_DONE)",
      "Can't do operation on Macintosh RWG File",
  };
  if (code < 0x8000) {
    static char message[24];
    std::snprintf(message, sizeof message, "Message 0x%X", unsigned(code));
    return message;
  }
  // The low 13 bits choose the text, so 0x8002 gives entry 2; past entry 9 the fallback answers.
  const unsigned index = code & 0x1FFF;
  return index <= 9 ? kTexts[index] : "Unknown error code.";
}
