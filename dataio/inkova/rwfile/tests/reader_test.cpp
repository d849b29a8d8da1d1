// The reader over files built from the layout: opening, the PC and
// Macintosh twins, the walk over sections, records and items, labels and
// titles, and malformed files.
#include <rwfile.h>
#include <w16/testing.h>
#include <w16/testing/debug_capture.h>
#include <w16/testing/ini.h>
#include <w16/testing/memory_faults.h>

#include "rw_builder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace rwfixture;
using w16::testing::FaultHeap;
using w16::testing::MemoryFaults;

// Holds one handle and the image it was opened on, so the image lasts as long as the test does. A
// handle still open at the end is closed before the base class tears down.
class ReaderTest : public w16::testing::KernelTest {
 protected:
  void TearDown() override {
    if (h) RWClose(h);
    KernelTest::TearDown();
  }
  // A test may call this many times: the previous handle is closed, and h starts from null so that
  // a refused file can be seen to leave it so.
  WORD OpenBytes(const Bytes& b, WORD flags = 0, BYTE* header = nullptr) {
    bytes = b;
    if (h) RWClose(h);
    h = nullptr;
    return RWOpenMemory(&h, bytes.data(), bytes.size(), header, flags);
  }
  // The file on drive C:, as a DOS path.
  std::string Write(const Bytes& b, const char* name = "TEST.RWG") {
    w16::testing::WriteHostFile(cDrive() + "/" + name, std::string(b.begin(), b.end()));
    return std::string("C:\\") + name;
  }
  Bytes bytes;
  RWFileHandle* h = nullptr;
};

// A PC file and its Macintosh twin: one section of each kind.
File Sample(Order o) {
  // Both orders get the same numbers in the same cells. The texts differ, since the Macintosh form
  // here fills eight characters and has a coded value where the PC has a label reference.
  File f;
  f.order = o;
  const bool pc = o == Order::Pc;
  Section dw;
  // A PC value is a double; a Macintosh one is a ten-byte extended real.
  dw.itemSize = pc ? 8 : 10;
  dw.second = 4;
  Record c0;
  c0.number = 0;
  c0.items = {pc ? PcDouble(1.25) : MacReal(1.25L), pc ? PcText("HELLO") : MacText("HELLO678"),
              pc ? PcMissing() : MacMissing(), pc ? PcDouble(-0.0) : MacReal(-0.0L)};
  Record c1;
  c1.number = 1;
  // A subnormal double, which takes the branch of RWWidenDouble that has to normalise the
  // fraction.
  const double tiny = 3 * std::numeric_limits<double>::denorm_min();
  c1.items = {pc ? PcDouble(INFINITY) : MacReal(INFINITY), pc ? PcLabel(1, 101) : MacCoded(4, 3),
              pc ? PcDouble(-INFINITY) : MacReal(-INFINITY),
              pc ? PcDouble(tiny) : MacReal(tiny)};
  dw.list = {c0, c1};
  f.dw = dw;
  Section sw;
  // Record 1 has a label and no title, so the second column's title has to read as empty while its
  // label is still found.
  sw.list = {SwRecord(0, "Length (mm)"), SwRecord(1, std::nullopt, {{101, "A label text"}})};
  f.sw = sw;
  Section pg;
  pg.itemSize = 22;
  Record page;
  page.number = 0;
  page.items = {Bytes(22, 0xAB)};
  pg.list = {page};
  f.pg = pg;
  return f;
}

TEST_F(ReaderTest, BadFilesAreRefusedAndNothingStaysOpen) {
  Bytes good = Sample(Order::Pc).Build();
  // 639 is one byte short of 512 + 128, the end of a header that stands at 512.
  Bytes shortFile(good.begin(), good.begin() + 639);
  Bytes wrongMark = good;
  wrongMark[2] = 'q';
  EXPECT_EQ(OpenBytes(shortFile), RWG_NOT_RWG);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(OpenBytes(wrongMark), RWG_NOT_RWG);
  // Starts as something other than null, to show that a failed RWOpen clears the caller's pointer.
  RWFileHandle* none = reinterpret_cast<RWFileHandle*>(1);
  EXPECT_EQ(RWOpen(&none, "C:\\NOSUCH.RWG", nullptr, 0), RWG_CANT_OPEN);
  EXPECT_EQ(none, nullptr);
  // Every allocation the opening makes, failed in turn.
  const std::string path = Write(good);
  // The opening is repeated with the first, second and third allocation failing. Success means
  // that it made fewer than n allocations, so there is nothing further to fail.
  for (unsigned n = 1; n <= 3; ++n) {
    RWFileHandle* opened = nullptr;
    WORD r;
    {
      // The faults end with this block, so closing the file and the checks below run on a working
      // heap.
      MemoryFaults faults;
      faults.FailNth(n, FaultHeap::Global);
      r = RWOpen(&opened, path.c_str(), nullptr, 0);
    }
    if (r == 0) {
      RWClose(opened);
      break;
    }
    EXPECT_EQ(r, RWG_NO_MEMORY) << n;
    EXPECT_EQ(opened, nullptr);
  }
  // Nothing is left open: the file can be opened for writing and removed.
  EXPECT_NE(_lopen(path.c_str(), OF_READWRITE), HFILE_ERROR);
}

TEST_F(ReaderTest, AReadOnlyFileOpens) {
  // The file is written first and its write permission taken away afterwards, so the opening has
  // to manage with reading alone.
  const std::string path = Write(Sample(Order::Pc).Build());
  ::chmod((cDrive() + "/TEST.RWG").c_str(), 0444);
  ASSERT_EQ(RWOpen(&h, path.c_str(), nullptr, 0), 0);
  EXPECT_EQ(RWOpenSection(h, nullptr, RW_DW), 0);
}

TEST_F(ReaderTest, ABannerWithoutCtrlZPutsTheHeaderAt512) {
  File f = Sample(Order::Pc);
  f.banner = std::string(504, 'b');  // 8 + 504: the header is at 512
  BYTE header[128];
  ASSERT_EQ(OpenBytes(f.Build(), 0, header), 0);
  // There is no Ctrl-Z to end the banner, so its length has to come out as the full 512.
  EXPECT_EQ(h->bannerLength, 512);
  EXPECT_EQ(header[2], 20) << "MatX";
  EXPECT_EQ(RWOpenSection(h, nullptr, RW_DW), 0);
  // Reading the right count shows that section offsets are measured from the header at 512 too.
  EXPECT_EQ(h->sections[RW_DW].records, 2);
}

// The text is filled in for text cells alone and the value for numbers alone; otherwise they stay
// empty and 0.
struct Cell {
  bool text, missing;
  std::string shown;
  long double value;
};

// Everything a reader sees of a file, the same for both byte orders.
struct Seen {
  std::vector<int> header;
  std::vector<int> counts;
  std::vector<std::string> titles;
  std::vector<Cell> cells;
};

// Goes through both columns with the reader's own functions, so that the PC file and its twin pass
// through the same calls.
Seen Read(RWFileHandle* h) {
  Seen s;
  BYTE header[128];
  EXPECT_EQ(RWOpenSection(h, header, RW_DW), 0);
  s.counts = {h->sections[RW_DW].records, h->sections[RW_DW].second};
  for (WORD c = 0; c < 2; ++c) {
    WORD words[7];
    EXPECT_EQ(RWOpenSection(h, nullptr, RW_DW), 0);
    EXPECT_EQ(RWGotoRecord(h, c, words), 0);
    // The last of the seven record words is the number of items.
    const WORD n = words[6];
    for (WORD i = 0; i < n; ++i) {
      // Ten bytes hold an item of either order.
      BYTE item[10];
      EXPECT_EQ(RWReadItems(h, 1, item, sizeof item), 0);
      // Has to come before the RWCell calls below; on a PC file it does nothing.
      RWCellSwap(h, item);
      Cell cell{bool(RWCellIsText(h, item)), bool(RWCellIsMissing(h, item)), "", 0};
      if (cell.text) {
        char text[64];
        EXPECT_EQ(RWCellText(h, item, text, sizeof text), 0);
        cell.shown = text;
      } else if (!cell.missing) {
        QZREAL r;
        RWCellToReal(h, item, &r);
        cell.value = QZRealToLongDouble(r);
      }
      s.cells.push_back(cell);
    }
    // No buffer is needed here, since the end of the record is reported before anything would be
    // copied.
    EXPECT_EQ(RWReadItems(h, 1, nullptr, 0), RWG_DONE) << "past the last item";
  }
  for (WORD c = 0; c < 2; ++c) {
    // Room for 15 characters and a terminator.
    char title[16];
    EXPECT_EQ(RWColumnTitle(h, c, title), 0);
    s.titles.push_back(title);
  }
  return s;
}

TEST_F(ReaderTest, APcFileAndItsMacintoshTwinReadTheSame) {
  BYTE pcHeader[128], macHeader[128];
  ASSERT_EQ(OpenBytes(Sample(Order::Pc).Build(), RW_OPEN_INDEX, pcHeader), 0);
  Seen pc = Read(h);
  // Set after the PC file has been read and before the Macintosh one is opened, so the captured
  // lines come from the Macintosh header.
  w16::testing::WriteIni("QUOREL.INI", w16::testing::CrLf({"[Development]", "AUXprintf=1"}));
  w16::testing::DebugCapture debug;
  ASSERT_EQ(OpenBytes(Sample(Order::Mac).Build(), RW_OPEN_INDEX, macHeader), 0);
  EXPECT_TRUE(h->state & RW_STATE_MAC);
  Seen mac = Read(h);
  // The section offsets differ: Macintosh values are longer.
  for (size_t at : {2, 4, 18, 20, 22})
    EXPECT_EQ(std::memcmp(pcHeader + at, macHeader + at, 2), 0) << "header offset " << at;
  EXPECT_EQ(pc.counts, (std::vector<int>{2, 4}));
  EXPECT_EQ(pc.counts, mac.counts);
  EXPECT_EQ(pc.titles, (std::vector<std::string>{"Length (mm)", ""}));
  EXPECT_EQ(pc.titles, mac.titles);
  // Two columns of four cells.
  ASSERT_EQ(pc.cells.size(), 8u);
  ASSERT_EQ(mac.cells.size(), 8u);
  // The wanted cells in reading order, the first column's four and then the second's. The two
  // texts are given for each order. H-CI is type 4, value 3: remainder 0 gives H and 3 / 3 gives
  // entry 1, CI.
  struct Want {
    bool text, missing;
    const char* pcText;
    const char* macText;
    long double value;
  } want[] = {{false, false, "", "", 1.25L},       {true, false, "HELLO", "HELLO678", 0},
              {false, true, "", "", 0},            {false, false, "", "", -0.0L},
              {false, false, "", "", INFINITY},    {true, false, "A label text", "H-CI", 0},
              {false, false, "", "", -INFINITY},
              {false, false, "", "", 3 * std::numeric_limits<double>::denorm_min()}};
  for (size_t i = 0; i < 8; ++i) {
    for (const auto* seen : {&pc, &mac}) {
      const Cell& c = seen->cells[i];
      const bool isPc = seen == &pc;
      EXPECT_EQ(c.text, want[i].text) << i << (isPc ? " pc" : " mac");
      EXPECT_EQ(c.missing, want[i].missing) << i;
      EXPECT_EQ(c.shown, isPc ? want[i].pcText : want[i].macText) << i;
      if (!c.text && !c.missing) {
        EXPECT_EQ(c.value, want[i].value) << i;
        // -0.0 compares equal to 0.0, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(c.value), std::signbit(want[i].value)) << i;
      }
    }
  }
  const std::string log = debug.text();
  for (const char* line : {"XlatMacRWGFileHeader version 0", "  MatX 20", "  MatY 30",
                           "  Current Graph 1", "  Current DSet  2", "  Current Current Axis 3"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(ReaderTest, SectionsRecordsAndItemsAreWalked) {
  File f = Sample(Order::Pc);
  // Three items with different fillings, so the byte read back tells which item was reached.
  f.pg->list[0].items = {Bytes(22, 1), Bytes(22, 2), Bytes(22, 3)};
  BYTE first[128], second[128];
  ASSERT_EQ(OpenBytes(f.Build()), 0);
  ASSERT_EQ(RWOpenSection(h, first, RW_PG), 0);
  // Kept to compare with the second opening: were the banner length added again, the start would
  // move.
  const uint64_t start = h->sections[RW_PG].start;
  ASSERT_EQ(RWOpenSection(h, second, RW_PG), 0);
  EXPECT_EQ(h->sections[RW_PG].start, start) << "the banner is measured once";
  EXPECT_EQ(std::memcmp(first, second, 128), 0);
  WORD words[7];
  ASSERT_EQ(RWNextRecord(h, words), 0);
  EXPECT_EQ(words[6], 3);
  BYTE item[22 * 3];
  EXPECT_EQ(RWReadItems(h, 4, item, sizeof item), RWG_CANT_DO) << "more than the record holds";
  // Three items take 66 bytes and the buffer is given as 65. This has another code than asking for
  // more items than are left.
  EXPECT_EQ(RWReadItems(h, 3, item, 22 * 3 - 1), RWG_BAD_VALUE) << "more than the buffer holds";
  EXPECT_EQ(RWSkipToItem(h, 4), RWG_BAD_VALUE);
  // Items count from 0, so this is the third, filled with 3.
  EXPECT_EQ(RWSkipToItem(h, 2), 0);
  EXPECT_EQ(RWReadItems(h, 1, item, 22), 0);
  EXPECT_EQ(item[0], 3);
  EXPECT_EQ(RWSkipToItem(h, 0), 0) << "backwards";
  EXPECT_EQ(RWReadItems(h, 1, item, 22), 0);
  EXPECT_EQ(item[0], 1);
  // The section has one record, so the walk ends here although two of its items were not read.
  EXPECT_EQ(RWNextRecord(h, words), RWG_DONE);
  // A section that is not there.
  f.pg.reset();
  ASSERT_EQ(OpenBytes(f.Build()), 0);
  EXPECT_EQ(RWOpenSection(h, nullptr, RW_PG), RWG_CANT_DO);
}

TEST_F(ReaderTest, GotoFindsRecordsOutOfOrderByIndexAndByScan) {
  File f = Sample(Order::Pc);
  Section& dw = *f.dw;
  Record c2;
  c2.number = 2;
  c2.items = {PcDouble(2)};
  Record stray;  // numbered past the count: walked past, never indexed
  stray.number = 7;
  stray.items = {PcDouble(7)};
  // The list on the right is built from copies before the old one is replaced, so its records can
  // be named in it. The file order becomes 2, 7, 1, 0.
  dw.list = {c2, stray, dw.list[1], dw.list[0]};
  // Three records are declared though four are stored, which puts number 7 past the count.
  dw.records = 3;
  // The first round lets the index be made; the second fails its memory, so that RWGotoRecord has
  // to find the same records by scanning.
  for (bool index : {true, false}) {
    ASSERT_EQ(OpenBytes(f.Build(), RW_OPEN_INDEX), 0);
    ASSERT_EQ(RWOpenSection(h, nullptr, RW_DW), 0);
    {
      MemoryFaults faults;
      // The faults start after both openings and cover just the walk, which is where the index has
      // to be allocated for the check below to hold.
      if (!index) faults.FailFrom(1, FaultHeap::Global);
      WORD words[7];
      int walked = 0;
      while (RWNextRecord(h, words) == 0) ++walked;
      // The stray record is still walked over, so four are counted and not three.
      EXPECT_EQ(walked, 4);
    }
    EXPECT_EQ(h->sections[RW_DW].index != nullptr, index);
    WORD words[7];
    // Neither file order nor number order, so going back as well as forward is tried.
    for (WORD c : {WORD(0), WORD(2), WORD(1)}) {
      ASSERT_EQ(RWGotoRecord(h, c, words), 0) << c << (index ? " by index" : " by scan");
      EXPECT_EQ(words[1], c);
    }
    // Number 7 is stored in the file and still refused, because it lies past the count; 3 is the
    // first number past it.
    EXPECT_EQ(RWGotoRecord(h, 7, words), RWG_BAD_VALUE);
    EXPECT_EQ(RWGotoRecord(h, 3, words), RWG_BAD_VALUE);
  }
}

TEST_F(ReaderTest, MalformedSectionsGiveTheirCodes) {
  struct Case {
    const char* what;
    std::function<void(File&)> change;
    WORD section, open, walk;  // what opening the section and walking it give
  };
  // Where opening the section fails, the walk is not reached and its column is just 0.
  const Case cases[] = {
      {"an offset past the end", [](File& f) { f.dwOffset = 100000; }, RW_DW, RWG_NOT_RWG, 0},
      {"a worksheet item size of 60000", [](File& f) { f.dw->itemSize = 60000; }, RW_DW,
       RWG_NOT_RWG, 0},
      {"a label item size of 0", [](File& f) { f.sw->itemSize = 0; }, RW_SW, RWG_NOT_RWG, 0},
      {"a length that wraps back", [](File& f) { f.dw->list[0].length = 0xFFFFFFFA; }, RW_DW, 0,
       RWG_NOT_RWG},
      {"a length shorter than the record header", [](File& f) { f.dw->list[0].length = 4; },
       RW_DW, 0, RWG_NOT_RWG},
      {"more items than the record holds", [](File& f) { f.dw->list[0].words[6] = 500; }, RW_DW,
       0, RWG_NOT_RWG},
      {"no terminator",
       [](File& f) {
         // The banner, the dropped sections and the minimum size of 0 leave nothing behind the
         // last record, so a walk without a terminator runs into the end of the file.
         f.banner = std::string(480, 'b') + "\x1A";
         f.dw->terminated = false;
         f.sw.reset();
         f.pg.reset();
         f.minimumSize = 0;
       },
       RW_DW, 0, RWG_NOT_RWG},
      {"a sound file", [](File&) {}, RW_DW, 0, RWG_DONE},
  };
  for (const Case& c : cases) {
    File f = Sample(Order::Pc);
    c.change(f);
    // The file itself opens in all these cases; the damage may show no earlier than at the section
    // or the walk.
    ASSERT_EQ(OpenBytes(f.Build()), 0) << c.what;
    const WORD open = RWOpenSection(h, nullptr, c.section);
    EXPECT_EQ(open, c.open) << c.what;
    if (open) continue;
    WORD r = 0;
    WORD words[7];
    // The limit of ten makes a walk that goes round in circles fail the check instead of hanging.
    // The sound sample needs three calls: two records and the end.
    for (int i = 0; i < 10 && r == 0; ++i) r = RWNextRecord(h, words);
    EXPECT_EQ(r, c.walk) << c.what;
  }
}

TEST_F(ReaderTest, LabelsAndTitles) {
  File f = Sample(Order::Pc);
  // 1600 characters, more than the 1024 that the lookup is expected to give back.
  const std::string longText(200 * 8, 'x');
  f.sw->list = {
      SwRecord(0, std::string(15, 'T')),
      SwRecord(1, std::nullopt, {{101, "Second label"}, {40, "Before the mark"}, {120, ""}}),
      SwRecord(2, "Unmarked", {{101, "never read"}}, false),
      SwRecord(3, "Long", {{101, longText}}),
  };
  // A label whose check word is wrong, and one whose count is 0.
  f.sw->list[1].items[101 - 1][4] = 99;
  // Labels are numbered from 1, so label 120 begins at index 119.
  f.sw->list[1].items[120 - 1][0] = 0;
  // Makes room for label 125, which is written by hand: its first item repeats the label's number
  // at byte 4 and the text follows in the next item.
  f.sw->list[1].items.resize(130, Bytes(8, 0));
  f.sw->list[1].items[124] = Bytes{2, 0, 0, 0, 125, 0, 0, 0};
  f.sw->list[1].items[125] = Bytes{'O', 'K', 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(OpenBytes(f.Build()), 0);
  // Damage to a label is told in the text, with result 0; of these cases just the record that does
  // not exist gives an error code, and it leaves an empty text.
  struct Case {
    BYTE record;
    WORD label;
    WORD result;
    std::string text;
  } cases[] = {
      {1, 40, 0, "Before the mark"},
      {1, 101, 0, "*Bad Label*"},
      {1, 120, 0, ""},
      {1, 125, 0, "OK"},
      {2, 101, 0, "*Labels Missing*"},
      {3, 101, 0, std::string(1024, 'x')},
      {9, 101, RWG_BAD_VALUE, ""},
      {1, 0, 0, "*Bad Label*"},
  };
  // The caller stands at item 2 of column 0; a lookup leaves it there.
  ASSERT_EQ(RWOpenSection(h, nullptr, RW_DW), 0);
  ASSERT_EQ(RWNextRecord(h, nullptr), 0);
  BYTE item[8];
  // The buffer has 8 bytes and two items need 16. The refusal must not move the position, as the
  // next read takes items 0 and 1.
  ASSERT_EQ(RWReadItems(h, 2, item, sizeof item), RWG_BAD_VALUE) << "two items do not fit";
  BYTE two[16];
  ASSERT_EQ(RWReadItems(h, 2, two, sizeof two), 0);
  for (const Case& c : cases) {
    Bytes ref = PcLabel(c.record, c.label);
    // Filled with question marks, so a text left unwritten or without a terminator would show.
    std::vector<char> text(RW_LABEL_MAX + 1, '?');
    EXPECT_EQ(RWCellText(h, ref.data(), text.data(), text.size()), c.result) << int(c.label);
    EXPECT_EQ(std::string(text.data()), c.text) << int(c.record) << "/" << c.label;
    EXPECT_EQ(h->section, RW_DW);
    // Checked after each lookup, the failing one included: two items were consumed before it and
    // two must be after it.
    EXPECT_EQ(h->consumed, 2);
  }
  // The third item of column 0 is the missing value, so a lookup that left the file position
  // elsewhere would read something different.
  ASSERT_EQ(RWReadItems(h, 1, item, sizeof item), 0);
  EXPECT_EQ(Bytes(item, item + 8), PcMissing()) << "the caller's next item is still right";
  char title[16];
  EXPECT_EQ(RWColumnTitle(h, 0, title), 0);
  EXPECT_EQ(std::string(title), std::string(15, 'T')) << "15 characters without a terminator";
  EXPECT_EQ(RWColumnTitle(h, 1, title), 0);
  EXPECT_STREQ(title, "");
  EXPECT_EQ(RWColumnTitle(h, 9, title), RWG_BAD_VALUE);
  // The buffer still held the previous title's bytes before the refused call, so the title must be
  // emptied on failure too.
  EXPECT_STREQ(title, "");
}

}  // namespace
