// Macintosh values as PC values: the colour tables and colour matching,
// reals and coded values, fonts, patterns, lengths and text control codes.
#include <rwfile.h>
#include <rwtranslate.h>

#include <qz_memory.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "reader_internal.h"

namespace {

constexpr size_t kMacEntries = 256, kPcEntries = 16;
// Three words of two bytes an entry, so the Macintosh table takes 256 * 6 = 1536 bytes and the PC
// one 16 * 6 = 96.
constexpr size_t kMacBytes = kMacEntries * 6, kPcBytes = kPcEntries * 6;

// Both pointers are set together by RWLoadColourTables or both are null, and the blocks are held
// here until RWFreeColourTables gives them back.
struct Tables {
  WORD* mac = nullptr;  // red, green, blue, 0 to 65535
  WORD* pc = nullptr;   // red, green, blue in thousandths
};
Tables g_tables;

// The caller owns the block returned. A failure gives null, with the file closed and the block
// freed.
WORD* ReadTable(const std::string& path, size_t bytes) {
  const HFILE f = _lopen(path.c_str(), OF_READ);
  if (f == HFILE_ERROR) return nullptr;
  auto* table = static_cast<WORD*>(QZGlobalAllocPtr(DWORD(bytes)));
  BYTE raw[kMacBytes + 1];
  // One byte more than the table is asked for, so a file that is too long is refused as well as
  // one that is too short.
  const UINT got = table ? _lread(f, raw, UINT(bytes + 1)) : 0;
  _lclose(f);
  if (!table || got != bytes) {
    if (table) QZGlobalFreePtr(table);
    return nullptr;
  }
  // The file holds its words low byte first: the bytes 34 12 become 0x1234, whatever the host's
  // own order.
  for (size_t i = 0; i < bytes / 2; ++i) table[i] = WORD(raw[2 * i] | raw[2 * i + 1] << 8);
  return table;
}

WORD Be16(const BYTE* p) { return WORD(p[0] << 8 | p[1]); }

void PackName(WORD type, WORD value, std::span<BYTE, 8> pc) {
  BYTE packed[8];
  // RWPackText takes a reference to an array of 8, which a span does not bind to, so it packs into
  // a local one.
  RWPackText(packed, rwfile::CodedName(type, value).c_str());
  std::memcpy(pc.data(), packed, 8);
}

}  // namespace

BOOL RWLoadColourTables(LPCSTR folder) {
  // The old tables go first, so a load that fails leaves none and MacColourToIndex answers 1 until
  // a later load succeeds.
  RWFreeColourTables();
  std::string base = folder ? folder : "";
  if (!base.empty() && base.back() != '\\') base += '\\';
  WORD* mac = ReadTable(base + "MACLUT.SYS", kMacBytes);
  // The second file is tried only when the first was read, so a null pc stands for either failure
  // and mac may still need freeing.
  WORD* pc = mac ? ReadTable(base + "PCLUT.SYS", kPcBytes) : nullptr;
  if (!pc) {
    if (mac) QZGlobalFreePtr(mac);
    return FALSE;
  }
  g_tables = Tables{mac, pc};
  return TRUE;
}

void RWFreeColourTables() {
  if (g_tables.mac) QZGlobalFreePtr(g_tables.mac);
  if (g_tables.pc) QZGlobalFreePtr(g_tables.pc);
  g_tables = Tables{};
}

// Takes the PC entry with the smallest sum of squared differences over red, green and blue.
// Without tables, or for an index past 255, the answer is 1.
WORD MacColourToIndex(WORD m) {
  if (!g_tables.mac || !g_tables.pc || m >= kMacEntries) return 1;
  const WORD* mc = g_tables.mac + 3 * size_t(m);
  WORD best = 0;
  uint64_t bestDistance = UINT64_MAX;
  for (WORD i = 0; i < kPcEntries; ++i) {
    uint64_t d = 0;
    for (int c = 0; c < 3; ++c) {
      // Thousandths are brought to the 16-bit scale: 500 gives 32768. 1000 gives 65536, one above
      // the largest Macintosh word, so full intensity still differs by 1.
      const int64_t pc = int64_t(g_tables.pc[3 * i + size_t(c)]) * 65536 / 1000;
      const int64_t diff = int64_t(mc[c]) - pc;
      // Three squared differences of 65535 add up to about 1.3e10, past 32 bits, hence the 64-bit
      // sum.
      d += uint64_t(diff * diff);
    }
    // Strictly smaller, so of equally near entries the lowest index wins.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  // The two tables hold white and black the other way round.
  if (best == 0) return 1;
  if (best == 1) return 0;
  return best;
}

// The ten bytes are in file order: type word at 2, value word at 4, high byte first. A type above
// 5 other than 0x7FFF is taken as the first two characters of a text that fills bytes 2 to 9.
void MacCodedToDouble(std::span<const BYTE, 10> mac, std::span<BYTE, 8> pc) {
  const WORD type = Be16(&mac[2]), value = Be16(&mac[4]);
  if (type > 5 && type != 0x7FFF) {
    // The ninth byte stays 0 and ends a text that uses all eight characters.
    char text[9] = {};
    std::memcpy(text, &mac[2], 8);
    BYTE packed[8];
    RWPackText(packed, text);
    std::memcpy(pc.data(), packed, 8);
  } else if (type == 1) {
    // A colour becomes an ordinary number, its PC index, not a packed name.
    const double d = MacColourToIndex(value);
    std::memcpy(pc.data(), &d, 8);
  } else if (type >= 2 && type <= 5) {
    PackName(type, value, pc);
  } else {
    // All bits set is a NaN, which RWCellIsMissing takes for a missing value in a PC file.
    std::memset(pc.data(), 0xFF, 8);
  }
}

// Rebuilds a double from the sign, the 15-bit exponent and the 64-bit significand. 1.25 is 3F FF
// A0 and zeros: exponent 0, and the bits behind the integer bit give 0x3FF4000000000000.
double MacRealToDouble(std::span<const BYTE, 10> mac) {
  const bool negative = mac[0] & 0x80;
  const int biased = (mac[0] & 0x7F) << 8 | mac[1];
  if (biased == 0x7FFF) {
    BYTE pc[8];
    MacCodedToDouble(mac, pc);
    double d;
    std::memcpy(&d, pc, 8);
    return d;
  }
  uint64_t significand = 0;
  for (int i = 2; i < 10; ++i) significand = significand << 8 | mac[size_t(i)];
  // A zero significand has to leave here, as __builtin_clzll is undefined for 0.
  if (significand == 0) return 0.0;
  // The first set bit is the integer bit: it moves the exponent and goes.
  int exponent = biased - 0x3FFF;
  const int lead = __builtin_clzll(significand);
  exponent -= lead;
  significand <<= lead;
  significand <<= 1;
  uint64_t bits;
  if (exponent < -1022) {
    bits = 0;
  } else if (exponent >= 1024) {
    bits = uint64_t(negative) << 63 | uint64_t(0x7FF) << 52;
  } else {
    // 63 fraction bits are left and 52 fit; the lower ones are cut off, not rounded.
    bits = uint64_t(negative) << 63 | uint64_t(exponent + 1023) << 52 | significand >> 12;
  }
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

// For the first two groups style bit 2 overrides the code: font 3 with style 2 gives 4, with style
// 3 gives 5, and with style 1 keeps 1. The other fonts return before the style is looked at.
WORD MacFontToPc(WORD font, WORD style) {
  WORD code;
  switch (font) {
    case 0: case 1: case 3: case 21:
      code = 1;
      break;
    case 2: case 4: case 7: case 9: case 20: case 22:
      code = 3;
      break;
    case 5: case 11:
      return 4;
    case 23:
      return 7;
    default:
      return 0;
  }
  if (style & 2) return (style & 1) ? 5 : 4;
  return code;
}

RWFill MacPatternToFill(WORD code) {
  // The high byte is ignored, so 0x0107 counts as 7.
  switch (code & 0xFF) {
    case 6: return {5, 0};
    case 7: return {2, 0};
    case 8: return {3, 0};
    case 9: return {2, 1};
    case 10: return {3, 1};
    case 11: return {2, 2};
    case 12: return {3, 2};
    case 13: return {4, 2};
    case 17: return {3, 3};
    case 18: return {3, 4};
    case 19: return {3, 5};
    default: return {1, 0};
  }
}

WORD MacLength(WORD value) {
  // Multiplied in 32 bits, as 65535 * 35 does not fit a word, then capped: 24 gives 840, 936 gives
  // 32760 and 937 already gives 32767.
  const uint32_t v = uint32_t(value) * 35;
  return WORD(v > 32767 ? 32767 : v);
}

namespace {

constexpr char kFontCode = 5, kSizeCode = 6, kColourCode = 7, kStyleCode = 9;
// The code, four hex digits and the code again.
constexpr size_t kSequence = 6;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;  // not a digit: read as 0
}

void WriteSequence(char* at, char code, WORD value) {
  static const char kHex[] = "0123456789ABCDEF";
  at[0] = code;
  for (int i = 0; i < 4; ++i) at[1 + i] = kHex[(value >> (12 - 4 * i)) & 0xF];
  at[5] = code;
}

}  // namespace

// Works in place, since a sequence is either overwritten by one of the same length or removed.
// Size 0018 is 24, times 35 is 840, and is written back as 0348.
void TranslateTextCodes(std::span<char> field, const RWTextStart& start) {
  if (field.empty()) return;
  // The text ends at its terminator, or at the end of its field where it
  // gets one.
  size_t end = strnlen(field.data(), field.size());
  if (end == field.size()) field[--end] = '\0';
  WORD macFont = start.macFont, macStyle = start.macStyle;
  // These hold the PC values in force at the current place; a sequence that would not change them
  // is dropped.
  WORD font = MacFontToPc(macFont, macStyle);
  WORD colour = MacColourToIndex(start.macColour);
  WORD size = MacLength(start.macSize);
  size_t i = 0;
  while (i < end) {
    const char c = field[i];
    if (c != kFontCode && c != kSizeCode && c != kColourCode && c != kStyleCode) {
      ++i;
      continue;
    }
    // A sequence cut by the end is kept as it stands and ends the walk.
    if (i + kSequence > end) break;
    WORD digits = 0;
    for (size_t d = 1; d <= 4; ++d) digits = WORD(digits << 4 | HexDigit(field[i + d]));
    char code = c;
    WORD value = 0;
    bool same = false;
    switch (c) {
      case kFontCode:
      case kStyleCode: {
        (c == kFontCode ? macFont : macStyle) = digits;
        value = MacFontToPc(macFont, macStyle);
        same = value == font;
        font = value;
        code = kFontCode;
        break;
      }
      case kSizeCode:
        value = MacLength(digits);
        same = value == size;
        size = value;
        break;
      default:
        value = MacColourToIndex(digits);
        same = value == colour;
        colour = value;
        break;
    }
    if (same) {
      // The text closes up behind the removed sequence.
      std::memmove(&field[i], &field[i + kSequence], end + 1 - (i + kSequence));
      // The index stays, since the character after the removed sequence now stands there.
      end -= kSequence;
    } else {
      WriteSequence(&field[i], code, value);
      i += kSequence;
    }
  }
}
