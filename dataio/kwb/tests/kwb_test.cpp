// The KWB library: tag forms, the golden file, the header checks, the
// directory limit, the enumerator's rescan and stop, byte-swapped files,
// the worksheet objects and their portions, and the bounds taken from a
// file before they are believed.
#include <qz_testing.h>
#include <w16/testing/ini.h>
#include <w16/testing/memory_faults.h>
#include <w16dos.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <tuple>

#include "kwb_fixture.h"
#include "swapped_bytes.h"
#include "kwb_internal.h"

namespace {

using namespace kwb;

// A memory stream opened for writing, its bytes taken when it closes.
class MemoryWriter {
 public:
  // The first block is 16 bytes, less than the header alone, so the stream has to grow it. Its
  // handle is kept in the descriptor, where Close looks it up again once the stream is closed.
  MemoryWriter() {
    desc_[KWB_MEMDESC_HANDLE] = WORD(GlobalAlloc(GMEM_MOVEABLE, 16));
    EXPECT_EQ(Open(&handle_, &s_, "", desc_, kModeWrite), 0);
  }
  Stream* operator->() const { return s_; }
  Stream* get() const { return s_; }
  // The bytes after the header.
  Bytes Close() {
    // The stream is closed before the block is read, so that the block holds the finished data.
    // The block is freed at the end, so this may be called once.
    EXPECT_EQ(kwb::Close(handle_, s_), 0);
    HGLOBAL h = HGLOBAL(desc_[KWB_MEMDESC_HANDLE]);
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(h));
    // The block opens with a little-endian length one greater than the bytes behind it. A 272-byte
    // header and 24 bytes of tags store 297, and the 24 bytes are returned.
    uint32_t stored = p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
    Bytes all(p + 4, p + 4 + stored - 1);
    GlobalUnlock(h);
    GlobalFree(h);
    return Bytes(all.begin() + kHeaderSize, all.end());
  }

 private:
  KWBMEMDESC desc_{};
  HLOCAL handle_{};
  Stream* s_ = nullptr;
};

TEST(KwbTagTest, SmallDataRidesInTheTagAndLargerDataFollowsIt) {
  w16::testing::TempDir c;
  MemoryWriter w;
  const uint8_t four[4] = {1, 2, 3, 4}, five[5] = {1, 2, 3, 4, 5};
  const uint16_t value = 0x1234;
  ASSERT_EQ(PutTag(w.get(), 0x0100, 1, 0x08, four, 4), 0);
  ASSERT_EQ(PutTag(w.get(), 0x0101, 1, 0, five, 5), 0);
  ASSERT_EQ(PutTag(w.get(), 0x0102, 2, 0, &value, 2), 0);
  // Data of up to four bytes sits in the tag's last field and sets flag 0x04, with the low two
  // bits giving the count, where 0 stands for four: flags 0x08 with four bytes become 0x0C, and
  // two bytes give 0x06. Five bytes leave the flags alone, and the field holds the length 5
  // instead. Unused bytes of the field are zero.
  Bytes expected = Builder()
                       .tag(0x0100, 1, 0x0C, 0x04030201)
                       .tag(0x0101, 1, 0x00, 5)
                       .raw(five, 5)
                       .u16(0x0102).u8(2).u8(0x06).u8(0x34).u8(0x12).u8(0).u8(0)
                       .b;
  EXPECT_EQ(w.Close(), expected);
}

class KwbSheetTest : public KwbTest {};

TEST_F(KwbSheetTest, AWrittenWorksheetEqualsTheFileAssembledFromTheTables) {
  HDW hdw = NewSheet();
  const DWCell one = Num(1), ab = Text("ab"), two = Num(2);
  Put(hdw, 0, 0, one);
  Put(hdw, 0, 1, ab);
  Put(hdw, 2, 0, two);
  ASSERT_EQ(DWSETCOLUMNTITLE(hdw, 0, "T"), 0);
  struct Rect {
    WORD l, t, r, b;
  };
  // Static, because a lambda passed as a plain callback cannot capture. The region's numbers are
  // the worksheet's own, so they are asked for instead of fixed here.
  static Rect rect;
  DWENUMREGIONS(
      hdw,
      [](HDW, LPDWBLOCK region, WORD, WORD) -> WORD {
        rect = {region->left, region->top, region->right, region->bottom};
        return 0;
      },
      0, 0, 0);

  Builder f;
  f.header();
  // Lengths leave out an object's own 8-byte tag but count the tags inside it. The 208 is 24 for
  // the name, 16 for the extent, 64 and 48 for the two columns with their tags, and 56 for the
  // title's object.
  f.tag(0x8100, 5, 0, 208).tag(0x7002, 0, 0, 16).text("QZDataWorksheet", 16);
  f.tag(0x2084, 3, 0x08, 8).u16(0).u16(0).u16(2).u16(1);
  // Column 0 takes 8 for its empty name, 8 for its number and 8 + 32 for two cells, 56 in all.
  // Column 1 has no cells and so no object; the next one carries number 2.
  f.tag(0x2001, 5, 0, 56).tag(0x7002, 0, 0x05, 0).tag(0x2080, 3, 0x0E, 0);
  f.tag(0x2081, 19, 0, 32).raw(&one, 16).raw(&ab, 16);
  f.tag(0x2001, 5, 0, 40).tag(0x7002, 0, 0x05, 0).tag(0x2080, 3, 0x0E, 2);
  f.tag(0x2081, 19, 0, 16).raw(&two, 16);
  // The title's object holds the region tag too: 8 for the name, 8 + 16 for the text and 8 + 8 for
  // the region make 48.
  f.tag(0x2002, 5, 0, 48).tag(0x7002, 0, 0x05, 0).tag(0x2082, 0, 0, 16).text("T", 16);
  f.tag(0x2083, 3, 0, 8).u16(rect.l).u16(rect.t).u16(rect.r).u16(rect.b);
  // The directory's first entry.
  Builder entry;
  // 272 is where the header ends: 32 bytes and eight directory entries of 30. The length repeats
  // that in the object's tag.
  entry.text("QZDataWorksheet", 16).u16(0x8100).u32(272).u32(208).u16(0).u16(0);
  std::copy(entry.b.begin(), entry.b.end(), f.b.begin() + 32);

  EXPECT_EQ(WriteToMemory(hdw), f.b);
}

TEST_F(KwbSheetTest, RoundTripKeepsEveryKindOfCellAndTheTitles) {
  HDW hdw = NewSheet();
  std::vector<DWCell> column0 = {Num(1.5L), Num(-2e300L),
                                 Num(std::numeric_limits<long double>::infinity()),
                                 Num(-std::numeric_limits<long double>::infinity()),
                                 Missing(), Blank(), Text("a"),
                                 Text("fifteen chars!!")};
  for (WORD r = 0; r < column0.size(); ++r) Put(hdw, 0, r, column0[r]);
  Put(hdw, 3, 9, Num(3));  // a short column far down; columns 1-2 empty
  ASSERT_EQ(DWSETCOLUMNTITLE(hdw, 0, "Length"), 0);
  ASSERT_EQ(DWSETCOLUMNTITLE(hdw, 3, "Area"), 0);
  Bytes file = WriteToMemory(hdw);

  HDW back = ReadBack(file);
  ExpectSameColumns(hdw, back, 5);
  for (WORD c = 0; c <= 4; ++c) {
    char ta[32] = "", tb[32] = "";
    DWGETCOLUMNTITLE(hdw, c, ta);
    DWGETCOLUMNTITLE(back, c, tb);
    EXPECT_STREQ(ta, tb) << c;
  }
}

TEST_F(KwbSheetTest, EmptyColumnsAreNotWrittenAndTheExtentCoversTheUsedOnes) {
  HDW hdw = NewSheet();
  Put(hdw, 0, 0, Num(1));
  Put(hdw, 5, 3, Num(2));
  Bytes file = WriteToMemory(hdw);
  std::map<WORD, int> columns;
  // Looks for tag 0x2080 of type 3 at each byte after the header, low byte first. The column
  // number rides in the tag, so its low byte is at offset 4; the bound keeps a whole 8-byte tag
  // within the file.
  for (size_t i = kHeaderSize; i + 8 <= file.size(); ++i)
    if (file[i] == 0x80 && file[i + 1] == 0x20 && file[i + 2] == 3) ++columns[file[i + 4]];
  EXPECT_EQ(columns, (std::map<WORD, int>{{0, 1}, {5, 1}}));
  KWBRequest r{};
  r.flags = KWBF_EXTENTPROBE;
  r.hdw = NewSheet();
  ASSERT_EQ(ReadFromMemory(file, r), 0);
  EXPECT_EQ((std::vector<int>{r.source.firstColumn, r.source.firstRow, r.source.lastColumn,
                              r.source.lastRow}),
            (std::vector<int>{0, 0, 5, 3}));
}

TEST_F(KwbSheetTest, APortionLandsAtTheTargetWithItsTitle) {
  HDW hdw = NewSheet();
  for (WORD c = 0; c < 5; ++c)
    for (WORD r = 0; r < 6; ++r) Put(hdw, c, r, Num(c * 10 + r));
  ASSERT_EQ(DWSETCOLUMNTITLE(hdw, 2, "Two"), 0);
  ASSERT_EQ(DWSETCOLUMNTITLE(hdw, 4, "Four"), 0);
  Bytes file = WriteToMemory(hdw);

  HDW back = NewSheet();
  KWBRequest r{};
  r.flags = KWBF_READCELLS;
  r.hdw = back;
  // Columns 2 to 3 and rows 1 to 3 of the file. Column c lands at c - 2 + 10 and row r at r - 1 +
  // 20, so the value 21 from column 2, row 1 goes to column 10, row 20. The target gives just its
  // first corner; the size comes from the source.
  r.source = {"", 2, 1, 3, 3};
  r.target = {"", 10, 20, 0, 0};
  ASSERT_EQ(ReadFromMemory(file, r), 0);
  EXPECT_EQ(DWLASTCOLUMN(back), 11);
  for (WORD c = 2; c <= 3; ++c) {
    std::vector<DWCell> got = ColumnCells(back, WORD(c + 8));
    // Rows 20 to 22 are filled, and the empty rows above them count towards the size.
    ASSERT_EQ(got.size(), 23u) << c;
    for (WORD row = 1; row <= 3; ++row) {
      DWCell want = Num(c * 10 + row);
      EXPECT_EQ(std::memcmp(&got[19 + row], &want, 16), 0) << c << " " << row;
    }
  }
  char title[32] = "";
  DWGETCOLUMNTITLE(back, 10, title);
  EXPECT_STREQ(title, "Two");
  // Column 4 would land at 12, but it lies outside the portion, so its title must stay behind.
  DWGETCOLUMNTITLE(back, 12, title);
  EXPECT_STREQ(title, "");
}

// A worksheet object with one column whose cells come before its number.
Bytes CellsBeforeNumber(const DWCell& a, const DWCell& b) {
  Builder f;
  f.header();
  f.tag(0x8100, 5, 0, 8 + 16 + 8 + 56).tag(0x7002, 0, 0x05, 0);
  f.tag(0x2084, 3, 0x08, 8).u16(0).u16(0).u16(1).u16(1);
  f.tag(0x2001, 5, 0, 56).tag(0x7002, 0, 0x05, 0);
  f.tag(0x2081, 19, 0, 32).raw(&a, 16).raw(&b, 16);
  f.tag(0x2080, 3, 0x0E, 1);
  return f.b;
}

// A first pass meets the cells before it knows which column they belong to. They must still end up
// in column 1, unchanged to the byte.
TEST_F(KwbSheetTest, CellsBeforeTheirColumnNumberAreReadOnTheSecondPass) {
  const DWCell a = Num(7), b = Text("x");
  HDW back = ReadBack(CellsBeforeNumber(a, b));
  std::vector<DWCell> got = ColumnCells(back, 1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(std::memcmp(&got[0], &a, 16), 0);
  EXPECT_EQ(std::memcmp(&got[1], &b, 16), 0);
}

TEST_F(KwbSheetTest, ARequestedNameMatchesAsAPrefixOfItsOwnLength) {
  HDW hdw = NewSheet();
  Put(hdw, 0, 0, Num(1));
  Bytes file = WriteToMemory(hdw);  // named "QZDataWorksheet"
  for (auto [name, read] : {std::pair{"QZData", true}, std::pair{"QZDataWorksheet", true},
                            std::pair{"QZDataWorksheeX", false}, std::pair{"Other", false}}) {
    HDW back = NewSheet();
    KWBRequest r{};
    r.flags = KWBF_READWHOLE;
    r.hdw = back;
    std::strncpy(r.objectName, name, 15);
    // A name that matches nothing is no error: the read returns 0 and the sheet stays empty.
    // QZDataWorksheeX fails on its last character alone.
    ASSERT_EQ(ReadFromMemory(file, r), 0) << name;
    EXPECT_EQ(DWGETCOLUMNSIZE(back, 0), read ? 1 : 0) << name;
  }
}

TEST_F(KwbSheetTest, AFileWithoutAValidMagicTagIsRefused) {
  struct Case {
    const char* name;
    Bytes head;
  };
  // The number 0x0042574B is stored low byte first as the text KWB with its terminator, four bytes
  // that ride in the tag. The first four cases differ from the valid tag in id, type, text or
  // length; the last two end before its 8 bytes are complete.
  const Case cases[] = {
      {"another first tag", Builder().tag(0x8002, 0, 0x0C, 0x0042574B).b},
      {"not a text", Builder().tag(0x8888, 1, 0x0C, 0x0042574B).b},
      {"another text", Builder().tag(0x8888, 0, 0x0C, 0x0058574B).b},
      {"too long", Builder().tag(0x8888, 0, 0x00, 81).text("KWB", 81).b},
      {"empty", Bytes{}},
      {"short", Bytes{0x88, 0x88, 0}},
  };
  for (const Case& c : cases) {
    KWBRequest r{};
    r.flags = KWBF_PROBEDW;
    EXPECT_EQ(ReadFromMemory(c.head, r), KWBERR_READ) << c.name;
  }
}

TEST_F(KwbSheetTest, ProbesAnswerForTheObjectsTheFileHolds) {
  HDW hdw = NewSheet();
  Put(hdw, 0, 0, Num(1));
  Bytes sheet = WriteToMemory(hdw);
  // This file has a page object but no directory entry for it, so the probe must answer from the
  // object itself.
  Bytes page = Builder().header().tag(0x8200, 5, 0, 8).tag(0x7002, 0, 0x05, 0).b;
  for (auto [file, dw, gp] : {std::tuple{sheet, KWB_PROBEYES, 0}, std::tuple{page, 0, KWB_PROBEYES}}) {
    KWBRequest r{};
    r.flags = KWBF_PROBEDW;
    EXPECT_EQ(ReadFromMemory(file, r), dw);
    r.flags = KWBF_PROBEPAGE;
    EXPECT_EQ(ReadFromMemory(file, r), gp);
  }
}

TEST_F(KwbSheetTest, LengthsFromTheFileAreCheckedBeforeUse) {
  const DWCell a = Num(1);
  // Consistent lengths are 16 for one cell, 8 + 8 + 8 + 16 = 40 for the column and 8 + 16 + 8 + 40
  // = 72 for the sheet.
  auto sheet = [&](uint32_t cellsLength, uint32_t columnLength, uint32_t sheetLength) {
    Builder f;
    f.header();
    f.tag(0x8100, 5, 0, sheetLength).tag(0x7002, 0, 0x05, 0);
    f.tag(0x2084, 3, 0x08, 8).u16(0).u16(0).u16(0).u16(0);
    f.tag(0x2001, 5, 0, columnLength).tag(0x7002, 0, 0x05, 0).tag(0x2080, 3, 0x0E, 0);
    f.tag(0x2081, 19, 0, cellsLength).raw(&a, 16);
    return f.b;
  };
  struct Case {
    const char* name;
    Bytes file;
    WORD result;
  };
  // 0x7FFFFFF0 is a multiple of 16, so it has to be refused by its size, and the lengths near
  // 0xFFFFFFFF would wrap if added to a 32-bit offset. A directory of 270 is nine entries of 30,
  // one over the limit, and 31 is no multiple of 30. Both are padded to their stated size, so that
  // a short file is not the cause.
  const Case cases[] = {
      {"as written", sheet(16, 40, 72), 0},
      {"cells not whole", sheet(15, 40, 72), KWBERR_BADDATA},
      {"cells past the column", sheet(0x7FFFFFF0, 40, 72), KWBERR_BADDATA},
      {"column past the sheet", sheet(16, 0xFFFFFF00, 72), KWBERR_BADDATA},
      {"sheet past the file", sheet(16, 40, 0xFFFFFFF0), KWBERR_BADDATA},
      {"directory too large", [] {
         Builder f;
         f.tag(0x8888, 0, 0x0C, 0x0042574B).tag(0x8001, 127, 0x08, 270);
         f.b.resize(f.b.size() + 270);
         return f.b;
       }(), KWBERR_READ},
      {"directory not whole entries", [] {
         Builder f;
         f.tag(0x8888, 0, 0x0C, 0x0042574B).tag(0x8001, 127, 0x08, 31);
         f.b.resize(f.b.size() + 31);
         return f.b;
       }(), KWBERR_READ},
  };
  for (const Case& c : cases) {
    KWBRequest r{};
    r.flags = KWBF_READWHOLE;
    r.hdw = NewSheet();
    EXPECT_EQ(ReadFromMemory(c.file, r), c.result) << c.name;
  }
}

TEST_F(KwbSheetTest, AByteSwappedFileReadsLikeItsTwin) {
  HDW hdw = NewSheet();
  // Quarters give cells with a fraction: column 2, row 3 holds 2.75.
  for (WORD c = 0; c < 3; ++c)
    for (WORD r = 0; r < 4; ++r) Put(hdw, c, r, Num(c + r / 4.0L));
  ASSERT_EQ(DWSETCOLUMNTITLE(hdw, 1, "One"), 0);
  Bytes twin = Swapped(WriteToMemory(hdw));
  HDW back = ReadBack(twin);
  ExpectSameColumns(hdw, back, 3);
  char title[32] = "";
  DWGETCOLUMNTITLE(back, 1, title);
  EXPECT_STREQ(title, "One");
}

TEST_F(KwbSheetTest, TheChunkBufferShrinksWhenItCannotBeHad) {
  HDW hdw = NewSheet();
  // Past 32,767 rows, where a count's top bit is set.
  std::vector<DWCell> cells(40000);
  for (WORD r = 0; r < cells.size(); ++r) cells[r] = Num(r);
  ASSERT_EQ(DWPUTN(hdw, cells.data(), 0, 0, WORD(cells.size())), 0);
  auto save = [&](const char* file) {
    KWBRequest r{};
    r.flags = KWBF_WRITEDW;
    return KWBWRITETOFILEEX(HINSTANCE(), HWND(), hdw, HGLOBAL(), file, nullptr, 0, &r);
  };
  ASSERT_EQ(save("C:\\WHOLE.KWB"), 0);
  {
    // Only a buffer of fewer than 1875 cells can be had.
    w16::testing::MemoryFaults faults;
    // The 40,000 cells take 640,000 bytes, far above this limit, so the save must go on with
    // smaller requests. The count of refusals below shows that the limit was really met.
    faults.FailAbove(30000, w16::testing::FaultHeap::Global);
    EXPECT_EQ(save("C:\\CHUNKED.KWB"), 0);
    EXPECT_GT(faults.failed(), 5u);
  }
  const std::string whole = w16::testing::ReadHostFile(HostPath("WHOLE.KWB"));
  EXPECT_GT(whole.size(), 40000u * 16);
  EXPECT_EQ(w16::testing::ReadHostFile(HostPath("CHUNKED.KWB")), whole);
  HDW back = NewSheet();
  KWBRequest r{};
  r.flags = KWBF_READWHOLE;
  r.hdw = back;
  ASSERT_EQ(KWBREADFROMFILE(HINSTANCE(), HWND(), HWND(), HWND(), "C:\\WHOLE.KWB", nullptr, 0, &r), 0);
  EXPECT_EQ(DWGETCOLUMNSIZE(back, 0), 40000);
  {
    w16::testing::MemoryFaults faults;
    // Not even one 16-byte cell fits now, so the save gives up, and no target may be left behind.
    faults.FailAbove(15, w16::testing::FaultHeap::Global);
    EXPECT_EQ(save("C:\\NONE.KWB"), KWBERR_NOMEMORY);
  }
  EXPECT_FALSE(std::filesystem::exists(HostPath("NONE.KWB")));
}

TEST_F(KwbSheetTest, TheNinthTopLevelObjectIsRefused) {
  w16::testing::TempDir c;
  MemoryWriter w;
  for (int i = 0; i < 9; ++i) {
    Object o;
    const std::string name = "Object" + std::to_string(i);
    ASSERT_EQ(OpenObject(w.get(), &o, name.c_str(), 0x8300, 0), 0);
    // Opening a ninth object succeeds; the missing directory place is noticed when the object is
    // closed.
    EXPECT_EQ(CloseObject(w.get(), &o), i < 8 ? 0 : KWBERR_DIRFULL) << i;
  }
  w.Close();
}

struct Seen {
  std::vector<WORD> ids;
  int rescans = 0;
  WORD stopAt = 0;
};

WORD Record(Stream*, const Tag& tag, void* context) {
  Seen& s = *static_cast<Seen*>(context);
  s.ids.push_back(tag.id);
  // The counter rises at each meeting with tag 3, but just the first one asks for a rescan;
  // otherwise the enumeration would not end.
  if (tag.id == 0x0003 && s.rescans++ == 0) return KWB_RESCAN;
  if (tag.id == s.stopAt) return KWB_FOUND;
  return 0;
}

TEST_F(KwbSheetTest, TheEnumeratorRescansOnAskingAndStopsAtFound) {
  Builder f;
  // Three inline tags of 8 bytes make the object's 24. There is no file header here: the first tag
  // read after Open is the object's.
  f.tag(0x8400, 5, 0, 24).tag(1, 1, 0x04, 0).tag(2, 1, 0x04, 0).tag(3, 1, 0x04, 0);
  f.tag(0x0009, 1, 0x04, 0);  // after the object
  auto run = [&](WORD stopAt) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4 + f.size());
    uint8_t* p = static_cast<uint8_t*>(GlobalLock(h));
    // The same memory form that MemoryWriter::Close takes apart: the length plus one, then the
    // bytes.
    uint32_t stored = uint32_t(f.size()) + 1;
    std::memcpy(p, &stored, 4);
    std::memcpy(p + 4, f.b.data(), f.size());
    GlobalUnlock(h);
    KWBMEMDESC desc{};
    desc[KWB_MEMDESC_HANDLE] = WORD(h);
    HLOCAL sh;
    Stream* s;
    EXPECT_EQ(Open(&sh, &s, "", desc, kModeRead), 0);
    Tag object;
    EXPECT_EQ(ReadTag(s, &object), 0);
    Seen seen;
    seen.stopAt = stopAt;
    WORD r = EnumTags(s, &Record, &seen);
    Tag next;
    // Even when the callback stops at tag 2, the stream must stand behind the whole object
    // afterwards, where tag 9 follows.
    EXPECT_EQ(ReadTag(s, &next), 0);
    EXPECT_EQ(next.id, 0x0009);
    kwb::Close(sh, s);
    GlobalFree(h);
    return std::pair{r, seen.ids};
  };
  // Tag 3 asks for a rescan once, so the ids come twice. A stopAt of 0 matches no tag.
  EXPECT_EQ(run(0), (std::pair{WORD(0), std::vector<WORD>{1, 2, 3, 1, 2, 3}}));
  EXPECT_EQ(run(2), (std::pair{WORD(KWB_FOUND), std::vector<WORD>{1, 2}}));
}

}  // namespace

namespace {

TEST_F(KwbSheetTest, UnknownTagsRaiseOneBoxPerRead) {
  const DWCell a = Num(1);
  Builder f;
  f.header();
  // Name, number, two unknown tags and the cells' tag at 8 bytes each, then one cell of 16, make
  // 56.
  const uint32_t column = 8 + 8 + 8 + 8 + 8 + 16;
  f.tag(0x8100, 5, 0, 8 + 16 + 8 + column).tag(0x7002, 0, 0x05, 0);
  f.tag(0x2084, 3, 0x08, 8).u16(0).u16(0).u16(0).u16(0);
  f.tag(0x2001, 5, 0, column).tag(0x7002, 0, 0x05, 0).tag(0x2080, 3, 0x0E, 0);
  f.tag(0x2999, 1, 0x04, 0).tag(0x2998, 1, 0x04, 0);
  f.tag(0x2081, 19, 0, 16).raw(&a, 16);
  KWBRequest r{};
  r.flags = KWBF_READWHOLE;
  r.hdw = NewSheet();
  EXPECT_EQ(ReadFromMemory(f.b, r), 0);
  const auto& boxes = qz::testing::BoxCalls();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "KWB Testing");
  EXPECT_EQ(boxes[0].text, "COL: ???");
  EXPECT_EQ(DWGETCOLUMNSIZE(r.hdw, 0), 1);
}

TEST_F(KwbSheetTest, FilesThatCannotBeOpenedOrCreatedGiveTheirOwnCodes) {
  KWBRequest r{};
  r.flags = KWBF_PROBEDW;
  EXPECT_EQ(KWBREADFROMFILE(HINSTANCE(), HWND(), HWND(), HWND(), "C:\\NONE.KWB", nullptr, 0, &r),
            KWBERR_OPEN);
  r.flags = KWBF_WRITEDW;
  EXPECT_EQ(KWBWRITETOFILEEX(HINSTANCE(), HWND(), NewSheet(), HGLOBAL(), "C:\\NO\\WHERE.KWB",
                             nullptr, 0, &r),
            KWBERR_CREATE);
  EXPECT_FALSE(KWBISKWBFILE("C:\\NONE.KWB"));
  EXPECT_FALSE(KWBISKWBFILE(""));
}

TEST_F(KwbSheetTest, WarningsGoWhereWinIniSays) {
  w16::testing::WriteIni("WIN.INI", "[KWB]\r\nWriteMsgToDest=2\r\n");
  // Drive 3 is C. The output is expected at its root, so the current drive and directory are set
  // there before the first warning.
  ASSERT_EQ(_chdrive(3), 0);
  ASSERT_EQ(_chdir("C:\\"), 0);
  kwb::BadParameters("KWBBuildTag");
  kwb::BadParameters("KWBEnumTags");
  // The second warning is added after the first, not written over it.
  EXPECT_EQ(w16::testing::ReadHostFile(cDrive() + "/KWBW.OUT"),
            "Warning : BAD PARAMETER(S) PASSED TO KWBBuildTag\n"
            "Warning : BAD PARAMETER(S) PASSED TO KWBEnumTags\n");
}

}  // namespace
