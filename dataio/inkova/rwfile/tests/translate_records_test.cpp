// Macintosh and old-version records into the current PC layout: field moves
// checked on records whose bytes all differ, the kind-dependent blocks, the
// texts, axis placement and the plot rebuilds.
#include <rwfile.h>
#include <rwtranslate.h>
#include <w16/testing.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A field agrees in both records when Le at its PC offset equals Be at its Macintosh offset, as PC
// words keep the low byte first and Macintosh words the high byte. Joining single bytes also makes
// odd offsets usable.
WORD Le(const BYTE* p, size_t at) { return WORD(p[at] | p[at + 1] << 8); }
WORD Be(const BYTE* p, size_t at) { return WORD(p[at] << 8 | p[at + 1]); }
void PutBe(BYTE* p, size_t at, WORD v) {
  p[at] = BYTE(v >> 8);
  p[at + 1] = BYTE(v);
}
void PutLe(BYTE* p, size_t at, WORD v) {
  p[at] = BYTE(v);
  p[at + 1] = BYTE(v >> 8);
}
// A record whose every byte differs from its neighbours.
template <size_t N>
std::array<BYTE, N> Distinct(BYTE seed = 3) {
  // The step of 7 is odd, so the values repeat only after 256 bytes: byte 24 is 24 x 7 + 3 = 171
  // and byte 25 is 178. A word left unswapped or taken from a wrong offset therefore shows, unless
  // the offset is out by a multiple of 256.
  std::array<BYTE, N> a;
  for (size_t i = 0; i < N; ++i) a[i] = BYTE(i * 7 + seed);
  return a;
}
// A Macintosh real of 1.5 at an offset.
void MacOneAndAHalf(BYTE* p, size_t at) {
  // Sign and exponent 0x3FFF stand for 2 to the power 0, and 0xC0 sets the significand's explicit
  // top bit and the half below it, which makes 1.5.
  const BYTE v[10] = {0x3F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0};
  std::memcpy(p + at, v, 10);
}
double PcDouble(const BYTE* p, size_t at) {
  double d;
  // Copied rather than cast, because a double in these packed records can start at an offset such
  // as 138, which is not a multiple of 8.
  std::memcpy(&d, p + at, 8);
  return d;
}

// How a field moves: a word swapped, a byte, a length x 35, a colour
// (no tables: 1), a real made a double.
enum class Conv { Word, Byte, Length, Colour, Real };
// The PC offset comes first and the Macintosh offset second, so {88, 92, Conv::Real} is a real
// that moves from 92 to 88.
struct Field {
  size_t pc, mac;
  Conv conv;
};

// Reads both records by the conversion each entry names. The checks are not fatal, so one run
// reports every field that fails, with its PC offset in the message.
void CheckFields(const BYTE* pc, const BYTE* mac, std::initializer_list<Field> fields,
                 const char* what) {
  for (const Field& f : fields) {
    switch (f.conv) {
      case Conv::Word:
        EXPECT_EQ(Le(pc, f.pc), Be(mac, f.mac)) << what << " word " << f.pc;
        break;
      case Conv::Byte:
        EXPECT_EQ(pc[f.pc], mac[f.mac]) << what << " byte " << f.pc;
        break;
      case Conv::Length:
        // A product past 32767 is held there. The axis word at 78 is 0x252C, or 9516, and its
        // product of 333060 has to come out as 32767.
        EXPECT_EQ(Le(pc, f.pc), std::min(32767u, Be(mac, f.mac) * 35u)) << what << " length " << f.pc;
        break;
      case Conv::Colour:
        // The Macintosh side is not read, so this shows that the field was translated but not
        // which word it came from.
        EXPECT_EQ(Le(pc, f.pc), 1) << what << " colour " << f.pc;
        break;
      case Conv::Real:
        // The test must have put a real at f.mac with MacOneAndAHalf beforehand, since the bytes
        // of Distinct would make some other number.
        EXPECT_EQ(PcDouble(pc, f.pc), 1.5) << what << " real " << f.pc;
        break;
    }
  }
}

// No test of this class loads colour tables, and the expected colour of 1 depends on that.
class RecordsTest : public w16::testing::KernelTest {};

TEST_F(RecordsTest, AMacintoshGraphGivesItsFirst44Bytes) {
  auto mac = Distinct<kRWGraphSize>();
  std::array<BYTE, kRWGraphSize> pc;
  // The filler tells a written zero from a byte left alone: byte 24 has to become 0 while byte 44
  // still holds 0xEE.
  pc.fill(0xEE);
  TranslateMacGraph(pc, mac);
  EXPECT_EQ(std::memcmp(pc.data(), mac.data(), 24), 0);
  EXPECT_EQ(pc[24], 0) << "the name ends inside its field";
  // These are nine words, the last at 42 and 43, so the translated part ends right before byte 44.
  for (size_t w = 26; w <= 42; w += 2) EXPECT_EQ(Le(pc.data(), w), Be(mac.data(), w)) << w;
  EXPECT_EQ(pc[44], 0xEE) << "the rest is the caller's";
}

TEST_F(RecordsTest, AMacintoshAxisMovesItsFieldsAndClearsTheRest) {
  auto mac = Distinct<kRWAxisSize>();
  // A Macintosh real takes 10 bytes and a PC double 8, so the two offsets drift apart by 2 with
  // each real. 92 goes to 88, a gap of 4; after the four reals from 92 to 122, byte 148 goes to
  // 136, a gap of 12.
  for (size_t r : {92, 102, 112, 122, 150, 160, 170, 180, 212, 244, 308, 322, 332}) MacOneAndAHalf(mac.data(), r);
  PutBe(mac.data(), 44, 2);  // font 2, style byte 46 below: PC code 3
  mac[46] = 0;
  std::array<BYTE, kRWAxisSize> pc;
  pc.fill(0xEE);
  TranslateMacAxis(pc, mac);
  // Of the runs of four reals at 92 and at 150 the list holds the first and the last. The last
  // lands right only if those before it take 8 bytes apiece: 88 + 3 x 8 = 112.
  CheckFields(pc.data(), mac.data(),
              {{25, 25, Conv::Byte},   {26, 26, Conv::Byte},    {28, 28, Conv::Word},
               {36, 36, Conv::Word},   {40, 40, Conv::Word},    {42, 42, Conv::Word},
               {48, 52, Conv::Word},   {60, 64, Conv::Word},    {62, 66, Conv::Colour},
               {70, 74, Conv::Colour}, {72, 76, Conv::Length},  {74, 78, Conv::Length},
               {76, 80, Conv::Word},   {86, 90, Conv::Word},    {88, 92, Conv::Real},
               {112, 122, Conv::Real}, {136, 148, Conv::Byte},  {138, 150, Conv::Real},
               {162, 180, Conv::Real}, {170, 190, Conv::Word},  {172, 192, Conv::Word},
               {188, 208, Conv::Word}, {192, 212, Conv::Real},  {200, 222, Conv::Word},
               {204, 226, Conv::Byte}, {214, 244, Conv::Real},  {232, 272, Conv::Byte},
               {234, 274, Conv::Word}, {238, 278, Conv::Colour}, {241, 281, Conv::Byte},
               {254, 294, Conv::Word}, {268, 308, Conv::Real},  {276, 318, Conv::Word},
               {280, 322, Conv::Real}, {288, 332, Conv::Real}},
              "axis");
  EXPECT_EQ(Le(pc.data(), 44), 3) << "font and style as a PC font code";
  // 32-bit values: the bytes of each word swapped and the words exchanged.
  EXPECT_EQ(pc[242], mac[285]);
  // The four bytes 282 to 285 arrive in reverse order at 242 to 245, and the two outer ones are
  // compared.
  EXPECT_EQ(pc[245], mac[282]);
  EXPECT_EQ(pc[24], 0);
  EXPECT_EQ(pc[134], 0);
  EXPECT_EQ(std::memcmp(pc.data() + 256, mac.data() + 296, 5), 0);
  EXPECT_EQ(pc[261], 0);
  // The record was filled with 0xEE, so zeros here were written by the translation.
  for (size_t i = 300; i < kRWAxisSize; ++i) ASSERT_EQ(pc[i], 0) << "byte " << i;
}

TEST_F(RecordsTest, AMacintoshTextObjectTakesTheLayoutOfItsVersion) {
  // The layouts differ in the width of the font and the start of the text. RW410 has a one-byte
  // font and text at 21; in RW411 the font is a word, which moves the style to 14, the size to 16
  // and the text to 23; version 5 starts the text one byte later. The PC offsets checked below are
  // the same for the three.
  struct Case {
    int version;
    size_t font, style, size, text;
    bool wordFont;
  } cases[] = {{kRW410, 12, 13, 14, 21, false}, {kRW411, 12, 14, 16, 23, true},
               {5, 12, 14, 16, 24, true}};
  for (const Case& c : cases) {
    std::array<BYTE, kRWDrawingSize> mac{};
    PutBe(mac.data(), 0, 0);  // text
    PutBe(mac.data(), 2, 100);
    mac[9] = 255;  // black
    if (c.wordFont) PutBe(mac.data(), c.font, 22); else mac[c.font] = 22;
    mac[c.style] = 2;  // italic: PC font 4
    PutBe(mac.data(), c.size, 10);
    // A text with no terminator in its field, and a size sequence of its own
    // size that goes.
    std::memset(mac.data() + c.text, 'x', kRWDrawingSize - c.text);
    // The literal is split after the escape because a hexadecimal escape would swallow the digits
    // behind it. 000A is 10, the size set above, so the six bytes of the sequence vanish and the
    // text begins with ab.
    std::memcpy(mac.data() + c.text, "\x06" "000A\x06" "ab", 8);
    std::array<BYTE, kRWDrawingSize> pc;
    TranslateMacDrawing(pc, mac, c.version);
    EXPECT_EQ(Le(pc.data(), 2), 100);
    EXPECT_EQ(pc[9], 1) << "no tables: every colour is 1";
    EXPECT_EQ(Le(pc.data(), 12), 4) << c.version;
    EXPECT_EQ(Le(pc.data(), 14), 350) << c.version;
    // The PC text field runs from 21 to 276, which leaves room for 255 characters and the closing
    // zero.
    const std::string text(reinterpret_cast<const char*>(pc.data()) + 21);
    EXPECT_EQ(text.substr(0, 2), "ab") << c.version;
    EXPECT_LE(text.size(), 255u);
    EXPECT_EQ(pc[276], 0) << "the text ends at 276";
  }
}

TEST_F(RecordsTest, MacintoshLinesAndShapes) {
  auto mac = Distinct<kRWDrawingSize>();
  // Word 0 holds the kind of object and decides how the rest is read: 0 above was a text, 1 is a
  // line, and 2 further down is a shape with a fill.
  PutBe(mac.data(), 0, 1);
  MacOneAndAHalf(mac.data(), 24);
  std::array<BYTE, kRWDrawingSize> pc;
  TranslateMacDrawing(pc, mac, 5);
  CheckFields(pc.data(), mac.data(),
              {{2, 2, Conv::Word}, {8, 8, Conv::Word}, {10, 10, Conv::Word}, {12, 12, Conv::Byte},
               {14, 14, Conv::Word}, {16, 16, Conv::Word}, {18, 18, Conv::Byte},
               {20, 20, Conv::Word}, {22, 22, Conv::Byte}, {24, 24, Conv::Real},
               {32, 34, Conv::Word}},
              "line");
  // The source byte is 13 x 7 + 3 = 94, so a 1 here was translated and not copied.
  EXPECT_EQ(pc[13], 1);
  PutBe(mac.data(), 0, 2);
  PutBe(mac.data(), 18, 0x000D);
  TranslateMacDrawing(pc, mac, 5);
  EXPECT_EQ(Le(pc.data(), 16), 4) << "pattern 13: density 4";
  EXPECT_EQ(Le(pc.data(), 18), 2) << "and pattern 2";
  // pc still held the line's result, where byte 20 was 150, so this zero comes from the second
  // call.
  EXPECT_EQ(pc[20], 0);
}

// A Macintosh plot of the kind, its blocks at their Macintosh offsets.
std::array<BYTE, kRWPlotSize> MacPlot(WORD kind) {
  auto mac = Distinct<kRWPlotSize>(5);
  // The kind decides how the block from 154 on is laid out, and the two settings below choose the
  // form of their own blocks. Left as distinct bytes, they would be arbitrary kinds.
  PutBe(mac.data(), 26, kind);
  mac[58] = 0;  // column block by number
  PutBe(mac.data(), 40, 3);  // colour setting: a title
  return mac;
}

TEST_F(RecordsTest, AMacintoshPlotComesOutInTheLayoutOfItsVersion) {
  auto mac = MacPlot(2);
  // In a kind 2 plot the symbol block starts 68 bytes into the Macintosh block at 154 and 63 bytes
  // into the old PC block at 150. The sums are written as block, part and field so that both sides
  // can be compared.
  PutBe(mac.data(), 154 + 68 + 4, 2);  // symbol kind 2
  PutBe(mac.data(), 154 + 68 + 22, 10);  // symbol size
  std::array<BYTE, kRWPlotSize> old;
  TranslateMacPlot(old, mac, kRW410);
  // The Macintosh words in this list sit at even offsets while PC words may be odd, so the gap
  // widens along the record: 26 goes to 25 and 534 to 495.
  CheckFields(old.data(), mac.data(),
              {{25, 26, Conv::Word}, {33, 34, Conv::Word}, {35, 36, Conv::Byte},
               {37, 38, Conv::Byte}, {55, 58, Conv::Byte}, {57, 60, Conv::Word},
               {63, 66, Conv::Word}, {143, 146, Conv::Byte}, {148, 152, Conv::Word},
               {150, 154, Conv::Byte}, {151, 155, Conv::Byte}, {211, 220, Conv::Word},
               {374, 394, Conv::Byte}, {495, 534, Conv::Word}},
              "plot");
  EXPECT_EQ(old[38 + 16], 0) << "the colour title ends at 16";
  EXPECT_EQ(Le(old.data(), 150 + 63 + 3), 2) << "symbol kind at the old offset";
  EXPECT_EQ(Le(old.data(), 150 + 63 + 20), 350) << "its size x 35";
  // A later version: the current layout, with the trailing word moved in.
  std::array<BYTE, kRWPlotSize> now;
  // The trailing word moves from 495 to 194, which pushes the symbol block from 63 to 65. The new
  // word at 65 + 24 pushes what follows by 2 more, so old byte 87 is now 91.
  TranslateMacPlot(now, mac, 5);
  EXPECT_EQ(Le(now.data(), 150 + 65 + 3), 2) << "symbol kind at the current offset";
  EXPECT_EQ(Le(now.data(), 150 + 65 + 24), 1) << "a new word starts as 1";
  EXPECT_EQ(Le(now.data(), 194), Be(mac.data(), 534)) << "the trailing word";
  EXPECT_EQ(now[150 + 91], old[150 + 87]);
  // Behind the block of the kind the shift is back to 2: the 26 bytes before the old trailing
  // word, 469 to 494, are found from 471 on.
  EXPECT_EQ(std::memcmp(now.data() + 471, old.data() + 469, 26), 0) << "the last function line";
}

TEST_F(RecordsTest, MacintoshPlotBlocksOfEachKind) {
  // Kinds 0 and 1: bar width, fill, a byte and an error setting.
  auto bars = MacPlot(0);
  PutBe(bars.data(), 154 + 2, 1);        // bar-width kind 1: a value word
  PutBe(bars.data(), 154 + 22 + 6, 13);  // fill pattern 13
  std::array<BYTE, kRWPlotSize> pc;
  TranslateMacPlot(pc, bars, kRW410);
  CheckFields(pc.data(), bars.data(),
              {{150 + 1, 154 + 2, Conv::Word}, {150 + 3, 154 + 4, Conv::Word},
               {150 + 18, 154 + 20, Conv::Word}, {150 + 20, 154 + 22, Conv::Byte},
               {150 + 21, 154 + 24, Conv::Word}, {150 + 42, 154 + 46, Conv::Byte},
               {150 + 43, 154 + 48, Conv::Word}, {150 + 43 + 35, 154 + 48 + 36, Conv::Word}},
              "bars");
  // One Macintosh pattern code becomes two PC words, the density at +3 and the pattern at +5 of
  // the fill.
  EXPECT_EQ(Le(pc.data(), 150 + 20 + 3), 4) << "density of pattern 13";
  EXPECT_EQ(Le(pc.data(), 150 + 20 + 5), 2);
  EXPECT_EQ(pc[150 + 20 + 21], 0) << "the fill's title ends at 21";
  // Kind 6: line style, symbol and two error settings.
  auto lines = MacPlot(6);
  TranslateMacPlot(pc, lines, kRW410);
  // The symbol block keeps the inner offsets it has in kind 2, its kind at +3 from +4 and its size
  // at +20 from +22, but starts at 25 from 26. The two error settings lie 40 bytes apart on the PC
  // side and 42 on the Macintosh side.
  CheckFields(pc.data(), lines.data(),
              {{150 + 5, 154 + 5, Conv::Byte}, {150 + 6, 154 + 6, Conv::Word},
               {150 + 6 + 17, 154 + 6 + 18, Conv::Word}, {150 + 25 + 3, 154 + 26 + 4, Conv::Word},
               {150 + 25 + 20, 154 + 26 + 22, Conv::Length}, {150 + 49, 154 + 56, Conv::Word},
               {150 + 89, 154 + 98, Conv::Word}},
              "lines");
  // Any other kind: the block stays cleared.
  auto other = MacPlot(4);
  TranslateMacPlot(pc, other, kRW410);
  // The block covers 129 bytes, 150 to 278, and pc still held the lines plot, so the zeros come
  // from this call. The shared blocks begin right behind it at 279.
  for (size_t i = 150; i < 279; ++i) ASSERT_EQ(pc[i], 0) << "byte " << i;
  CheckFields(pc.data(), other.data(),
              {{279 + 19, 294 + 20, Conv::Word}, {279 + 57, 294 + 60, Conv::Word},
               {375 + 1, 396 + 2, Conv::Word}, {375 + 11, 396 + 14, Conv::Word},
               {375 + 13, 396 + 16, Conv::Colour}, {375 + 24, 396 + 28, Conv::Word},
               {427 + 1, 456 + 2, Conv::Word}, {427 + 3, 456 + 4, Conv::Colour},
               {427 + 14, 456 + 16, Conv::Word}},
              "shared blocks");
  // This zero and the next lie directly before a checked field, at 375 + 24 and 427 + 14.
  EXPECT_EQ(pc[375 + 23], 0);
  EXPECT_EQ(pc[427 + 13], 0);
}

TEST_F(RecordsTest, OldPagesGraphsAndDrawings) {
  auto page = Distinct<kRWPageSize>();
  // The old-version translations work in place, so the result has to be compared with a copy taken
  // beforehand.
  const auto before = page;
  TranslateOldPage(kRW410, page);
  EXPECT_EQ(std::memcmp(page.data(), before.data(), 4), 0);
  for (size_t i = 4; i < kRWPageSize; ++i) EXPECT_EQ(page[i], 0) << i;
  auto later = before;
  TranslateOldPage(kRW411, later);
  EXPECT_EQ(later, before) << "RW411 pages stay";

  auto graph = Distinct<kRWGraphSize>();
  // Word 40 is the kind of the graph, and 1 would make it a pie.
  PutLe(graph.data(), 40, 0);
  TranslateOldGraph(kRW410, graph);
  EXPECT_EQ(graph[44], 0);
  EXPECT_EQ(Le(graph.data(), 46), 0);
  for (size_t f = 51; f <= 54; ++f) EXPECT_EQ(graph[f], 0) << "axis line flag " << f;
  // Four line records of 4 bytes, a style, a colour and a width word, start as 1, 1 and 1. Their
  // flags at 51 to 54 are 0 until TranslateOldAxis places an axis.
  for (size_t b : {56, 60, 64, 68}) {
    EXPECT_EQ(graph[b], 1);
    EXPECT_EQ(graph[b + 1], 1);
    EXPECT_EQ(Le(graph.data(), b + 2), 1);
  }
  EXPECT_EQ(Le(graph.data(), 74), 0) << "background colour 0";
  EXPECT_EQ(graph[76], 1) << "and clear";
  EXPECT_EQ(graph[200], 0) << "the rest cleared";
  EXPECT_EQ(graph[24], Distinct<kRWGraphSize>()[24]) << "RW410 names keep byte 24";
  auto rw400 = Distinct<kRWGraphSize>();
  TranslateOldGraph(kRW400, rw400);
  EXPECT_EQ(rw400[24], 0);

  auto line = Distinct<kRWDrawingSize>();
  PutLe(line.data(), 0, 1);
  TranslateOldDrawing(kRW400, line);
  // These words and the real at 24 held nonzero bytes, which an RW400 line must not carry over as
  // values.
  for (size_t w : {16, 20, 32}) EXPECT_EQ(Le(line.data(), w), 0) << w;
  EXPECT_EQ(PcDouble(line.data(), 24), 0.0);
}

// An old axis of the kind whose first line part applies.
std::array<BYTE, kRWAxisSize> OldAxis(BYTE kind, bool applies) {
  std::array<BYTE, kRWAxisSize> a{};
  a[25] = kind;
  a[26] = 3;  // style code
  PutLe(a.data(), 60, 1);
  PutLe(a.data(), 34, 7);  // width
  PutLe(a.data(), 64, 5);  // colour
  // The word at 200 switches the first line part on. The fields left at zero keep the second part
  // off, which the flag at 53 shows later.
  PutLe(a.data(), 200, applies ? 4 : 0);
  return a;
}

TEST_F(RecordsTest, AxesPlaceThemselvesOnTheirGraph) {
  std::array<BYTE, kRWGraphSize> graph{};
  auto x = OldAxis(0, true), y = OldAxis(1, true), extra = OldAxis(0, true);
  // The calls share one graph and their order counts, because axes are numbered as they come. The
  // third is another x axis, and its number must not replace the 0 in word 46.
  TranslateOldAxis(kRW410, x, graph);
  TranslateOldAxis(kRW410, y, graph);
  TranslateOldAxis(kRW410, extra, graph);
  EXPECT_EQ(Le(graph.data(), 46), 0) << "the x axis is the first";
  EXPECT_EQ(Le(graph.data(), 48), 1) << "the y axis the second";
  EXPECT_EQ(graph[44], 1) << "frame";
  EXPECT_EQ(graph[51], 1);
  EXPECT_EQ(graph[56], 2) << "style code - 1";
  EXPECT_EQ(graph[57], 5);
  EXPECT_EQ(Le(graph.data(), 58), 7);
  EXPECT_EQ(graph[52], 1);
  EXPECT_EQ(graph[53], 0) << "the second part did not apply";
  // A fresh graph starts afresh: its first axis is number 0 again.
  std::array<BYTE, kRWGraphSize> fresh{};
  auto y2 = OldAxis(1, true);
  TranslateOldAxis(kRW410, y2, fresh);
  // 0 is also what the empty graph held, so the flag at 52 is the proof that the y axis was
  // placed.
  EXPECT_EQ(Le(fresh.data(), 48), 0);
  EXPECT_EQ(fresh[52], 1);
  EXPECT_EQ(fresh[44], 1);
  EXPECT_EQ(fresh[51], 0) << "no x axis placed";
  // The axis's own fields.
  auto a = Distinct<kRWAxisSize>();
  a[25] = 1;
  std::array<BYTE, kRWGraphSize> pie{};
  PutLe(pie.data(), 40, 1);
  const auto pieBefore = pie;
  const auto before = a;
  // The pie graph stops the placement, yet the axis itself is rebuilt: the words at 44 and 76 move
  // up by 2, and word 76 is cleared.
  TranslateOldAxis(kRW411, a, pie);
  EXPECT_EQ(Le(a.data(), 46), Le(before.data(), 44));
  EXPECT_EQ(Le(a.data(), 76), 0);
  EXPECT_EQ(Le(a.data(), 78), Le(before.data(), 76)) << "a nonzero kind takes the old 76";
  EXPECT_EQ(a[300] | a[301] | a[302], 0);
  EXPECT_EQ(pie, pieBefore) << "no placement on a pie graph";
}

TEST_F(RecordsTest, OldPlotsAreRebuiltInTheCurrentLayout) {
  std::array<BYTE, kRWGraphSize> graph{};
  struct Case {
    const char* what;
    WORD symbolKind;
    BYTE block0;
    WORD want;
  } cases[] = {{"kind 6, byte 0 set, symbol kind 2: kind 1", 2, 1, 1},
               {"kind 6, byte 0 clear: kept", 2, 0, 2},
               {"kind 6, symbol kind 3 without error bars: kept", 3, 1, 3}};
  for (const Case& c : cases) {
    std::array<BYTE, kRWPlotSize> plot{};
    PutLe(plot.data(), 25, 6);
    plot[150] = c.block0;
    PutLe(plot.data(), 150 + 25 + 3, c.symbolKind);
    PutLe(plot.data(), 495, 0x1234);
    TranslateOldPlot(kRW410, plot, graph);
    EXPECT_EQ(Le(plot.data(), 150 + 25 + 3), c.want) << c.what;
    // In a kind 6 plot the trailing word lands twice: at 150 + 23, directly before the symbol
    // block, and at 150 + 25 + 24, the place inside that block where a kind 2 plot gets its new
    // word of 1.
    EXPECT_EQ(Le(plot.data(), 173), 0x1234) << c.what;
    EXPECT_EQ(Le(plot.data(), 199), 0x1234) << c.what;
  }
  std::array<BYTE, kRWPlotSize> two{};
  PutLe(two.data(), 25, 2);
  PutLe(two.data(), 150 + 63 + 3, 2);
  two[150 + 87] = 9;
  PutLe(two.data(), 279 + 19, 0x55);
  TranslateOldPlot(kRW410, two, graph);
  EXPECT_EQ(Le(two.data(), 150 + 65 + 3), 2) << "kind 2 keeps its symbol kind";
  EXPECT_EQ(two[150 + 91], 9);
  EXPECT_EQ(Le(two.data(), 281 + 19), 0x55) << "the error and part block moves by 2";
  // A pie graph's plot.
  std::array<BYTE, kRWGraphSize> pieGraph{};
  PutLe(pieGraph.data(), 40, 1);
  auto pie = Distinct<kRWPlotSize>();
  pie[88] = 2;  // label by title
  // Fields change their order as they move, 46 going to 29 and 30 to 31, so reading the sources
  // from the rebuilt record would give wrong values.
  const auto old = pie;
  TranslateOldPlot(kRW410, pie, pieGraph);
  EXPECT_EQ(Le(pie.data(), 25), Le(old.data(), 26));
  EXPECT_EQ(Le(pie.data(), 29), Le(old.data(), 46));
  EXPECT_EQ(std::memcmp(pie.data() + 31, old.data() + 30, 14), 0);
  EXPECT_EQ(pie[45], 0);
  EXPECT_EQ(Le(pie.data(), 85), Le(old.data(), 116)) << "the fill's new word";
  EXPECT_EQ(pie[87], 2);
  EXPECT_EQ(std::memcmp(pie.data() + 89, old.data() + 90, 14), 0);
  EXPECT_EQ(Le(pie.data(), 111), Le(old.data(), 114));
  EXPECT_EQ(pie[113], 0) << "113 bytes";
  // Later versions are left alone.
  auto later = Distinct<kRWPlotSize>();
  const auto same = later;
  TranslateOldPlot(4, later, graph);
  EXPECT_EQ(later, same);
}

}  // namespace
