// A plot's setting blocks as tables of blocks and the Sets they make.
#include <gtest/gtest.h>
#include <qz_real.h>

#include <cstring>
#include <string>
#include <vector>

#include "page_plot_specs.h"

namespace {

using namespace inkova;
using Sets = std::vector<std::string>;

// Runs the plot setting functions on small byte blocks and compares the Sets they make, as text
// and in order. No graph object is needed: the functions get a null handle, and Record only logs
// and returns 0. A Case names a setter, the block to build and the exact log expected, while the
// function line test patches one block by hand to follow its switches. The log is static, so it is
// cleared before a call whose Sets are checked.
Sets& Log() {
  static Sets log;
  return log;
}
GPVALUE Record(HGLOBAL, WORD id, GPVALUE value) {
  char line[64];
  // This id passes a pointer to a QZREAL, so the number is converted here while the pointer is
  // still valid.
  if (id == 0xA06) {
    std::snprintf(line, sizeof line, "A06 %g",
                  double(QZRealToLongDouble(*reinterpret_cast<const QZREAL*>(value))));
  } else if (id == 0x328) {
    std::snprintf(line, sizeof line, "328 %s", reinterpret_cast<const char*>(value));
  } else {
    std::snprintf(line, sizeof line, "%X %lX", id, static_cast<unsigned long>(DWORD(value)));
  }
  Log().push_back(line);
  return 0;
}

// A block from (offset, value) words and (offset, text) texts.
struct Block {
  std::vector<std::pair<size_t, int>> words;
  std::vector<std::pair<size_t, int>> bytes;
  std::vector<std::pair<size_t, const char*>> texts;
  // The block starts as zeros; words go in first, then bytes, then texts, so a later entry
  // overwrites an earlier one. Offsets are not checked: a word needs at + 1 below size. Texts are
  // copied without their terminator and rely on the zeros or on what follows them.
  std::vector<BYTE> Build(size_t size) const {
    std::vector<BYTE> b(size, 0);
    for (auto [at, v] : words) {
      b[at] = BYTE(v & 0xFF);
      b[at + 1] = BYTE((v >> 8) & 0xFF);
    }
    for (auto [at, v] : bytes) b[at] = BYTE(v);
    for (auto [at, t] : texts) std::memcpy(&b[at], t, std::strlen(t));
    return b;
  }
};

using Setter = void (*)(const RWGImport&, HGLOBAL, const BYTE*);

// The size is the length given to the block, and sets is the whole log: an extra Set or another
// order fails the case.
struct Case {
  const char* what;
  Setter setter;
  size_t size;
  Block block;
  Sets sets;
};

TEST(RWGPlotSpecs, SettingBlocks) {
  // Colour kinds 1, 2 and 3 are set as sources 2, 3 and 4; other kinds set no colour. For bar
  // widths, the gap at 18 is taken off first: 20 leaves 80 %, set as 800 (hex 320), and a value of
  // 50 halves that to 400 (hex 190). From a column with no gap it is 1000 (hex 3E8).
  const Case cases[] = {
      {"colour, fixed", SetRWGFill, 17, {{{0, 1}}, {{2, 2}}, {}},
       {"808 1", "70D 1", "809 2", "70E 2", "708 99", "805 99"}},
      {"colour, kind 2", SetRWGFill, 17, {{{0, 2}}, {{2, 4}}, {}},
       {"808 1", "70D 1", "809 3", "70E 3", "708 990000", "805 990000"}},
      {"colour from a column (no worksheet: column 0)", SetRWGFill, 17,
       {{{0, 3}}, {}, {{2, "Dose"}}}, {"808 1", "70D 1", "809 4", "70E 4", "80C 0", "710 0"}},
      {"colour of another kind", SetRWGFill, 17, {{{0, 7}}, {}, {}}, {"808 1", "70D 1"}},
      {"bar colour", SetRWGBarColour, 17, {{{0, 2}}, {{2, 4}}, {}}, {"808 3", "803 990000"}},
      {"bar colour from a column", SetRWGBarColour, 17, {{{0, 3}}, {}, {}}, {"808 4", "80B 0"}},
      {"line colour", SetRWGLineColour, 17, {{{0, 1}}, {{2, 0}}, {}}, {"613 2", "606 FFFFFF"}},
      {"line colour, index outside the table", SetRWGLineColour, 17, {{{0, 1}}, {{2, 200}}, {}},
       {"613 2", "606 0"}},
      {"line style kind 1", SetRWGLineStyle, 19, {{{0, 1}}, {{2, 3}}, {}}, {"602 6", "612 2"}},
      {"line style kind 2", SetRWGLineStyle, 19, {{{0, 2}}, {{2, 9}}, {}}, {"602 2", "612 3"}},
      {"line style from a column", SetRWGLineStyle, 19, {{{0, 3}}, {{2, 3}}, {}},
       {"602 0", "612 4", "614 0"}},
      {"line style of another kind", SetRWGLineStyle, 19, {{{0, 0}}, {{2, 1}}, {}}, {"602 2"}},
      {"fill kind 2", SetRWGFillBlock, 24, {{{1, 2}, {3, 3}, {5, 1}}, {}, {}},
       {"807 3", "801 C80004"}},
      {"fill kind 1", SetRWGFillBlock, 24, {{{1, 1}, {3, 0}, {5, 0}}, {}, {}},
       {"807 2", "801 640001"}},
      {"fill from a column: nothing more", SetRWGFillBlock, 24, {{{1, 3}, {3, 4}}, {}, {}},
       {"807 4", "80A 0"}},
      {"bar width kind 0", SetRWGBarWidth, 20, {{{1, 0}, {18, 20}}, {}, {}},
       {"33C 0", "338 320", "339 320", "337 2"}},
      {"bar width kind 1, scaled by its value", SetRWGBarWidth, 20,
       {{{1, 1}, {3, 50}, {18, 20}}, {}, {}}, {"33C 1", "338 190", "339 190", "337 2"}},
      {"bar width from a column", SetRWGBarWidth, 20, {{{1, 2}, {18, 0}}, {}, {}},
       {"33B 0", "33A 1", "338 3E8", "339 3E8", "337 2"}},
  };
  for (const Case& c : cases) {
    Log().clear();
    // A new import for each case has no worksheet, which is why the column cases expect column 0.
    RWGImport im;
    im.set = Record;
    const std::vector<BYTE> b = c.block.Build(c.size);
    c.setter(im, HGLOBAL(), b.data());
    EXPECT_EQ(Log(), c.sets) << c.what;
  }
}

TEST(RWGPlotSpecs, FunctionLines) {
  RWGImport im;
  im.set = Record;
  // The fields lie close together: enable byte at 0, kind at 1, the double at 3 to 10, style at
  // 11, colour at 13, nine characters at 15 to 23 and the width at 24.
  Block line{{{1, 1}, {11, 3}, {13, 2}, {24, 16384}}, {{0, 1}}, {{15, "abcdefghi"}}};
  std::vector<BYTE> b = line.Build(26);
  const double v = 2.5;
  std::memcpy(&b[3], &v, sizeof v);  // the test host is little-endian
  // The text fills its field: the width's bytes follow it unterminated.
  for (bool negate : {false, true}) {
    Log().clear();
    EXPECT_EQ(SetRWGFunctionLine(im, HGLOBAL(), b.data(), negate), 1);
    // Style code 3 becomes 6, colour index 2 becomes 99, and width 16384 becomes 10000, hex 2710.
    // Negating changes only the value in A06.
    const Sets want = {"327 66", negate ? "A06 -2.5" : "A06 2.5", "602 6", "606 99",
                       "328 abcdefghi", "A01 2001", "601 2710"};
    EXPECT_EQ(Log(), want) << negate;
  }
  // Kind 0 (104) is never negated; a clear enable byte sets nothing.
  b[1] = 0;
  Log().clear();
  SetRWGFunctionLine(im, HGLOBAL(), b.data(), true);
  // The value is the second Set, after the 327 that gives the line's kind.
  EXPECT_EQ(Log()[1], "A06 2.5");
  b[0] = 0;
  Log().clear();
  // The result tells whether a line was set: 1 above with the enable byte on, 0 here.
  EXPECT_EQ(SetRWGFunctionLine(im, HGLOBAL(), b.data(), true), 0);
  EXPECT_TRUE(Log().empty());
}

}  // namespace
