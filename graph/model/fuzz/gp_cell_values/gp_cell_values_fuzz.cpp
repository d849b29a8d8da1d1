// The input: a text (up to a zero byte) read by every text reader and, with
// an "@" in front, by the parse callback; then 16-byte cells read by every
// cell reader, shown by the format callback and written back. Outputs are
// guarded and must lie within their clamps.
#include <gp_model.h>
#include <lorva.h>
#include <tabrin.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "test_types.h"
#include "testing_seams.h"

namespace {

// The default argument is evaluated at the call, so a failure carries the caller's line and not
// this one.
void Check(bool ok, int line = __builtin_LINE()) { FuzzCheck(ok, line); }

// Low byte first: 0x34 at `at` and 0x12 after it give 0x1234.
WORD Word(const DWCell& c, int at) { return WORD(c.value[at] | (c.value[at + 1] << 8)); }

// Runs the readers first, since their results decide which writers are tried below: a value goes
// through its writer and back only if its reader accepted the cell.
void ReadEveryWay(const DWCell& cell) {
  DWORD colour = 0, bits = 0, direction = 0;
  WORD shape = 0, pattern = 0, density = 0, style = 0;
  short size = 0;
  char text[20];
  std::memset(text, 0xCD, sizeof text);
  BOOL c = GPCOLORINCELL(&cell, &colour);
  BOOL s = GPSymbolInCellEx(&cell, &shape, &bits, text, 16);
  // The reader is told 16 of the 20 bytes, so the last four must keep their fill.
  for (int i = 16; i < 20; ++i) Check(BYTE(text[i]) == 0xCD);
  BOOL p = GPPATTERNINCELL(&cell, &pattern, &density);
  BOOL l = GPLINEINCELL(&cell, &style);
  GPSizeInCell(&cell, &size);
  GPDIRECTIONINCELL(&cell, &direction);
  // Only bits 2 to 4 may be set, even when the cell holds no direction and the initial 0 stays.
  Check((direction & ~DWORD(0x1C)) == 0);
  // Owner cells read back exactly what they hold.
  if (cell.tag == DWT_OWNER) {
    // Byte 14 names the kind, and a cell of that kind must be accepted whatever its other bytes
    // are. For a colour, bytes 01 02 03 00 read as 0x00030201.
    if (cell.value[14] == 1) Check(c && colour == DWORD(MAKELONG(Word(cell, 0), Word(cell, 2))));
    if (cell.value[14] == 2) Check(p && pattern == Word(cell, 0) && density == Word(cell, 2));
    if (cell.value[14] == 3) Check(l && style == Word(cell, 0));
    if (cell.value[14] == 4) Check(s && shape == Word(cell, 0));
  }
  char shown[128 + 16];
  std::memset(shown, 0xCD, sizeof shown);
  DWCell copy = cell;
  GPDATAWSFORMATFUNC(HWND(), &copy, shown, 128);
  for (int i = 128; i < int(sizeof shown); ++i) Check(BYTE(shown[i]) == 0xCD);
  // The fill is not zero, so this also fails if the callback writes nothing.
  Check(std::memchr(shown, 0, 128) != nullptr);
  // The writers' cells read back the same.
  DWCell w;
  if (c) {
    GPPUTCOLORINCELL(&w, colour);
    DWORD again = 0;
    Check(GPCOLORINCELL(&w, &again) && again == colour);
  }
  if (p) {
    GPPUTPATTERNINCELL(&w, pattern, density);
    WORD a = 0, b = 0;
    Check(GPPATTERNINCELL(&w, &a, &b) && a == pattern && b == density);
  }
  if (l) {
    GPPUTLINEINCELL(&w, style);
    WORD a = 0;
    Check(GPLINEINCELL(&w, &a) && a == style);
  }
  if (s) {
    GPPUTSYMBOLINCELL(&w, shape, bits);
    WORD a = 0;
    DWORD b = 0;
    // Only bits 9 to 15 survive the cell: 0x0A05 comes back as 0x0A00.
    Check(GPSYMBOLINCELL(&w, &a, &b) && a == shape && b == (bits & 0xFE00));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart(data, size);
  static HINSTANCE lorva = LoadLibrary("lorva.dll");
  (void)lorva;
  FuzzInput in(data, size);
  std::string text;
  while (in.more()) {
    char ch = static_cast<char>(in.byte());
    if (!ch) break;
    // Characters past 300 are dropped but still consumed, so the cells start right after the zero
    // byte.
    if (text.size() < 300) text += ch;
  }

  DWORD colour = 0, bits = 0;
  WORD shape = 0, pattern = 0, density = 0, style = 0;
  if (GPCOLORINSTRING(text.c_str(), &colour)) {
    char out[40];
    Check(GPPUTCOLORINSTRING(out, sizeof out, colour));
    DWORD again = 0;
    Check(GPCOLORINSTRING(out, &again) && again == colour);
  }
  if (GPSYMBOLINSTRING(text.c_str(), &shape, &bits)) {
    // The bits may only lie in 9 to 11, narrower than what a cell can carry.
    Check(shape >= 1 && shape <= 7 && (bits & ~DWORD(0xE00)) == 0);
    char out[40];
    std::memset(out, 0xCD, sizeof out);
    GPPUTSYMBOLINSTRING(out, 32, shape, bits);
    for (int i = 32; i < 40; ++i) Check(BYTE(out[i]) == 0xCD);
  }
  if (GPPATTERNINSTRING(text.c_str(), &pattern, &density))
    Check(pattern >= 1 && pattern <= 8 && (density == 0 || (density >= 100 && density <= 102)));
  if (GPLINEINSTRING(text.c_str(), &style)) Check(style >= 1 && style <= 8);

  // The text as an entry typed into a cell.
  std::string entry = "@" + text;
  DWCell cell;
  cell.tag = DWT_OWNER;
  GPDATAWSPARSEFUNC(HWND(), &cell, entry.c_str());
  if (cell.tag == DWT_OWNER && entry.find('(') != std::string::npos) {
    switch (cell.value[14]) {
      // Byte 3 is the top byte of the colour that ReadEveryWay assembles.
      case 1: Check(cell.value[3] == 0); break;
      case 2: {
        WORD p = Word(cell, 0), d = Word(cell, 2);
        // A typed density may be 0 or 1 to 10000, a wider range than the 100 to 102 that the
        // string reader yields.
        Check(p >= 1 && p <= 8 && (d == 0 || (d >= 1 && d <= 10000)));
        break;
      }
      case 3: Check(Word(cell, 0) >= 1 && Word(cell, 0) <= 8); break;
      case 4: Check(Word(cell, 0) >= 1 && Word(cell, 0) <= 255 && Word(cell, 2) <= 7); break;
      default: break;
    }
  }
  ReadEveryWay(cell);

  // The rest as stored cells.
  while (in.more()) {
    DWCell raw;
    for (BYTE& b : raw.value) b = in.byte();
    // The tag comes from the input too, so the readers also meet cells that are not owner cells.
    raw.tag = in.byte();
    ReadEveryWay(raw);
  }
  GPFreeAttributeNameLists();
  return 0;
}
