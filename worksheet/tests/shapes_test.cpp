/*
 * Checks how inserting and deleting blocks of cells reshapes a worksheet, by reading columns back
 * and comparing the notifications sent. Tests start from three columns in which column c, row r
 * holds 10c + r, so a misplaced value tells where it came from. The last argument of DWINSERTCELLS
 * and DWDELETECELLS picks the direction: FALSE moves cells between columns, TRUE moves them up or
 * down within the chosen columns.
 */
#include "worksheet_fixture.h"

#include <vorta.h>
#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class Shapes : public WorksheetTest {
 protected:
  void SetUp() override {
    WorksheetTest::SetUp();
    ws = Open("Data");
    ASSERT_NE(ws, 0);
    PutNumbers(ws, 0, {0, 1, 2});
    PutNumbers(ws, 1, {10, 11, 12});
    PutNumbers(ws, 2, {20, 21, 22});
    // Drops the notifications of the setup writes, so that the tests can compare lists from their
    // first entry.
    TakeBroadcasts();
  }
  HDW ws = 0;
};

TEST_F(Shapes, WholeColumnInsertMovesColumnsRight) {
  ASSERT_EQ(DWINSERTCOLUMNS(ws, 1, 2, MAKELONG(0, 0xFFFF)), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"0", "1", "2"}));
  EXPECT_TRUE(Column(ws, 1).empty());
  EXPECT_TRUE(Column(ws, 2).empty());
  EXPECT_EQ(Column(ws, 3), (Strings{"10", "11", "12"}));
  EXPECT_EQ(Column(ws, 4), (Strings{"20", "21", "22"}));
  std::vector<Broadcast> b = TakeBroadcasts();
  ASSERT_EQ(b.size(), 5u);
  // The last two values are the old and new place of the first column moved: 1 goes to 3. Column 0
  // did not change and gets no notification, while the emptied columns 1 and 2 do.
  EXPECT_EQ(b[0], (Broadcast{ws, DWN_COLUMNSCHANGED, 0, 1, 3}));
  for (WORD c = 1; c <= 4; ++c) EXPECT_EQ(b[c], (Broadcast{ws, DWN_CELLSCHANGED, c, 0, 0xFFFF}));
}

TEST_F(Shapes, WholeColumnDeleteMovesColumnsLeft) {
  ASSERT_EQ(DWDELETECELLS(ws, 0, 0, 0, 0xFFFF, FALSE), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"10", "11", "12"}));
  EXPECT_EQ(Column(ws, 1), (Strings{"20", "21", "22"}));
  EXPECT_TRUE(Column(ws, 2).empty());
  std::vector<Broadcast> b = TakeBroadcasts();
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(b[0], (Broadcast{ws, DWN_COLUMNSCHANGED, 0, 1, 0}));
  EXPECT_EQ(b.size(), 4u) << "columns 0..2 are told";
}

TEST_F(Shapes, PartColumnInsertMovesOnlyTheRows) {
  ASSERT_EQ(DWINSERTCELLS(ws, 0, 1, 0, 1, FALSE), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"0", "", "2"}));
  EXPECT_EQ(Column(ws, 1), (Strings{"10", "1", "12"}));
  EXPECT_EQ(Column(ws, 2), (Strings{"20", "11", "22"}));
  EXPECT_EQ(Column(ws, 3), (Strings{"", "21"}));
}

TEST_F(Shapes, PartColumnDeleteMovesOnlyTheRows) {
  ASSERT_EQ(DWDELETECELLS(ws, 0, 1, 0, 2, FALSE), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"0", "11", "12"}));
  EXPECT_EQ(Column(ws, 1), (Strings{"10", "21", "22"}));
  // Nothing lies to the right to fill rows 1 and 2, so the last column becomes shorter instead of
  // ending in blanks.
  EXPECT_EQ(Column(ws, 2), (Strings{"20"}));
}

TEST_F(Shapes, InsertingColumnsPastTheLimitIsRefused) {
  EXPECT_EQ(DWINSERTCOLUMNS(ws, VORTA_COLUMN_LIMIT - 1, 1, MAKELONG(0, 0xFFFF)), DWERR_BADCOLUMN);
  // In 16 bits 0xFFFF + 2 wraps round to 1, which would look like a valid column; the call must
  // still be refused.
  EXPECT_EQ(DWINSERTCOLUMNS(ws, 0xFFFF, 2, MAKELONG(0, 0xFFFF)), DWERR_BADCOLUMN);
  EXPECT_EQ(DWINSERTCOLUMNS(ws, 0, 0, MAKELONG(0, 0xFFFF)), 0);
  EXPECT_TRUE(TakeBroadcasts().empty());
}

TEST_F(Shapes, RowInsertOpensBlankRowsInTheChosenColumnsOnly) {
  PutNumbers(ws, 0, {0, 1, 2, 3, 4, 5, 6});
  TakeBroadcasts();
  ASSERT_EQ(DWINSERTCELLS(ws, 0, 4, 1, 6, TRUE), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"0", "1", "2", "3", "", "", "", "4", "5", "6"}));
  EXPECT_EQ(Column(ws, 1), (Strings{"10", "11", "12"})) << "ends before the row";
  EXPECT_EQ(Column(ws, 2), (Strings{"20", "21", "22"})) << "not chosen";
  std::vector<Broadcast> b = TakeBroadcasts();
  ASSERT_GE(b.size(), 1u);
  // Three rows open at row 4, so the row that was 4 is now 7.
  EXPECT_EQ(b[0], (Broadcast{ws, DWN_ROWSCHANGED, 0, 4, 7}));
  EXPECT_EQ(b[1], (Broadcast{ws, DWN_CELLSCHANGED, 0, 4, 10}));
}

TEST_F(Shapes, RowDeleteMovesCellsUpWhateverTheMode) {
  ASSERT_EQ(DWDELETECELLS(ws, 0, 0, 1, 1, TRUE), 0);  // rows 0..1 of columns 0..1
  EXPECT_EQ(Column(ws, 0), (Strings{"2"}));
  EXPECT_EQ(Column(ws, 1), (Strings{"12"}));
  EXPECT_EQ(Column(ws, 2), (Strings{"20", "21", "22"}));
  EXPECT_EQ(DWINSERTMODE(ws, 0xFFFF), 0) << "the mode is as it was";
  std::vector<Broadcast> rows = TakeBroadcasts(DWN_ROWSCHANGED);
  EXPECT_EQ(rows, (std::vector<Broadcast>{{ws, DWN_ROWSCHANGED, 0, 2, 0}}));
}

TEST_F(Shapes, PartMovesAreWrittenInOverwriteMode) {
  // In insert mode a plain write would push cells down. Column 1 staying three cells long shows
  // the move overwrites, and the mode must read 1 again afterwards.
  DWINSERTMODE(ws, 1);
  ASSERT_EQ(DWINSERTCELLS(ws, 0, 1, 0, 1, FALSE), 0);
  EXPECT_EQ(Column(ws, 1), (Strings{"10", "1", "12"}));
  EXPECT_EQ(DWINSERTMODE(ws, 0xFFFF), 1);
}

TEST_F(Shapes, PartMovesWithoutMemoryChangeNothing) {
  w16::testing::MemoryFaults faults;
  faults.FailFrom(1, w16::testing::FaultHeap::Global);
  EXPECT_EQ(DWINSERTCELLS(ws, 0, 1, 0, 1, FALSE), DWERR_NOMEMORY);
  EXPECT_EQ(DWDELETECELLS(ws, 0, 1, 0, 2, FALSE), DWERR_NOMEMORY);
  // Memory is given back first, so the reads below do not run under the same failures.
  faults.Clear();
  EXPECT_EQ(Column(ws, 0), (Strings{"0", "1", "2"}));
  EXPECT_EQ(Column(ws, 1), (Strings{"10", "11", "12"}));
  EXPECT_EQ(Column(ws, 2), (Strings{"20", "21", "22"}));
}

}  // namespace
