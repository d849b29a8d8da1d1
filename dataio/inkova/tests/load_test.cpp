// The copy of a worksheet section into the worksheet, cell by cell, and the
// words an error is shown in.
#include <percio.h>
#include <qz_testing.h>

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "fixture.h"
#include "inkova_internal.h"

namespace {

using namespace rwfixture;
using inkovatest::InkovaTest;
using inkovatest::Numbers;

class LoadTest : public InkovaTest {
 protected:
  RWGPortion Portion(const std::string& path, DWORD firstRow, DWORD lastRow, DWORD firstColumn,
                     DWORD lastColumn, DWORD targetRow = 0, DWORD targetColumn = 0,
                     BOOL titles = FALSE) {
    path_ = path;
    return RWGPortion{HWND(),     path_.c_str(), firstRow,     lastRow, firstColumn,
                      lastColumn, targetRow,     targetColumn, Sheet(), titles};
  }
  std::string path_;
};

TEST_F(LoadTest, APortionLandsAtItsTargetAndShortColumnsGiveWhatTheyHold) {
  File f = Numbers(3, 10);
  f.dw->list[1].items.resize(4);  // column 1 holds 4 cells
  const std::string file = Write("RAGGED.RWG", f);
  ASSERT_EQ(LoadRWGData(Portion(file, 2, 5, 0, 2, 7, 5, TRUE)), 0);
  // Rows 2-5 of columns 0 and 2; rows 2 and 3 only of the short column.
  EXPECT_EQ(At(5, 7), 2);
  EXPECT_EQ(At(5, 10), 5);
  EXPECT_EQ(At(5, 11), -1);
  EXPECT_EQ(At(6, 7), 1002);
  EXPECT_EQ(At(6, 8), 1003);
  EXPECT_TRUE(Empty(6, 9));
  EXPECT_EQ(At(7, 10), 2005);
  EXPECT_EQ(At(5, 6), -1);
  EXPECT_EQ(Title(5), "Column 0");
  EXPECT_EQ(Title(7), "Column 2");
  EXPECT_TRUE(Empty(8, 7));
}

TEST_F(LoadTest, ColumnsTheFileHoldsPastTheRequestAreClamped) {
  const std::string file = Write("RUN.RWG", Numbers(2, 3));
  ASSERT_EQ(LoadRWGData(Portion(file, 0, 3, 0, 2)), 0);
  EXPECT_EQ(At(1, 2), 1002);
  EXPECT_TRUE(Empty(2, 0));
}

TEST_F(LoadTest, TextsMissingValuesAndLabelsBecomeTheirCells) {
  File f;
  Section dw;
  dw.second = 5;
  Record r;
  r.number = 0;
  r.items = {PcText("ABCDEFGH"), PcMissing(), PcLabel(0, 1), PcLabel(0, 0), PcDouble(2.5)};
  dw.list = {r};
  Section sw;
  sw.list = {SwRecord(0, "T", {{1, "A label longer than fifteen"}})};
  f.dw = dw;
  f.sw = sw;
  const std::string file = Write("TEXTS.RWG", f);
  Put(0, 1, 77);
  ASSERT_EQ(LoadRWGData(Portion(file, 0, 4, 0, 0)), 0);
  EXPECT_EQ(TextAt(0, 0), "ABCDEFGH");
  EXPECT_EQ(At(0, 1), 77);  // the missing value left the cell as it was
  EXPECT_EQ(TextAt(0, 2), "A label longer ");
  EXPECT_EQ(TextAt(0, 3), "*Bad Label*");
  EXPECT_EQ(At(0, 4), 2.5);

  // Without the mark of the labels' record.
  sw.list = {SwRecord(0, "T", {{1, "Label"}}, false)};
  f.sw = sw;
  ASSERT_EQ(LoadRWGData(Portion(Write("NOMARK.RWG", f), 2, 2, 0, 0)), 0);
  EXPECT_EQ(TextAt(0, 0), "*Labels Missing");
}

TEST_F(LoadTest, AMacintoshTwinGivesTheSameWorksheet) {
  const std::string pc = Write("PC.RWG", WorksheetFile(Order::Pc, 4, 300));
  const std::string mac = Write("MAC.RWG", WorksheetFile(Order::Mac, 4, 300));
  std::vector<DWCell> cells[2];
  std::vector<std::string> titles[2];
  for (int i = 0; i < 2; ++i) {
    DWCLEARWORKSHEET(Sheet());
    for (WORD c = 0; c < 4; ++c) DWSETCOLUMNTITLE(Sheet(), c, "");
    ASSERT_EQ(LoadRWGData(Portion(i ? mac : pc, 0, 299, 0, 3, 0, 0, TRUE)), 0);
    cells[i].resize(4 * 300);
    for (WORD c = 0; c < 4; ++c) {
      DWGETN(Sheet(), cells[i].data() + 300 * c, c, 0, 300);
      titles[i].push_back(Title(c));
    }
  }
  EXPECT_EQ(titles[0], titles[1]);
  EXPECT_EQ(titles[0][3], "Column 3");
  for (size_t k = 0; k < cells[0].size(); ++k) {
    const DWCell& a = cells[0][k];
    const DWCell& b = cells[1][k];
    if (a.tag >= 1 && a.tag <= DWT_TEXTMAX) {
      // A Macintosh text keeps the blanks its eight characters were filled with.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.value), 4),
                std::string(reinterpret_cast<const char*>(a.value), a.tag)) << k;
      continue;
    }
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << k;
  }
  EXPECT_EQ(cells[0][5].tag, 4);
  EXPECT_EQ(cells[0][3].tag, DWT_BLANK);
}

// Faults that used to pass for an import: each ends it with a code, or is
// a column with nothing to give.
TEST_F(LoadTest, DamagedSectionsAndTargetsPastTheEdgeEndTheImport) {
  // A record cut by the file's end: nothing is stored.
  File cut = Numbers(3, 20);
  cut.sw.reset();
  cut.minimumSize = 0;
  Bytes bytes = cut.Build();
  bytes.resize(bytes.size() - 30);
  const std::string damaged = WriteBytes("CUT.RWG", std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(LoadRWGData(Portion(damaged, 0, 19, 0, 2)), RWG_NOT_RWG);
  EXPECT_TRUE(Empty(0, 0));

  // A label whose record is not there.
  File f;
  Section dw;
  dw.second = 2;
  Record r;
  r.items = {PcDouble(1), PcLabel(9, 1)};
  dw.list = {r};
  f.dw = dw;
  f.sw = Section{};
  f.sw->list = {SwRecord(0, "T")};
  EXPECT_NE(LoadRWGData(Portion(Write("LABEL.RWG", f), 0, 1, 0, 0)), 0);
  EXPECT_EQ(At(0, 0), 1);  // what was stored before stays

  const std::string file = Write("RUN.RWG", Numbers(3, 4));
  struct Case {
    DWORD targetRow, targetColumn;
    WORD code;
  } cases[] = {
      {65534, 0, DWERR_BADROW},   // rows 65534, 65535, 65536...
      {0, 65534, DWERR_BADCOLUMN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadRWGData(Portion(file, 0, 3, 0, 2, c.targetRow, c.targetColumn)), c.code)
        << c.targetRow << "," << c.targetColumn;
    // Nothing wrapped onto the top or the left.
    EXPECT_TRUE(Empty(0, 1));
    EXPECT_TRUE(Empty(1, 0));
  }

  // A portion below a short column's end skips that column only.
  File ragged = Numbers(3, 10);
  ragged.dw->list[1].items.resize(2);
  EXPECT_EQ(LoadRWGData(Portion(Write("RAGGED.RWG", ragged), 5, 9, 0, 2)), 0);
  EXPECT_EQ(At(0, 0), 5);
  EXPECT_TRUE(Empty(1, 0));
  EXPECT_EQ(At(2, 4), 2009);
}

TEST_F(LoadTest, BadPortionsAreRefused) {
  const std::string file = Write("RUN.RWG", Numbers(1, 2));
  qz::testing::ResetModuleState();
  EXPECT_EQ(LoadRWGData(Portion(file, 3, 2, 0, 0)), 6);
  EXPECT_EQ(LoadRWGData(Portion(file, 0, 1, 1, 0)), 6);
  EXPECT_EQ(LoadRWGData(Portion("", 0, 1, 0, 0)), 6);
  ASSERT_EQ(qz::testing::BoxCalls().size(), 3u);
  EXPECT_EQ(qz::testing::BoxCalls()[0].text, "BAD PARAMETER(S) PASSED TO LoadRWGData");
  EXPECT_EQ(LoadRWGData(Portion("C:\\DATA\\NONE.RWG", 0, 1, 0, 0)), RWG_CANT_OPEN);
}

TEST_F(LoadTest, ErrorsAreShownInTheirOwnWords) {
  struct Case {
    WORD code;
    std::string text;
  } cases[] = {
      {DWERR_BADROW, ""},  // the worksheet's text, filled below
      {RWG_NOT_RWG, RWErrorText(RWG_NOT_RWG)},
      {DWF_ERR_FORMAT, "There is no data to load"},
      {DWF_ERR_BUSY, "The import RWG file DLL is already in use"},
      {0x8899, ""},  // no text: shown empty
  };
  char sheet[81] = "";
  DATAWSERRORSTRING(DWERR_BADROW, sheet, sizeof sheet);
  ASSERT_STRNE(sheet, "");
  cases[0].text = sheet;
  for (const Case& c : cases) {
    qz::testing::ResetModuleState();
    EXPECT_EQ(ReportRWGError(frame_, c.code, nullptr), c.code);
    ASSERT_EQ(qz::testing::BoxCalls().size(), 1u) << c.code;
    const auto& box = qz::testing::BoxCalls()[0];
    EXPECT_EQ(box.text, "Error reading RWG file: " + c.text) << c.code;
    EXPECT_EQ(box.caption, "Importing RWG file");
    EXPECT_EQ(box.level, 255);
    EXPECT_EQ(box.style, UINT(MB_OK));
    EXPECT_EQ(box.helpTopic, DWF_HELPTOPIC);
  }
  // The handle given is closed.
  const std::string file = Write("RUN.RWG", Numbers(1, 2));
  RWFileHandle* rw = nullptr;
  ASSERT_EQ(RWOpen(&rw, file.c_str(), nullptr, 0), 0);
  ReportRWGError(frame_, RWG_BAD_VALUE, rw);
  EXPECT_TRUE(std::filesystem::remove(cDrive() + "/DATA/RUN.RWG"));
}

TEST_F(LoadTest, ACancelInTheProgressBoxKeepsWhatWasRead) {
  const std::string file = Write("RUN.RWG", Numbers(2, 50));
  INITPROGRESS(1);
  WORD error = 0;
  HWND box = CREATEPROGRESSBOX(frame_, "Importing", 0x1B, &error);
  ASSERT_TRUE(box);
  RWGPortion p = Portion(file, 0, 49, 0, 1);
  p.box = box;
  // The box's Cancel, waiting for the load's first update to take it.
  PostMessage(box, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(LoadRWGData(p), 0);
  DESTROYPROGRESSBOX(box);
  SHUTDOWNPROGRESS(1);
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_TRUE(Empty(1, 49));
}

}  // namespace
