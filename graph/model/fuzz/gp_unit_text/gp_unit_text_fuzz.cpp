// The input: a default unit, a choice of special value and word, whether
// the text comes from a window, an attribute id, then the text. The text is
// parsed by every parser and written through the text forms on a page with
// children; values read are formatted and parsed back. Destinations are
// guarded; locks must be released.
#include <gp_model.h>
#include <lorva.h>
#include <qz_real.h>
#include <qz_string.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "test_types.h"
#include "testing_seams.h"

namespace {

void Check(bool ok, int line = __builtin_LINE()) { FuzzCheck(ok, line); }

constexpr int kGuard = 32;

struct Guarded {
  char bytes[256 + kGuard];
  Guarded() { std::memset(bytes, 0xCD, sizeof bytes); bytes[0] = 0; }
  LPSTR buffer() { return bytes; }
  void check() const {
    for (int i = 256; i < 256 + kGuard; ++i) Check(static_cast<BYTE>(bytes[i]) == 0xCD);
  }
};

struct World {
  HINSTANCE lorva;
  HWND window;
  World() {
    lorva = LoadLibrary("lorva.dll");
    window = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(),
                          nullptr);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart(data, size);
  static World world;
  lorva::testing::ResetLibraryState();
  testtypes::Install(true);
  FuzzInput in(data, size);
  WORD unit = in.byte() % 12;
  BYTE special = in.byte() % 3;
  bool fromWindow = in.byte() & 1;
  WORD id = in.word();
  char text[96] = "";
  size_t n = 0;
  while (in.more() && n < sizeof text - 1) text[n++] = static_cast<char>(in.byte());
  text[n] = '\0';
  LPCSTR arg = text;
  if (fromWindow) {
    SetWindowText(world.window, text);
    arg = QZ_WINDOWTEXT(world.window);
  }
  const short specials[] = {0, 0, -1};
  const UINT words[] = {0, 100, 101};

  short value = 0x5A5A;
  int found = GPParseUnitValue(arg, unit, specials[special], words[special], &value);
  QZREAL real{};
  int foundReal = GPParseUnitReal(arg, unit, specials[special], words[special], &real);
  Check(found == foundReal);
  if (found < 0) Check(value == 0x5A5A);
  short exported = GPPARSEUNITSTRING(0, arg, unit);
  if (found >= 0 && special == 0) Check(exported == value);
  if (found == 6 && special == 0) {
    long double v = QZRealToLongDouble(real);
    if (std::fabs(v) < 1e15L) {
      // The exact low 16 bits of the (unsnapped) truncated value, or of a
      // value snapped to a neighbouring integer.
      long double t = v > 32767.0L ? v - 65536.0L : v;
      long long whole = static_cast<long long>(std::trunc(t));
      WORD w = static_cast<WORD>(value);
      Check(w == WORD(whole) || w == WORD(whole + 1) || w == WORD(whole - 1));
    }
  }
  if (found >= 0 && found <= 5 && special == 0) {
    long double v = QZRealToLongDouble(real);
    const long double factor[] = {1, 1000, 1000 / 25.4L, 1000 / 72.0L, 10, 10};
    long double stored = v * factor[found];
    if (stored >= 32768.0L) Check(value == 32767);
    if (stored <= -32769.0L) Check(value == -32768);
  }

  // Formatted and parsed back in the unit it was read in.
  if (found >= 0) {
    Guarded out;
    DWORD len = GPFormatUnitValue(value, out.buffer(), WORD(found), 0, 0, FALSE);
    out.check();
    Check(len == std::strlen(out.bytes) && len <= 47);
    short back = 0;
    if (found <= 6 && GPParseUnitValue(out.bytes, WORD(found), 0, 0, &back) >= 0) {
      int tolerance = found == 2 ? 2 : found == 3 ? 1 : 0;
      if (found != 6 && value > -32000 && value < 32000)
        Check(std::abs(int(back) - int(value)) <= tolerance);
    }
  }

  // The text forms on a page and its children, any id, any unit.
  HGLOBAL page = GPCREATEPAGE(HWND(), "Fuzz");
  HGLOBAL leaf = GPCreateTypedObject(page, GPOT_LINE, HGLOBAL(), 0);
  if (leaf) GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(leaf)));
  SetObjectAttributeStrDirect(page, id, arg, unit);
  SetPageAttributeStr(page, WORD(0x101 + id % 6), arg, unit);
  if (leaf) SetObjectAttributeStrDirect(leaf, id, arg, unit);
  GPSetStrOnSelectionByHandle(page, id, arg, unit);
  Guarded got;
  GetPageAttributeStr(page, WORD(0x101 + id % 6), got.buffer(), unit, FALSE);
  got.check();
  GetObjectAttributeStr(page, id, got.buffer(), unit, TRUE);
  got.check();
  for (HGLOBAL h : {page, leaf})
    if (h) Check((GlobalFlags(h) & GMEM_LOCKCOUNT) == 0);
  if (page) GPDeletePage(page);
  return 0;
}
