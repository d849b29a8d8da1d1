// Measuring arbitrary text. The input is an alignment word and an
// orientation (two bytes each, low byte first) and the text. The text is
// measured on a 96-dpi memory DC mapped MM_HIENGLISH, with and without a
// distinct information context; its styles are summarised, and a script is
// applied to a 512-byte copy of it.
#include <memcheck.h>
#include <testing_seams.h>
#include <texlo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Names the failed line, then traps so that the fuzzer sees a crash.
[[noreturn]] void Fail(int line) {
  std::fprintf(stderr, "check failed at line %d\n", line);
  __builtin_trap();
}

#define CHECK(x)             \
  do {                       \
    if (!(x)) Fail(__LINE__); \
  } while (0)

bool InSet(short r) {
  return r == 0 || r == RTFERR_NOROOM || r == RTFERR_BRACES || r == RTFERR_CHARSET ||
         r == RTFERR_SYNTAX || r == RTFERR_NOMEMORY;
}

// Holds after failed calls as well as successful ones: no font cache level stays open and no
// cached font stays selected.
void CheckQuiet() {
  CHECK(texlo::testing::FontCacheLevels() == 0);
  CHECK(texlo::testing::SelectedCachedFonts() == 0);
}

struct MemoryDc {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  MemoryDc() {
    dc = CreateCompatibleDC(HDC());
    bitmap = CreateBitmap(64, 64, 1, 24, nullptr);
    old = SelectObject(dc, bitmap);
    SetMapMode(dc, MM_HIENGLISH);
  }
  ~MemoryDc() {
    // The old bitmap goes back first, because a bitmap cannot be deleted while it is selected into
    // a DC.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
};

// Takes the edges in either order, since with y up the top can be the larger value, and counts
// points on an edge as inside.
bool Holds(const RECT& r, const POINT& p) {
  return std::min(r.left, r.right) <= p.x && p.x <= std::max(r.left, r.right) &&
         std::min(r.top, r.bottom) <= p.y && p.y <= std::max(r.top, r.bottom);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const WORD alignment = static_cast<WORD>(data[0] | (data[1] << 8));
  const auto orientation = static_cast<short>(data[2] | (data[3] << 8));
  std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  // Keeps only what precedes the first zero byte, so that size() agrees with the C string passed
  // on.
  text = text.c_str();
  const DWORD mark = MCCHECKPOINT();

  static MemoryDc output, information;
  RTFFontTable fonts;
  RTFColorTable colors;
  RTFCLEARFONTTABLE(&fonts);
  RTFCLEARCOLORTABLE(&colors);
  RTFTextState ts;
  RTFRESETTEXTSTATE(&ts);
  RTFSETTEXTSTATEFONTTABLE(&ts, &fonts);
  RTFSETTEXTSTATECOLORTABLE(&ts, &colors);
  RTFSETTEXTSTATEFONT(&ts, 32, "Arial");
  RTFSETTEXTSTATEFONT(&ts, 16, "Times New Roman");
  RTFSETTEXTSTATECOLOR(&ts, 0x0000FF);
  RTFSETTEXTSTATEFONTSIZE(&ts, 20);
  RTFSETTEXTSTATEORIENTATION(&ts, orientation);

  for (HDC ic : {HDC(), information.dc}) {
    RTFExtentMetrics m;
    RECT rect;
    POINT quad[4], start;
    const short r = RTFGETEXTENTSEX(output.dc, ic, POINT{1000, -1000}, text.c_str(), alignment,
                                    &ts, 0, &m, &rect, quad, &start);
    CHECK(InSet(r));
    CheckQuiet();
    // The rectangle and corners are read only on success, as nothing here initialises them.
    if (r == 0)
      for (const POINT& p : quad) CHECK(Holds(rect, p));
  }

  RTFTextStyles styles;
  CHECK(InSet(RTFGETTEXTSTYLES(text.c_str(), &ts, 0, &styles)));
  CheckQuiet();

  char copy[512 + 16];
  std::memset(copy, 0xA5, sizeof copy);
  // Leaves room for the zero within 512 bytes; the 16 behind them keep their fill as a guard.
  const size_t n = std::min<size_t>(text.size(), 511);
  std::memcpy(copy, text.data(), n);
  copy[n] = 0;
  // The end lies 0 to 7 past the start, so the range is never reversed: bytes 10 and 5 give 2 and
  // 7.
  const WORD from = static_cast<WORD>(data[0] % 8), to = static_cast<WORD>(from + data[1] % 8);
  // The direction comes out as -1, 0 or 1; offsets use the fraction 1/3 and sizes 2/3.
  CHECK(InSet(RTFAPPLYSCRIPT(copy, 511, from, to, &ts, static_cast<short>(data[2] % 3) - 1, 1, 3,
                             2, 3, 1, 3, 2, 3, 0)));
  for (size_t i = 512; i < sizeof copy; ++i) CHECK(static_cast<unsigned char>(copy[i]) == 0xA5);
  CheckQuiet();
  CHECK(MCREPORTLEAKS(mark) == 0);
  return 0;
}
