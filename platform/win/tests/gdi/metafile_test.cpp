// Record layouts checked here are the documented Windows metafile ones: each
// record is {size in words as a DWORD, function, parameters}; fixed-size
// records store the call's arguments last to first (so Rectangle(l, t, r, b)
// is b, r, t, l), colours and raster operations as a DWORD low word first.
// TextOut is count, string (padded to a word), y, x; ExtTextOut is y, x,
// count, options, the rectangle as left, top, right, bottom when ETO_OPAQUE
// or ETO_CLIPPED is set, the string, then the advances; Polyline and Polygon
// are count then x, y pairs; FillRgn is region then brush; palettes are
// start (0x300 on create), count, then red, green, blue, flags bytes.
#include "gdi/metafile_reader.h"
#include "gdi/metafile_writer.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace w16::gdi;

// The two halves of kPatCopy in the order a record stores them, low word first.
constexpr WORD kPatCopyLo = 0x0021, kPatCopyHi = 0x00F0;  // PATCOPY
constexpr DWORD kPatCopy = 0x00F00021;
constexpr DWORD kSrcCopy = 0x00CC0020;
// Mode, style and ROP2 values as the records carry them.
constexpr int kTransparent = 1, kOpaque = 2, kXorPen = 7, kWinding = 2, kColorOnColor = 3;
constexpr WORD kPenDash = 1, kPenDot = 2, kHatchCross = 4;

// Joins bytes into words with the low byte first, as they lie in a metafile. A lone last byte is
// dropped, so evenness has to be checked separately.
std::vector<WORD> WordsOf(std::span<const uint8_t> b) {
  std::vector<WORD> w;
  for (size_t i = 0; i + 1 < b.size(); i += 2) w.push_back(WORD(b[i] | (b[i + 1] << 8)));
  return w;
}

// The words of the records written so far, header left out.
std::vector<WORD> Records(const MetafileWriter& w) {
  // Must be called before Finish, which hands the bytes over and leaves the writer empty.
  return WordsOf(w.Bytes().subspan(kMetaHeaderBytes));
}

// The casts keep a char above 127 from being sign-extended into the other byte. Chars('a', 'b') is
// 0x6261.
WORD Chars(char a, char b) { return WORD(uint8_t(a) | (uint8_t(b) << 8)); }

// A 2x1 24-bit DIB: 40-byte header, no table, one 8-byte row.
struct TinyDib {
  // Two pixels take 6 bytes and the row is padded to a multiple of 4, hence 8. With the 40-byte
  // header the packed DIB is 48 bytes, or 24 words.
  std::vector<uint8_t> info = std::vector<uint8_t>(40, 0);
  std::vector<uint8_t> bits = {1, 2, 3, 4, 5, 6, 0, 0};
  TinyDib() {
    info[0] = 40;
    info[4] = 2;   // width
    info[8] = 1;   // height
    info[12] = 1;  // planes
    info[14] = 24;
  }
  MetaDib Dib() const { return {info, bits}; }
  // The header and the bits joined without a gap, which is how they follow a record's parameters.
  // The writer is given them as two separate pieces.
  std::vector<WORD> Words() const {
    std::vector<uint8_t> all(info);
    all.insert(all.end(), bits.begin(), bits.end());
    return WordsOf(all);
  }
};

// Takes a by value, so the caller's list is left as it was and can be used for several cases.
std::vector<WORD> Concat(std::vector<WORD> a, const std::vector<WORD>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A record as words: size (two words), function, parameters.
std::vector<WORD> Rec(WORD function, std::vector<WORD> params) {
  // The 3 counts the two size words and the function, so a record without parameters has size 3.
  DWORD size = DWORD(3 + params.size());
  std::vector<WORD> r = {WORD(size & 0xFFFF), WORD(size >> 16), function};
  r.insert(r.end(), params.begin(), params.end());
  return r;
}

TEST(MetafileWriterTest, RecordsAreLaidOutAsDocumented) {
  const RECT rect{1, 2, 3, 4};
  const POINT pts[] = {{1, 2}, {3, -4}};
  const PALETTEENTRY entry{1, 2, 3, PC_RESERVED};
  const int dx[] = {10, 11, 12};
  // One writer call and the exact words it must produce. Negative values appear in two's
  // complement, so a y of -20 is 0xFFEC, and values beyond 16 bits saturate, so an extent of
  // 40000, -40000 is stored as 0x8000, 0x7FFF, y first. The colour 0x02000001 in FloodFill keeps
  // its high byte as 0x0200, since it tells what kind of colour reference it is.
  struct Case {
    const char* what;
    std::function<void(MetafileWriter&)> call;
    std::vector<WORD> record;
  } cases[] = {
      {"SetBkColor", [](auto& w) { w.SetBkColor(0x00112233); },
       Rec(META_SETBKCOLOR, {0x2233, 0x0011})},
      {"SetTextColor", [](auto& w) { w.SetTextColor(0x00445566); },
       Rec(META_SETTEXTCOLOR, {0x5566, 0x0044})},
      {"SetBkMode", [](auto& w) { w.SetBkMode(kTransparent); }, Rec(META_SETBKMODE, {1})},
      {"SetMapMode", [](auto& w) { w.SetMapMode(MM_ANISOTROPIC); }, Rec(META_SETMAPMODE, {8})},
      {"SetROP2", [](auto& w) { w.SetROP2(kXorPen); }, Rec(META_SETROP2, {7})},
      {"SetPolyFillMode", [](auto& w) { w.SetPolyFillMode(kWinding); },
       Rec(META_SETPOLYFILLMODE, {2})},
      {"SetStretchBltMode", [](auto& w) { w.SetStretchBltMode(kColorOnColor); },
       Rec(META_SETSTRETCHBLTMODE, {3})},
      {"SetTextAlign", [](auto& w) { w.SetTextAlign(TA_BASELINE | TA_CENTER); },
       Rec(META_SETTEXTALIGN, {30})},
      {"SetWindowOrg", [](auto& w) { w.SetWindowOrg(10, -20); },
       Rec(META_SETWINDOWORG, {0xFFEC, 10})},
      {"SetWindowExt saturates", [](auto& w) { w.SetWindowExt(40000, -40000); },
       Rec(META_SETWINDOWEXT, {0x8000, 0x7FFF})},
      {"SetViewportOrg", [](auto& w) { w.SetViewportOrg(3, 4); }, Rec(META_SETVIEWPORTORG, {4, 3})},
      {"SetViewportExt", [](auto& w) { w.SetViewportExt(850, -1100); },
       Rec(META_SETVIEWPORTEXT, {WORD(-1100), 850})},
      {"OffsetWindowOrg", [](auto& w) { w.OffsetWindowOrg(-1, 2); },
       Rec(META_OFFSETWINDOWORG, {2, 0xFFFF})},
      {"SaveDC", [](auto& w) { w.SaveDC(); }, Rec(META_SAVEDC, {})},
      {"RestoreDC", [](auto& w) { w.RestoreDC(-1); }, Rec(META_RESTOREDC, {0xFFFF})},
      {"IntersectClipRect", [](auto& w) { w.IntersectClipRect(1, 2, 3, 4); },
       Rec(META_INTERSECTCLIPRECT, {4, 3, 2, 1})},
      {"ExcludeClipRect", [](auto& w) { w.ExcludeClipRect(5, 6, 7, 8); },
       Rec(META_EXCLUDECLIPRECT, {8, 7, 6, 5})},
      {"SelectClipRgn", [](auto& w) { w.SelectClipRegion(2); }, Rec(META_SELECTCLIPREGION, {2})},
      {"SelectClipRgn NULL", [](auto& w) { w.ClearClipRegion(); }, Rec(META_SELECTCLIPREGION, {})},
      {"MoveTo", [](auto& w) { w.MoveTo(5, 6); }, Rec(META_MOVETO, {6, 5})},
      {"LineTo", [](auto& w) { w.LineTo(-7, 70000); }, Rec(META_LINETO, {0x7FFF, WORD(-7)})},
      {"Polyline", [&](auto& w) { w.Polyline(pts); }, Rec(META_POLYLINE, {2, 1, 2, 3, WORD(-4)})},
      {"Polygon", [&](auto& w) { w.Polygon(pts); }, Rec(META_POLYGON, {2, 1, 2, 3, WORD(-4)})},
      {"Rectangle", [](auto& w) { w.Rectangle(1, 2, 3, 4); }, Rec(META_RECTANGLE, {4, 3, 2, 1})},
      {"Ellipse", [](auto& w) { w.Ellipse(-1, -2, 3, 4); },
       Rec(META_ELLIPSE, {4, 3, WORD(-2), WORD(-1)})},
      {"Arc", [](auto& w) { w.Arc(1, 2, 3, 4, 5, 6, 7, 8); },
       Rec(META_ARC, {8, 7, 6, 5, 4, 3, 2, 1})},
      {"Pie", [](auto& w) { w.Pie(1, 2, 3, 4, 5, 6, 7, 8); },
       Rec(META_PIE, {8, 7, 6, 5, 4, 3, 2, 1})},
      {"SetPixel", [](auto& w) { w.SetPixel(3, 4, 0x00FF00FE); },
       Rec(META_SETPIXEL, {0x00FE, 0x00FF, 4, 3})},
      {"FloodFill", [](auto& w) { w.FloodFill(3, 4, 0x02000001); },
       Rec(META_FLOODFILL, {0x0001, 0x0200, 4, 3})},
      {"PatBlt", [](auto& w) { w.PatBlt(1, 2, 3, 4, kPatCopy); },
       Rec(META_PATBLT, {kPatCopyLo, kPatCopyHi, 4, 3, 2, 1})},
      {"TextOut odd length", [](auto& w) { w.TextOut(7, 8, "abc"); },
       Rec(META_TEXTOUT, {3, Chars('a', 'b'), Chars('c', 0), 8, 7})},
      {"TextOut even length", [](auto& w) { w.TextOut(7, 8, "ab"); },
       Rec(META_TEXTOUT, {2, Chars('a', 'b'), 8, 7})},
      {"ExtTextOut with rectangle and advances",
       [&](auto& w) { w.ExtTextOut(7, 8, ETO_OPAQUE | ETO_CLIPPED, &rect, "abc", dx); },
       Rec(META_EXTTEXTOUT, {8, 7, 3, 6, 1, 2, 3, 4, Chars('a', 'b'), Chars('c', 0), 10, 11, 12})},
      {"ExtTextOut plain", [](auto& w) { w.ExtTextOut(7, 8, 0, nullptr, "ab", {}); },
       Rec(META_EXTTEXTOUT, {8, 7, 2, 0, Chars('a', 'b')})},
      {"ExtTextOut opaque without a rectangle drops the option",
       [](auto& w) { w.ExtTextOut(7, 8, ETO_OPAQUE, nullptr, "ab", {}); },
       Rec(META_EXTTEXTOUT, {8, 7, 2, 0, Chars('a', 'b')})},
      {"FillRgn", [](auto& w) { w.FillRegion(1, 2); }, Rec(META_FILLREGION, {1, 2})},
      {"PaintRgn", [](auto& w) { w.PaintRegion(3); }, Rec(META_PAINTREGION, {3})},
      {"SelectObject", [](auto& w) { w.SelectObject(4); }, Rec(META_SELECTOBJECT, {4})},
      {"SelectPalette", [](auto& w) { w.SelectPalette(1); }, Rec(META_SELECTPALETTE, {1})},
      {"RealizePalette", [](auto& w) { w.RealizePalette(); }, Rec(META_REALIZEPALETTE, {})},
      {"SetPaletteEntries",
       [&](auto& w) {
         // Starts at entry 2 with one entry. Red 1 and green 2 make 0x0201, blue 3 and the flag 1
         // make 0x0103.
         w.SetPalEntries(2, {&entry, 1});
       },
       Rec(META_SETPALENTRIES, {2, 1, 0x0201, 0x0103})},
  };
  for (const auto& c : cases) {
    // A fresh writer for each case, so Records returns that one record and nothing else.
    MetafileWriter w;
    c.call(w);
    EXPECT_EQ(Records(w), c.record) << c.what;
  }
}

TEST(MetafileWriterTest, DibRecordsCarryThePackedDibAfterTheirParameters) {
  TinyDib dib;
  // The DIB follows the parameters, which are again last argument first. StretchDIBits adds a
  // usage word after the raster operation, and SetDIBitsToDevice starts with usage, scan count and
  // first scan. A brush made from a bitmap writes usage 0 even when DIB_PAL_COLORS is passed in.
  struct Case {
    const char* what;
    std::function<void(MetafileWriter&)> call;
    std::vector<WORD> record;
  } cases[] = {
      {"BitBlt", [&](auto& w) { w.DibBitBlt(1, 2, 3, 4, 5, 6, kSrcCopy, dib.Dib()); },
       Rec(META_DIBBITBLT, Concat({0x0020, 0x00CC, 6, 5, 4, 3, 2, 1}, dib.Words()))},
      {"StretchBlt", [&](auto& w) { w.DibStretchBlt(1, 2, 3, 4, 5, 6, 7, 8, kSrcCopy, dib.Dib()); },
       Rec(META_DIBSTRETCHBLT, Concat({0x0020, 0x00CC, 8, 7, 6, 5, 4, 3, 2, 1}, dib.Words()))},
      {"StretchDIBits",
       [&](auto& w) { w.StretchDib(1, 2, 3, 4, 5, 6, 7, 8, DIB_PAL_COLORS, kSrcCopy, dib.Dib()); },
       Rec(META_STRETCHDIB, Concat({0x0020, 0x00CC, 1, 8, 7, 6, 5, 4, 3, 2, 1}, dib.Words()))},
      {"SetDIBitsToDevice",
       [&](auto& w) { w.SetDibToDevice(1, 2, 3, 4, 5, 6, 0, 1, DIB_RGB_COLORS, dib.Dib()); },
       Rec(META_SETDIBTODEV, Concat({0, 1, 0, 6, 5, 4, 3, 2, 1}, dib.Words()))},
      {"DIB pattern brush",
       [&](auto& w) { w.CreatePatternBrush(kMetaBrushDibPattern, DIB_PAL_COLORS, dib.Dib()); },
       Rec(META_DIBCREATEPATTERNBRUSH, Concat({5, 1}, dib.Words()))},
      {"bitmap pattern brush is RGB",
       [&](auto& w) { w.CreatePatternBrush(kMetaBrushPattern, DIB_PAL_COLORS, dib.Dib()); },
       Rec(META_DIBCREATEPATTERNBRUSH, Concat({3, 0}, dib.Words()))},
  };
  for (const auto& c : cases) {
    MetafileWriter w;
    c.call(w);
    EXPECT_EQ(Records(w), c.record) << c.what;
  }

  // An odd-sized DIB is padded to a whole word and counted in the size.
  MetafileWriter w;
  std::vector<uint8_t> odd(dib.bits.begin(), dib.bits.end() - 1);
  w.DibBitBlt(0, 0, 1, 1, 0, 0, kSrcCopy, {dib.info, odd});
  auto words = Records(w);
  // 40 + 7 = 47 bytes are rounded up to 24 words, so the record is 3 + 8 + 24 = 35 words.
  EXPECT_EQ(words[0], 3 + 8 + (40 + 7 + 1) / 2);
  EXPECT_EQ(w.Bytes().size() % 2, 0u);
}

TEST(MetafileWriterTest, ObjectRecordsHoldTheLogicalDescriptions) {
  MetafileWriter w;
  // The create calls return the slot taken, 0 in a new writer. The width is stored as a point
  // whose y is 0, which is why a zero follows the 3.
  EXPECT_EQ(w.CreatePenIndirect({kPenDash, 3, 0x00123456}), 0);
  EXPECT_EQ(Records(w), Rec(META_CREATEPENINDIRECT, {1, 3, 0, 0x3456, 0x0012}));

  MetafileWriter b;
  EXPECT_EQ(b.CreateBrushIndirect({2, 0x00ABCDEF, kHatchCross}), 0);
  EXPECT_EQ(Records(b), Rec(META_CREATEBRUSHINDIRECT, {2, 0xCDEF, 0x00AB, 4}));

  MetafileWriter p;
  // Each entry becomes two words: red 10 and green 20 give 0x140A, blue 60 and flag 4 give 0x043C.
  const PALETTEENTRY entries[] = {{10, 20, 30, 0}, {40, 50, 60, PC_NOCOLLAPSE}};
  EXPECT_EQ(p.CreatePalette(entries), 0);
  EXPECT_EQ(Records(p), Rec(META_CREATEPALETTE, {0x0300, 2, 0x140A, 0x001E, 0x3228, 0x043C}));

  // The font is the whole LOGFONT: five shorts, eight bytes, a 32-byte face
  // that always ends in a NUL.
  LOGFONT lf{};
  lf.lfHeight = -13;
  lf.lfWidth = 0;
  lf.lfEscapement = 900;
  lf.lfOrientation = 900;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  lf.lfUnderline = 0;
  lf.lfStrikeOut = 1;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = PROOF_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  // Fills the whole face with letters so that the NUL expected in the last byte must come from the
  // writer.
  std::memset(lf.lfFaceName, 'x', sizeof lf.lfFaceName);  // no NUL at all
  std::memcpy(lf.lfFaceName, "Arial", 5);
  MetafileWriter f;
  EXPECT_EQ(f.CreateFontIndirect(lf), 0);
  auto words = Records(f);
  // 3 words of record head, 5 shorts, 8 bytes in 4 words and the 32-byte face in 16 words.
  ASSERT_EQ(words.size(), 28u);
  // The byte fields pair up low byte first: italic and underline give 0x0001, strikeout and
  // character set 0x0001, the two precisions 0x0004, and quality with pitch and family 0x2202.
  EXPECT_EQ(std::vector<WORD>(words.begin(), words.begin() + 12),
            (std::vector<WORD>{28, 0, META_CREATEFONTINDIRECT, WORD(-13), 0, 900, 900, 700, 0x0001,
                               0x0001, 0x0004, 0x2202}));
  // The face starts after the 12 words checked above, 24 bytes into the record.
  auto face = f.Bytes().subspan(kMetaHeaderBytes + 24, 32);
  EXPECT_EQ(face[31], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(face.data()), 5), "Arial");
}

TEST(MetafileWriterTest, RegionRecordHasOneScanPerBand) {
  // Two bands: y 0..5 with two spans, y 5..8 with one.
  const RECT rects[] = {{0, 0, 10, 5}, {20, 0, 30, 5}, {0, 5, 30, 8}};
  MetafileWriter w;
  EXPECT_EQ(w.CreateRegion(rects), 0);
  // The fifth word is the region's size in bytes: a 22-byte header, 16 bytes for the first band
  // and 12 for the second. Then come the number of bands, the most x values in one band, here 4,
  // and the bounding box 0, 0, 30, 8.
  std::vector<WORD> header = {0, 6, 0, 0, 22 + 16 + 12, 2, 4, 0, 0, 30, 8};
  // Each scan is its count of x values, top, bottom, the left and right of each span, and the
  // count once more. The rectangles of one band share a single scan.
  std::vector<WORD> scans = {4, 0, 5, 0, 10, 20, 30, 4, 2, 5, 8, 0, 30, 2};
  EXPECT_EQ(Records(w), Rec(META_CREATEREGION, Concat(header, scans)));

  MetafileWriter empty;
  // An empty region is still an object: it takes a slot and is written as a header with no scans.
  EXPECT_EQ(empty.CreateRegion({}), 0);
  EXPECT_EQ(Records(empty), Rec(META_CREATEREGION, {0, 6, 0, 0, 22, 0, 0, 0, 0, 0, 0}));
}

TEST(MetafileWriterTest, ObjectsTakeTheLowestFreeSlotAndDeleteFreesIt) {
  MetafileWriter w;
  EXPECT_EQ(w.CreatePenIndirect({}), 0);
  EXPECT_EQ(w.CreateBrushIndirect({}), 1);
  EXPECT_EQ(w.CreatePenIndirect({}), 2);
  // Marks the end of the bytes so far, so that the next check sees the delete record alone.
  size_t before = w.Bytes().size();
  w.DeleteObject(1);
  EXPECT_EQ(WordsOf(w.Bytes().subspan(before)), Rec(META_DELETEOBJECT, {1}));
  EXPECT_FALSE(w.SlotInUse(1));
  EXPECT_TRUE(w.SlotInUse(2));

  // A freed slot is reused before the table grows.
  const PALETTEENTRY e{1, 2, 3, 0};
  // Slot 1 is the one freed above, so it goes to the palette although slot 2 is still in use. With
  // 0 to 2 full again, the region then opens slot 3.
  EXPECT_EQ(w.CreatePalette({&e, 1}), 1);
  EXPECT_EQ(w.CreateRegion({}), 3);

  // Deleting a slot that holds nothing writes nothing.
  w.DeleteObject(0);
  before = w.Bytes().size();
  w.DeleteObject(0);
  // Slot 0 is already free and slot 40 was never handed out; both must leave the bytes untouched.
  w.DeleteObject(40);
  EXPECT_EQ(w.Bytes().size(), before);

  // The header counts the most slots ever in use, not those left.
  auto bytes = w.Finish();
  // Byte 10 of the header holds the object count. Four slots were in use at once before slot 0 was
  // deleted.
  EXPECT_EQ(MetaWordAt(bytes.data() + 10), 4);
}

TEST(MetafileWriterTest, FullObjectTableRefusesCreates) {
  MetafileWriter w;
  // Fills slots 0 to 0xFFFE, which brings the count to 0xFFFF, the largest value the header's word
  // can hold.
  for (int i = 0; i < 0xFFFF; ++i) ASSERT_EQ(w.CreatePenIndirect({}), i);
  size_t before = w.Bytes().size();
  EXPECT_EQ(w.CreateBrushIndirect({}), MetafileWriter::kNoSlot);
  EXPECT_EQ(w.CreateRegion({}), MetafileWriter::kNoSlot);
  // A refused create must not leave a record behind, or a player would count an object that has no
  // slot.
  EXPECT_EQ(w.Bytes().size(), before);
  // Freed in the order 700, 100 but handed out as 100, 700, so the choice goes by slot number and
  // not by which was freed last.
  w.DeleteObject(700);
  w.DeleteObject(100);
  EXPECT_EQ(w.CreateBrushIndirect({}), 100);
  EXPECT_EQ(w.CreateBrushIndirect({}), 700);
  auto bytes = w.Finish();
  EXPECT_EQ(MetaWordAt(bytes.data() + 10), 0xFFFF);
  // The reader has to accept a table of the full size too, including the deletes and the reuse.
  EXPECT_TRUE(MetafileReader::Open(bytes));
}

TEST(MetafileWriterTest, FinishWritesTheHeaderAndEofAndStartsAfresh) {
  MetafileWriter w;
  w.SetBkMode(kOpaque);           // 4 words
  w.Arc(0, 0, 1, 1, 0, 0, 1, 1);  // 11 words, the largest
  w.CreatePenIndirect({});
  auto bytes = w.Finish();
  // The records are 4 + 11 + 8 words and the EOF record 3, so with the 18-byte header the file is
  // 70 bytes.
  ASSERT_EQ(bytes.size(), size_t(18 + 2 * (4 + 11 + 8 + 3)));
  // In order: type, header words, version, the size in words as low and high halves (35 and 0),
  // one object, the largest record as a DWORD, here Arc's 11 words, and an unused word.
  EXPECT_EQ(WordsOf(std::span(bytes).first(18)),
            (std::vector<WORD>{1, 9, 0x300, WORD(bytes.size() / 2), 0, 1, 11, 0, 0}));
  EXPECT_EQ(WordsOf(std::span(bytes).last(6)), Rec(META_EOF, {}));

  // The writer is empty again: the next metafile starts at slot 0.
  EXPECT_EQ(w.CreatePenIndirect({}), 0);
  auto second = w.Finish();
  // A header, one pen of 8 words and EOF: nothing of the first metafile may remain, neither its
  // records nor its used slot.
  EXPECT_EQ(second.size(), size_t(18 + 2 * (8 + 3)));
}

TEST(MetafileWriterTest, OverlongCountsAreRefusedOrCut) {
  MetafileWriter w;
  // One point more than a signed 16-bit count can express. Such a polyline or polygon is refused
  // whole, and the byte count below shows that nothing was written.
  std::vector<POINT> many(32768, POINT{1, 1});
  EXPECT_FALSE(w.Polyline(many));
  EXPECT_FALSE(w.Polygon(many));
  EXPECT_EQ(w.Bytes().size(), kMetaHeaderBytes);
  EXPECT_TRUE(w.Polyline(std::span(many).first(32767)));

  MetafileWriter t;
  std::string text(40000, 'a');
  t.TextOut(0, 0, text);
  // Word 3 is the first parameter, after the two size words and the function; for TextOut it is
  // the character count. Text that is too long is cut to 32767 characters instead of being
  // refused.
  EXPECT_EQ(Records(t)[3], 32767);
}

// Builds a metafile from records given as words, with a header of our own.
std::vector<uint8_t> Build(const std::vector<std::vector<WORD>>& records, WORD objects = 4,
                           WORD type = 1, WORD version = 0x300) {
  // Words 3 and 4 stand for the size and are filled in below, once the records have been added.
  // With the default of 4 objects, slots 0 to 3 are valid and 4 is the first one outside the
  // table. The largest-record field stays 0, which the reader accepts.
  std::vector<WORD> words = {type, 9, version, 0, 0, objects, 0, 0, 0};
  for (const auto& r : records) words.insert(words.end(), r.begin(), r.end());
  DWORD size = DWORD(words.size());
  words[3] = WORD(size & 0xFFFF);
  words[4] = WORD(size >> 16);
  std::vector<uint8_t> b;
  for (WORD w : words) {
    b.push_back(uint8_t(w & 0xFF));
    b.push_back(uint8_t(w >> 8));
  }
  return b;
}

std::vector<MetaRecord> ReadAll(std::span<const uint8_t> bytes) {
  auto reader = MetafileReader::Open(bytes);
  EXPECT_TRUE(reader);
  std::vector<MetaRecord> out;
  // A failed Open has already been reported above; returning here keeps the test from
  // dereferencing an empty reader.
  if (!reader) return out;
  MetaCursor c = reader->Records();
  MetaRecord r;
  while (c.Next(r)) out.push_back(r);
  // Reaching the end and stopping at an error both make Next return false, so the error code has
  // to be checked to tell them apart.
  EXPECT_EQ(c.Error().code, MetaError::kNone);
  return out;
}

TEST(MetafileReaderTest, RoundTripDecodesWhatWasWritten) {
  TinyDib dib;
  const RECT rect{1, 2, 3, 4};
  const POINT pts[] = {{1, 2}, {3, -4}, {5, 6}};
  const int dx[] = {7, 8};
  const PALETTEENTRY entries[] = {{10, 20, 30, 0}, {40, 50, 60, PC_EXPLICIT}};
  LOGFONT lf{};
  lf.lfHeight = -16;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  lf.lfPitchAndFamily = FF_ROMAN;
  std::strcpy(lf.lfFaceName, "Times New Roman");
  const RECT region[] = {{0, 0, 10, 5}, {20, 0, 30, 5}, {0, 5, 30, 8}};

  MetafileWriter w;
  w.SetTextColor(0x00010203);
  w.SetMapMode(MM_ANISOTROPIC);
  w.SetWindowExt(8500, -11000);
  w.SaveDC();
  // The slots returned by the writer are kept, to be compared later with the ones the reader works
  // out.
  WORD pen = w.CreatePenIndirect({kPenDot, 1, 0x00808080});
  w.SelectObject(pen);
  WORD font = w.CreateFontIndirect(lf);
  w.SelectObject(font);
  w.Arc(1, 2, 3, 4, 5, 6, 7, 8);
  w.Polygon(pts);
  w.ExtTextOut(9, 10, ETO_CLIPPED, &rect, "hi", dx);
  w.TextOut(-1, -2, "odd");
  WORD rgn = w.CreateRegion(region);
  WORD brush = w.CreatePatternBrush(kMetaBrushDibPattern, DIB_RGB_COLORS, dib.Dib());
  w.FillRegion(rgn, brush);
  w.SelectClipRegion(rgn);
  w.ClearClipRegion();
  // Frees slot 2 while the brush still holds slot 3, so the palette created next must take slot 2.
  w.DeleteObject(rgn);
  WORD pal = w.CreatePalette(entries);
  w.SelectPalette(pal);
  w.RealizePalette();
  w.SetDibToDevice(1, 2, 2, 1, 0, 0, 0, 1, DIB_RGB_COLORS, dib.Dib());
  w.DibStretchBlt(1, 2, 3, 4, 5, 6, 7, 8, kSrcCopy, dib.Dib());
  w.RestoreDC(-1);
  auto bytes = w.Finish();

  auto recs = ReadAll(bytes);
  std::vector<WORD> functions;
  for (const auto& r : recs) functions.push_back(r.function);
  // The function codes in writing order, without EOF: ReadAll ends before it and does not return
  // it as a record. The indices used below are positions in this list.
  EXPECT_EQ(functions, (std::vector<WORD>{META_SETTEXTCOLOR,
                                          META_SETMAPMODE,
                                          META_SETWINDOWEXT,
                                          META_SAVEDC,
                                          META_CREATEPENINDIRECT,
                                          META_SELECTOBJECT,
                                          META_CREATEFONTINDIRECT,
                                          META_SELECTOBJECT,
                                          META_ARC,
                                          META_POLYGON,
                                          META_EXTTEXTOUT,
                                          META_TEXTOUT,
                                          META_CREATEREGION,
                                          META_DIBCREATEPATTERNBRUSH,
                                          META_FILLREGION,
                                          META_SELECTCLIPREGION,
                                          META_SELECTCLIPREGION,
                                          META_DELETEOBJECT,
                                          META_CREATEPALETTE,
                                          META_SELECTPALETTE,
                                          META_REALIZEPALETTE,
                                          META_SETDIBTODEV,
                                          META_DIBSTRETCHBLT,
                                          META_RESTOREDC}));
  // Keeps the indexed reads below within bounds if the lists above did not match.
  ASSERT_EQ(recs.size(), functions.size());

  EXPECT_EQ(std::get<MetaColour>(recs[0].call).color, 0x00010203u);
  EXPECT_EQ(std::get<MetaValue>(recs[1].call).value, MM_ANISOTROPIC);
  auto ext = std::get<MetaPoint>(recs[2].call);
  EXPECT_EQ(ext.x, 8500);
  EXPECT_EQ(ext.y, -11000);
  auto cpen = std::get<MetaCreatePen>(recs[4].call);
  // A create record holds no slot number. The reader finds it by following the same lowest-free
  // rule as the writer, and the two must agree or later selects would name the wrong object.
  EXPECT_EQ(cpen.slot, pen);
  EXPECT_EQ(cpen.pen, (MetaPen{kPenDot, 1, 0x00808080}));
  auto cfont = std::get<MetaCreateFont>(recs[6].call);
  EXPECT_EQ(cfont.slot, font);
  EXPECT_EQ(cfont.font.lfHeight, -16);
  EXPECT_EQ(cfont.font.lfWeight, FW_BOLD);
  EXPECT_EQ(cfont.font.lfItalic, 1);
  EXPECT_EQ(cfont.font.lfPitchAndFamily, FF_ROMAN);
  EXPECT_STREQ(cfont.font.lfFaceName, "Times New Roman");
  auto arc = std::get<MetaRadial>(recs[8].call);
  // The record stores these eight values backwards; the decoded call has them in argument order
  // again.
  EXPECT_EQ((std::vector<int>{arc.box.left, arc.box.top, arc.box.right, arc.box.bottom, arc.x1,
                              arc.y1, arc.x2, arc.y2}),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  auto poly = std::get<MetaPoints>(recs[9].call);
  ASSERT_EQ(poly.Count(), 3u);
  EXPECT_EQ(poly.At(1).x, 3);
  EXPECT_EQ(poly.At(1).y, -4);
  auto ext_text = std::get<MetaText>(recs[10].call);
  EXPECT_EQ(ext_text.text, "hi");
  EXPECT_TRUE(ext_text.hasRect);
  EXPECT_EQ(ext_text.rect.right, 3);
  EXPECT_EQ(ext_text.Dx(0), 7);
  EXPECT_EQ(ext_text.Dx(1), 8);
  auto text = std::get<MetaText>(recs[11].call);
  // Three characters are stored in two words, and the padding byte must not become part of the
  // text.
  EXPECT_EQ(text.text, "odd");
  EXPECT_EQ(text.x, -1);
  EXPECT_EQ(text.y, -2);
  EXPECT_TRUE(text.dx.empty());
  auto cregion = std::get<MetaCreateRegion>(recs[12].call);
  EXPECT_EQ(cregion.slot, rgn);
  ASSERT_EQ(cregion.rects.size(), 3u);
  // The rectangles were written as bands and scans and must come back the same, in the same order.
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(EqualRect(&cregion.rects[i], &region[i])) << i;
  auto cbrush = std::get<MetaCreatePatternBrush>(recs[13].call);
  EXPECT_EQ(cbrush.slot, brush);
  EXPECT_EQ(cbrush.header.width, 2);
  auto fill = std::get<MetaFillRegion>(recs[14].call);
  EXPECT_EQ(fill.region, rgn);
  EXPECT_EQ(fill.brush, brush);
  // Both records have the same function; the one without a parameter means that the clip region is
  // removed.
  EXPECT_TRUE(std::get<MetaClipRegion>(recs[15].call).hasRegion);
  EXPECT_FALSE(std::get<MetaClipRegion>(recs[16].call).hasRegion);
  // The region's slot was freed, so the palette takes it in both tables.
  auto cpal = std::get<MetaCreatePalette>(recs[18].call);
  EXPECT_EQ(cpal.slot, rgn);
  EXPECT_EQ(pal, rgn);
  ASSERT_EQ(cpal.entries.Count(), 2u);
  EXPECT_EQ(cpal.entries.At(1).peGreen, 50);
  EXPECT_EQ(cpal.entries.At(1).peFlags, PC_EXPLICIT);
  auto todev = std::get<MetaDibDraw>(recs[21].call);
  EXPECT_EQ(todev.numScans, 1);
  EXPECT_EQ(todev.xd, 1);
  EXPECT_EQ(todev.wd, 2);
  ASSERT_TRUE(todev.header);
  // The packed DIB: 40 bytes of header and one 8-byte row.
  EXPECT_EQ(todev.dib.size(), 48u);
  auto stretch = std::get<MetaDibDraw>(recs[22].call);
  EXPECT_EQ((std::vector<int>{stretch.xd, stretch.yd, stretch.wd, stretch.hd, stretch.xs,
                              stretch.ys, stretch.ws, stretch.hs}),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(stretch.rop, kSrcCopy);
  EXPECT_EQ(std::get<MetaValue>(recs[23].call).value, -1);
}

TEST(MetafileReaderTest, AcceptsOlderVersionsDiskTypeAndLargerBlocks) {
  auto bytes = Build({Rec(META_SAVEDC, {}), Rec(META_EOF, {})}, 0, 2, 0x100);
  bytes.resize(bytes.size() + 32, 0xEE);  // a global block rounded up
  auto reader = MetafileReader::Open(bytes);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->Header().type, 2);
  // Data is cut to the size given in the header, so the 32 extra bytes are not taken for records.
  EXPECT_EQ(reader->Data().size(), bytes.size() - 32);
}

TEST(MetafileReaderTest, SkipsUnknownRecordsAndStopsAtEofOrTheEnd) {
  auto bytes =
      Build({Rec(META_SAVEDC, {}), Rec(0x0999, {1, 2, 3}), Rec(META_ROUNDRECT, {1, 2, 3, 4, 5, 6}),
             Rec(META_RESTOREDC, {1}), Rec(META_EOF, {}), Rec(META_SAVEDC, {})});
  auto recs = ReadAll(bytes);
  // The SaveDC after EOF is not reached, so four of the six records come back.
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<MetaUnknown>(recs[1].call));
  // ROUNDRECT has a name in the headers but is not decoded here, so it is passed over like the
  // made-up 0x0999 instead of failing the whole file.
  EXPECT_TRUE(std::holds_alternative<MetaUnknown>(recs[2].call));
  EXPECT_EQ(recs[3].function, META_RESTOREDC);

  // Without an EOF record the data's end ends the walk.
  EXPECT_EQ(ReadAll(Build({Rec(META_SAVEDC, {}), Rec(META_SAVEDC, {})})).size(), 2u);
}

TEST(MetafileReaderTest, BlitWithoutSourceHasNoDib) {
  // The fixed-size form: rop, y src, x src, reserved, height, width, y, x.
  auto recs = ReadAll(Build({Rec(META_DIBBITBLT, {kPatCopyLo, kPatCopyHi, 0, 0, 0, 4, 3, 2, 1})}));
  ASSERT_EQ(recs.size(), 1u);
  auto d = std::get<MetaDibDraw>(recs[0].call);
  // The raster operation needs no source, so a missing DIB is valid here, whereas the stretch blit
  // in the broken cases below is refused without one.
  EXPECT_TRUE(d.dib.empty());
  EXPECT_FALSE(d.header);
  EXPECT_EQ(d.rop, kPatCopy);
  EXPECT_EQ(d.xd, 1);
  EXPECT_EQ(d.hd, 4);
}

TEST(MetafileReaderTest, BrokenInputIsRefusedWithItsReason) {
  TinyDib dib;
  // 12 words in all: 9 of header and a SaveDC of 3. The size cases below are built around that
  // number.
  auto good = Build({Rec(META_SAVEDC, {})});
  auto withSize = [](std::vector<uint8_t> b, DWORD words) {
    // The size is a DWORD at byte 6, written low byte first. 13 words claim more than the block
    // holds, and 8 are fewer than the header alone takes.
    for (int i = 0; i < 4; ++i) b[6 + size_t(i)] = uint8_t(words >> (8 * i));
    return b;
  };
  auto headerWord = [](std::vector<uint8_t> b, size_t at, WORD v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
    return b;
  };
  std::vector<WORD> badPlanes = dib.Words();
  // Word 6 of the DIB is byte 12 of its header, set to 1 in TinyDib.
  badPlanes[6] = 2;  // biPlanes
  std::vector<WORD> shortBits = dib.Words();
  // One word less than the 8 bytes the row needs.
  shortBits.pop_back();
  // Announces one scan of two x values. The cases append scans that end too early, that give 2 at
  // the start and 4 at the end, or that have an odd count and so an x without a partner.
  std::vector<WORD> regionHeader = {0, 6, 0, 0, 30, 1, 2, 0, 0, 1, 1};

  // Each input breaks one rule and names the code that must be reported. For example, a polyline
  // that claims 3 points needs six coordinates but has four words, and a table of one slot cannot
  // take a second brush while the first is still there.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    MetaError error;
  } cases[] = {
      {"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 17),
       MetaError::kTruncated},
      {"type 3", headerWord(good, 0, 3), MetaError::kType},
      {"header size 10", headerWord(good, 2, 10), MetaError::kHeaderSize},
      {"version 0x200", headerWord(good, 4, 0x200), MetaError::kVersion},
      {"size beyond the block", withSize(good, DWORD(good.size() / 2 + 1)), MetaError::kSize},
      {"size below the header", withSize(good, 8), MetaError::kSize},
      {"huge size", withSize(good, 0xFFFFFFFF), MetaError::kSize},
      {"record of 2 words", Build({{2, 0, META_SAVEDC, 0}}), MetaError::kRecordSize},
      {"record of 0 words", Build({{0, 0, META_SAVEDC}}), MetaError::kRecordSize},
      {"record past the end", Build({{9, 0, META_RECTANGLE, 1, 2, 3, 4}}),
       MetaError::kRecordOverrun},
      {"record of 4G words", Build({{0xFFFF, 0xFFFF, META_SAVEDC}}), MetaError::kRecordOverrun},
      {"half a record at the end", Build({Rec(META_SAVEDC, {}), {3, 0}}),
       MetaError::kRecordOverrun},
      {"rectangle missing a word", Build({Rec(META_RECTANGLE, {1, 2, 3})}), MetaError::kParameters},
      {"colour missing its high word", Build({Rec(META_SETBKCOLOR, {1})}), MetaError::kParameters},
      {"polyline count beyond the record", Build({Rec(META_POLYLINE, {3, 1, 2, 3, 4})}),
       MetaError::kParameters},
      {"negative polygon count", Build({Rec(META_POLYGON, {0x8000})}), MetaError::kParameters},
      {"text count beyond the record", Build({Rec(META_TEXTOUT, {5, Chars('a', 'b'), 0, 0})}),
       MetaError::kParameters},
      {"text without its position", Build({Rec(META_TEXTOUT, {2, Chars('a', 'b')})}),
       MetaError::kParameters},
      {"clipped text without its rectangle",
       Build({Rec(META_EXTTEXTOUT, {0, 0, 0, ETO_CLIPPED, 1})}), MetaError::kParameters},
      {"palette entries beyond the record", Build({Rec(META_CREATEPALETTE, {0x300, 2, 0, 0})}),
       MetaError::kParameters},
      {"font shorter than its fields", Build({Rec(META_CREATEFONTINDIRECT, {1, 2, 3, 4, 5, 6})}),
       MetaError::kParameters},
      {"region scan past the record",
       Build({Rec(META_CREATEREGION, Concat(regionHeader, {2, 0, 1, 0}))}), MetaError::kParameters},
      {"region scan counts disagree",
       Build({Rec(META_CREATEREGION, Concat(regionHeader, {2, 0, 1, 0, 1, 4}))}),
       MetaError::kParameters},
      {"region scan with an odd count",
       Build({Rec(META_CREATEREGION, Concat(regionHeader, {1, 0, 1, 0, 1}))}),
       MetaError::kParameters},
      {"select beyond the table", Build({Rec(META_SELECTOBJECT, {4})}), MetaError::kObjectIndex},
      {"delete beyond the table", Build({Rec(META_DELETEOBJECT, {0xFFFF})}),
       MetaError::kObjectIndex},
      {"fill with a brush beyond the table", Build({Rec(META_FILLREGION, {0, 9})}),
       MetaError::kObjectIndex},
      {"clip region beyond the table", Build({Rec(META_SELECTCLIPREGION, {4})}),
       MetaError::kObjectIndex},
      {"select palette beyond the table", Build({Rec(META_SELECTPALETTE, {5})}),
       MetaError::kObjectIndex},
      {"create with no table", Build({Rec(META_CREATEBRUSHINDIRECT, {0, 0, 0, 0})}, 0),
       MetaError::kObjectTable},
      {"more objects than slots",
       Build({Rec(META_CREATEBRUSHINDIRECT, {0, 0, 0, 0}),
              Rec(META_CREATEBRUSHINDIRECT, {0, 0, 0, 0})},
             1),
       MetaError::kObjectTable},
      {"DIB with two planes",
       Build({Rec(META_DIBBITBLT, Concat({0x20, 0xCC, 0, 0, 1, 2, 0, 0}, badPlanes))}),
       MetaError::kDib},
      {"DIB bits cut short",
       Build({Rec(META_STRETCHDIB, Concat({0x20, 0xCC, 0, 1, 2, 0, 0, 1, 2, 0, 0}, shortBits))}),
       MetaError::kDib},
      {"DIB with a bad usage",
       Build({Rec(META_STRETCHDIB, Concat({0x20, 0xCC, 7, 1, 2, 0, 0, 1, 2, 0, 0}, dib.Words()))}),
       MetaError::kDib},
      {"more scans than the DIB has",
       Build({Rec(META_SETDIBTODEV, Concat({0, 2, 0, 0, 0, 1, 2, 0, 0}, dib.Words()))}),
       MetaError::kDib},
      {"pattern brush without a DIB", Build({Rec(META_DIBCREATEPATTERNBRUSH, {5, 0})}),
       MetaError::kDib},
      {"stretch blit without room for a DIB",
       Build({Rec(META_DIBSTRETCHBLT, {0x20, 0xCC, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0})}),
       MetaError::kDib},
  };
  for (const auto& c : cases) {
    // New for each case, so a code left by an earlier case cannot make a later one pass.
    MetaReadError error;
    // Open itself refuses the input: the records are checked before a reader is handed out, so
    // broken data yields no cursor at all.
    EXPECT_FALSE(MetafileReader::Open(c.bytes, &error)) << c.what;
    EXPECT_EQ(error.code, c.error) << c.what;
  }
}

TEST(MetafileReaderTest, ErrorNamesTheRecordAtFault) {
  auto bytes = Build({Rec(META_SAVEDC, {}), Rec(META_SELECTOBJECT, {7})});
  MetaReadError error;
  EXPECT_FALSE(MetafileReader::Open(bytes, &error));
  EXPECT_EQ(error.code, MetaError::kObjectIndex);
  // The offset is in bytes and points at the start of the faulty record: 18 for the header and 6
  // for the SaveDC before it.
  EXPECT_EQ(error.offset, 18u + 6u);
  EXPECT_EQ(error.function, META_SELECTOBJECT);
}

TEST(MetafileReaderTest, FontFaceWithoutNulIsCutToFit) {
  // Nine words, the five shorts and eight single-byte fields that come before the face name.
  std::vector<WORD> params = {10, 0, 0, 0, 400, 0, 0, 0, 0};
  for (int i = 0; i < 20; ++i) params.push_back(Chars('a', 'b'));  // 40 bytes, no NUL
  auto recs = ReadAll(Build({Rec(META_CREATEFONTINDIRECT, params)}));
  ASSERT_EQ(recs.size(), 1u);
  auto f = std::get<MetaCreateFont>(recs[0].call);
  // The 40 bytes are cut to 31 characters, which leaves room for the NUL that the record lacks.
  EXPECT_EQ(std::strlen(f.font.lfFaceName), size_t(LF_FACESIZE - 1));

  // No face at all is an empty name.
  auto bare = ReadAll(Build({Rec(META_CREATEFONTINDIRECT, {10, 0, 0, 0, 400, 0, 0, 0, 0})}));
  ASSERT_EQ(bare.size(), 1u);
  // The face may be left out entirely, while the fields before it may not: six words are refused
  // among the broken cases above.
  EXPECT_STREQ(std::get<MetaCreateFont>(bare[0].call).font.lfFaceName, "");
}

TEST(MetafileReaderTest, DeletedSlotsAreReusedWhenReading) {
  auto bytes = Build(
      {Rec(META_CREATEBRUSHINDIRECT, {0, 0, 0, 0}), Rec(META_CREATEBRUSHINDIRECT, {0, 0, 0, 0}),
       Rec(META_DELETEOBJECT, {0}), Rec(META_CREATEPENINDIRECT, {0, 0, 0, 0, 0}),
       Rec(META_CREATEPENINDIRECT, {0, 0, 0, 0, 0})},
      3);
  auto recs = ReadAll(bytes);
  // Four objects are created in a table of three, which is valid because one is deleted in
  // between.
  ASSERT_EQ(recs.size(), 5u);
  EXPECT_EQ(std::get<MetaCreateBrush>(recs[1].call).slot, 1);
  // The pen takes slot 0, freed by the delete, and the next one opens slot 2. Selects in a file
  // refer to these numbers, so the reader has to assign them exactly as the writer does.
  EXPECT_EQ(std::get<MetaCreatePen>(recs[3].call).slot, 0);
  EXPECT_EQ(std::get<MetaCreatePen>(recs[4].call).slot, 2);
}

}  // namespace
