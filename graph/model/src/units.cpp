// Attribute values as texts with a unit: the unit table, formatting and
// parsing of stored integers and reals, text arguments and destinations.
#include <gp_model.h>
#include <lorva.h>
#include <qz_memory.h>
#include <qz_number.h>
#include <qz_string.h>
#include <qz_window.h>

#include <cmath>
#include <cstring>

#include "testing_seams.h"

namespace {

// The longest number text a unit field reads or writes, terminator excluded.
constexpr int kNumberChars = 47;
constexpr int kPlainChars = 255;

const char* Suffix(WORD unit) {
  switch (unit) {
    case 1: return "in";
    case 2: return "mm";
    case 3: return "pt";
    case 4: return "\xB0";
    case 5: return "%";
    default: return "";
  }
}

// Text value -> stored value for the length, angle and percent units.
long double StoredPerTextUnit(WORD unit) {
  switch (unit) {
    case 1: return 1000.0L;
    case 2: return 1000.0L / 25.4L;
    case 3: return 1000.0L / 72.0L;
    case 4:
    case 5: return 10.0L;
    default: return 1.0L;
  }
}

long double TextValueOf(short value, WORD unit) {
  switch (unit) {
    case 1: return value / 1000.0L;
    case 2: return value * 25.4L / 1000.0L;
    case 3: return value * 72.0L / 1000.0L;
    case 4:
    case 5: return value / 10.0L;
    case 6: return static_cast<WORD>(value);
    default: return value;
  }
}

// The special word of a string id, at most kNumberChars characters; false
// when there is none (no id, or the string is missing or empty).
bool LoadWord(UINT id, char (&word)[kNumberChars + 1]) {
  if (!id) return false;
  LPSTR s = QZLoadString(GPLibraryInstance(), id, kNumberChars + 1);
  if (!s) return false;
  lstrcpyn(word, s, sizeof word);
  QZFreeString(s);
  return word[0] != '\0';
}

int g_defaultUnit = -1;

}  // namespace

HINSTANCE GPLibraryInstance(void) { return GetModuleHandle("LORVA"); }

BOOL GPReadTextArgument(LPCSTR text, LPSTR buffer, int maxChars) {
  if (maxChars < 0) maxChars = 0;
  buffer[0] = '\0';
  if (QZ_ISTEXTID(text)) {
    // A small value is a window handle only when it names a window; anything
    // else would read some unrelated window's text or none at all.
    HWND hwnd(static_cast<WORD>(reinterpret_cast<uintptr_t>(text)));
    if (!hwnd || !IsWindow(hwnd)) return FALSE;
    GetWindowText(hwnd, buffer, maxChars + 1);
    buffer[maxChars] = '\0';
    return TRUE;
  }
  size_t n = strnlen(text, static_cast<size_t>(maxChars));
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return TRUE;
}

DWORD GPStoreStringResult(LPSTR dest, LPCSTR text, BOOL append) {
  if (!text) text = "";
  if (QZ_ISTEXTID(dest)) {
    HWND hwnd(static_cast<WORD>(reinterpret_cast<uintptr_t>(dest)));
    if (!hwnd || !IsWindow(hwnd)) return 0;
    int n = append ? QZAppendWindowText(hwnd, text) : QZCopyWindowText(hwnd, text);
    return n < 0 ? 0 : static_cast<DWORD>(lstrlen(text));
  }
  // The callers' buffers hold 255 characters and a terminator.
  int used = append ? static_cast<int>(strnlen(dest, kPlainChars)) : 0;
  int room = kPlainChars - used;
  int n = static_cast<int>(strnlen(text, static_cast<size_t>(room)));
  std::memcpy(dest + used, text, static_cast<size_t>(n));
  dest[used + n] = '\0';
  return static_cast<DWORD>(n);
}

DWORD GPFormatUnitReal(QZREAL value, LPSTR dest, WORD unit, short special, UINT idWord,
                       BOOL append) {
  char text[kNumberChars + 1];
  if (idWord && QZRealToLongDouble(value) == special && LoadWord(idWord, text))
    return GPStoreStringResult(dest, text, append);
  const char* suffix = Suffix(unit);
  int room = static_cast<int>(sizeof text - std::strlen(suffix));
  if (unit == 1)
    QZFormatRealGeneral(value, text, room, 3);
  else if (unit >= 2 && unit <= 5)
    QZFormatRealFixed(value, text, room, 1);
  else
    QZFormatRealGeneral(value, text, room, 6);
  std::strcat(text, suffix);
  return GPStoreStringResult(dest, text, append);
}

DWORD GPFormatUnitValue(short value, LPSTR dest, WORD unit, short special, UINT idWord,
                        BOOL append) {
  char word[kNumberChars + 1];
  if (idWord && value == special && LoadWord(idWord, word))
    return GPStoreStringResult(dest, word, append);
  return GPFormatUnitReal(QZRealFromLongDouble(TextValueOf(value, unit)), dest, unit, special,
                          idWord, append);
}

namespace {

// The parse shared by the real and the integer forms; *isWord tells that the
// text was the special word.
int ParseUnit(LPCSTR arg, WORD defaultUnit, UINT idWord, long double& value, bool& isWord) {
  isWord = false;
  char text[kNumberChars + 1];
  if (!GPReadTextArgument(arg, text, kNumberChars)) return -1;
  LPSTR end = text;
  QZREAL real = QZStrToReal(text, &end);
  if (end == text) {
    char word[kNumberChars + 1];
    if (LoadWord(idWord, word) && QZStrICmp(text, word) == 0) {
      isWord = true;
      return defaultUnit;
    }
    return -1;
  }
  value = QZRealToLongDouble(real);
  if (*end == '\0') return defaultUnit;
  static const char* const suffixes[] = {"in", "mm", "pt", "\xB0", "%"};
  if (strnlen(end, 3) <= 2)
    for (int u = 0; u < 5; ++u)
      if (QZStrICmp(end, suffixes[u]) == 0) return u + 1;
  // An unknown suffix, also one after a blank, counts as inches.
  return 1;
}

}  // namespace

int GPParseUnitReal(LPCSTR text, WORD defaultUnit, short special, UINT idWord, LPQZREAL out) {
  long double value = 0;
  bool isWord = false;
  int unit = ParseUnit(text, defaultUnit, idWord, value, isWord);
  if (unit < 0) return -1;
  if (out) *out = QZRealFromLongDouble(isWord ? special : value);
  return unit;
}

short GPStoredFromTextValue(long double value, int unit) {
  if (!std::isfinite(value)) return 0;
  if (unit >= 1 && unit <= 6) value *= StoredPerTextUnit(static_cast<WORD>(unit));
  if (unit == 6 && value > 32767.0L) value -= 65536.0L;
  QZREAL real = QZRealFromLongDouble(value);
  QZSnapRealToInteger(&real);
  value = std::trunc(QZRealToLongDouble(real));
  if (std::isnan(value)) return 0;
  if (unit == 6 && std::isfinite(value)) {
    // Plain unsigned numbers keep their low 16 bits, exactly for any size.
    long double low = std::fmod(value, 65536.0L);
    if (low < 0) low += 65536.0L;
    return static_cast<short>(static_cast<WORD>(low));
  }
  if (value > 32767.0L) return 32767;
  if (value < -32768.0L) return -32768;
  return static_cast<short>(value);
}

int GPParseUnitValue(LPCSTR text, WORD defaultUnit, short special, UINT idWord,
                     short FAR* out) {
  long double value = 0;
  bool isWord = false;
  int unit = ParseUnit(text, defaultUnit, idWord, value, isWord);
  if (unit < 0) return -1;
  if (out) *out = isWord ? special : GPStoredFromTextValue(value, unit);
  return unit;
}

WORD GPDefaultUnit(void) {
  if (g_defaultUnit < 0) g_defaultUnit = GetProfileInt("intl", "iMeasure", 1) ? 1 : 2;
  return static_cast<WORD>(g_defaultUnit);
}

extern "C" LPSTR GPBUILDUNITSTRING(WORD, short value, LPSTR buffer, WORD, WORD unit) {
  if (buffer) GPFormatUnitValue(value, buffer, unit, 0, 0, FALSE);
  return buffer;
}

extern "C" short GPPARSEUNITSTRING(WORD, LPCSTR text, WORD defaultUnit) {
  short value = 0;
  if (GPParseUnitValue(text, defaultUnit, 0, 0, &value) < 0) return 0;
  return value;
}

namespace lorva::testing {
void ResetDefaultUnit() { g_defaultUnit = -1; }
}  // namespace lorva::testing
