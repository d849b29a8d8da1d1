/*
 * Calls the DW functions on an open worksheet and checks three things: the return code, the cells
 * left in the store and the broadcasts sent to windows. User rows begin behind eight reserved
 * rows; the absolute calls count from the start of the store and send no broadcast. TakeBroadcasts
 * returns what has gathered and empties the record, so tests call it after their preparation to
 * see just the step under test. Overwrite mode leaves the later cells in place, while insert mode
 * shifts them. The last tests make storage or memory run out, or close the worksheet in the middle
 * of a call.
 */
#include "worksheet_fixture.h"

#include <vorta.h>
#include <vorta/cell_budget.h>
#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Starts with an open worksheet and an empty broadcast record, so the broadcasts of opening don't
// show up in a test's results.
class Data : public WorksheetTest {
 protected:
  void SetUp() override {
    WorksheetTest::SetUp();
    ws = Open("Data");
    ASSERT_NE(ws, 0);
    TakeBroadcasts();
  }
  HDW ws = 0;
};

TEST_F(Data, UserRowsLieBehindTheReservedRows) {
  DWCell cell = Num(7);
  ASSERT_EQ(DWPUTN(ws, &cell, 0, 0, 1), 0);
  DWCell back;
  // User row 0 is row 8 of the store, which makes one user cell an absolute column size of 9.
  EXPECT_EQ(DWGETABSOLUTEN(ws, &back, 0, 8, 1), 0);
  EXPECT_EQ(Show(back), "7");
  EXPECT_EQ(DWGETCOLUMNSIZE(ws, 0), 1);
  EXPECT_EQ(DWGETCOLUMNSIZEABSOLUTE(ws, 0), 9);
  EXPECT_EQ(DWGETWORKSHEETFLAGS(ws, DWF_CHANGED), DWF_CHANGED);
}

TEST_F(Data, PutPastTheEndFillsTheGapWithBlanks) {
  DWCell cells[2] = {Num(1), Num(2)};
  // Two cells at row 10 end at size 12. The ten blanks before them are filled in by the call, yet
  // the broadcast names just the written rows 10 and 11.
  ASSERT_EQ(DWPUTN(ws, cells, 3, 10, 2), 0);
  EXPECT_EQ(DWGETCOLUMNSIZE(ws, 3), 12);
  Strings expected(10, "");
  expected.push_back("1");
  expected.push_back("2");
  EXPECT_EQ(Column(ws, 3), expected);
  EXPECT_EQ(TakeBroadcasts(DWN_CELLSCHANGED),
            (std::vector<Broadcast>{{ws, DWN_CELLSCHANGED, 3, 10, 11}}));
}

TEST_F(Data, InsertModePushesCellsDown) {
  PutNumbers(ws, 0, {0, 1, 2, 3, 4});
  DWINSERTMODE(ws, 1);
  TakeBroadcasts();
  DWCell cell = Num(9);
  // The cells from row 2 on move down by one. The broadcast covers them too and ends at 6, the new
  // column size, one past the last cell in row 5.
  ASSERT_EQ(DWPUTN(ws, &cell, 0, 2, 1), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"0", "1", "9", "2", "3", "4"}));
  EXPECT_EQ(TakeBroadcasts(), (std::vector<Broadcast>{{ws, DWN_CELLSCHANGED, 0, 2, 6}}));
  // At the end nothing moves.
  ASSERT_EQ(DWFILLN(ws, &cell, 0, 6, 2), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"0", "1", "9", "2", "3", "4", "9", "9"}));
  EXPECT_EQ(TakeBroadcasts(), (std::vector<Broadcast>{{ws, DWN_CELLSCHANGED, 0, 6, 8}}));
}

TEST_F(Data, FillWritesCopies) {
  DWCell cell = Text("x");
  ASSERT_EQ(DWFILLN(ws, &cell, 1, 1, 3), 0);
  EXPECT_EQ(Column(ws, 1), (Strings{"", "x", "x", "x"}));
  EXPECT_EQ(TakeBroadcasts(), (std::vector<Broadcast>{{ws, DWN_CELLSCHANGED, 1, 1, 3}}));
}

TEST_F(Data, GetBeyondTheEndGivesBlanks) {
  PutNumbers(ws, 0, {1, 2});
  DWCell cells[4];
  // Two cells are stored and four are asked for. Reading past the end is no error; the rest of the
  // buffer is filled with blanks.
  EXPECT_EQ(DWGETN(ws, cells, 0, 0, 4), 0);
  EXPECT_EQ(Show(cells[0]), "1");
  EXPECT_EQ(Show(cells[1]), "2");
  EXPECT_EQ(cells[2].tag, DWT_BLANK);
  EXPECT_EQ(cells[3].tag, DWT_BLANK);
  EXPECT_EQ(DWGETN(ws, cells, 5, 0, 4), 0) << "an empty column reads as blanks";
  EXPECT_EQ(cells[0].tag, DWT_BLANK);
}

TEST_F(Data, DeleteInOverwriteModeBlanksOrShortens) {
  PutNumbers(ws, 0, {0, 1, 2, 3, 4});
  TakeBroadcasts();
  // Rows 1 and 2 lie inside the column and are blanked in place. The broadcast runs on to 5, the
  // column size, although rows 3 and 4 keep their values.
  ASSERT_EQ(DWDELN(ws, 0, 1, 2), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"0", "", "", "3", "4"}));
  EXPECT_EQ(TakeBroadcasts(), (std::vector<Broadcast>{{ws, DWN_CELLSCHANGED, 0, 1, 5}}));
  // The count of 100 reaches past the end, so nothing has to stay behind the cut. The column
  // shrinks from 5 to 3, and the blanks in rows 1 and 2 remain.
  ASSERT_EQ(DWDELN(ws, 0, 3, 100), 0);  // cut to the end: the column is shortened
  EXPECT_EQ(Column(ws, 0), (Strings{"0", "", ""}));
}

TEST_F(Data, DeleteInInsertModeMovesCellsUp) {
  PutNumbers(ws, 0, {0, 1, 2, 3, 4});
  DWINSERTMODE(ws, 1);
  ASSERT_EQ(DWDELN(ws, 0, 1, 2), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"0", "3", "4"}));
}

TEST_F(Data, DeleteBeyondTheEndChangesNothing) {
  PutNumbers(ws, 0, {0, 1});
  // Resets the flag that storing the numbers set, so the check at the end shows whether a delete
  // without effect touches it.
  DWSETWORKSHEETFLAGS(ws, DWF_CHANGED, FALSE);
  TakeBroadcasts();
  EXPECT_EQ(DWDELN(ws, 0, 2, 5), 0);
  // The sum of row and count doesn't fit in a WORD. If it wrapped, the range would seem to end
  // inside the column.
  EXPECT_EQ(DWDELN(ws, 0, 0xFFFF, 0xFFFF), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"0", "1"}));
  EXPECT_TRUE(TakeBroadcasts().empty());
  EXPECT_EQ(DWGETWORKSHEETFLAGS(ws, DWF_CHANGED), 0u);
}

TEST_F(Data, BadArgumentsAreRefusedWithoutChange) {
  DWCell cell = Num(1);
  // The capacity includes the eight reserved rows, and rows count from 0, hence 8 and 1 less.
  const WORD lastUserRow = VORTA_ROW_CAPACITY - 8 - 1;
  struct Case {
    WORD column, row, count;
    WORD expected;
  } cases[] = {
      {VORTA_COLUMN_LIMIT, 0, 1, DWERR_BADCOLUMN},
      {0xFFFF, 0, 1, DWERR_BADCOLUMN},
      {0, static_cast<WORD>(lastUserRow + 1), 1, DWERR_BADROW},
      {0, lastUserRow, 2, DWERR_BADROW},
      {0, 0xFFFF, 0xFFFF, DWERR_BADROW},  // no wrap-around
      {0, lastUserRow, 1, 0},
  };
  for (const Case& c : cases) {
    // The buffer has as many cells as the case asks for, up to 0xFFFF, so the call is never given
    // a count larger than its data.
    std::vector<DWCell> cells(c.count, cell);
    EXPECT_EQ(DWPUTN(ws, cells.data(), c.column, c.row, c.count), c.expected)
        << c.column << " " << c.row << " " << c.count;
    EXPECT_EQ(DWFILLN(ws, &cell, c.column, c.row, c.count), c.expected);
  }
  EXPECT_EQ(DWPUTN(ws, nullptr, 0, 0, 1), DWERR_BADARGUMENT);
  EXPECT_EQ(DWGETN(ws, nullptr, 0, 0, 1), DWERR_BADARGUMENT);
  EXPECT_EQ(DWFILLN(ws, nullptr, 0, 0, 1), DWERR_BADARGUMENT);
  EXPECT_EQ(DWPUTN(ws, &cell, 2, 0, 0), 0);
  EXPECT_EQ(DWGETCOLUMNSIZE(ws, 2), 0) << "a count of 0 writes nothing";
}

TEST_F(Data, InsertModeRefusesAColumnThatWouldOverflow) {
  DWCell cell = Num(1);
  const WORD lastUserRow = VORTA_ROW_CAPACITY - 8 - 1;
  // The column now has lastUserRow cells and one free row. Inserting two at the top would push the
  // last cell out by one row, so the call is refused, even though rows 0 and 1 are valid in
  // themselves.
  ASSERT_EQ(DWPUTN(ws, &cell, 0, static_cast<WORD>(lastUserRow - 1), 1), 0);
  DWINSERTMODE(ws, 1);
  EXPECT_EQ(DWPUTN(ws, &cell, 0, 0, 2), DWERR_BADROW);
  EXPECT_EQ(DWGETCOLUMNSIZE(ws, 0), lastUserRow);
}

TEST_F(Data, AbsoluteFormsWriteTheStoreOnly) {
  DWCell cells[2] = {Text("t"), Num(3)};
  // These two rows belong to the reserved ones, so the absolute size is 2 while the user size
  // stays 0.
  ASSERT_EQ(DWPUTABSOLUTEN(ws, cells, 0, 0, 2), 0);
  EXPECT_TRUE(TakeBroadcasts().empty());
  EXPECT_EQ(DWGETCOLUMNSIZEABSOLUTE(ws, 0), 2);
  EXPECT_EQ(DWGETCOLUMNSIZE(ws, 0), 0);
  DWCell x = Num(5);
  // Starts at row 4 of a column of size 2: rows 2 and 3 become blanks and the size becomes 6.
  ASSERT_EQ(DWFILLABSOLUTEN(ws, &x, 0, 4, 2), 0);
  EXPECT_EQ(DWGETCOLUMNSIZEABSOLUTE(ws, 0), 6);
  DWCell back[6];
  ASSERT_EQ(DWGETABSOLUTEN(ws, back, 0, 0, 6), 0);
  EXPECT_EQ(Show(back[1]), "3");
  EXPECT_EQ(back[2].tag, DWT_BLANK);
  EXPECT_EQ(Show(back[5]), "5");
  // Cut to the end, the column shortens to 4. The delete of row 0 after it has cells behind it, so
  // it leaves a blank.
  ASSERT_EQ(DWDELABSOLUTEN(ws, 0, 4, 9), 0);
  EXPECT_EQ(DWGETCOLUMNSIZEABSOLUTE(ws, 0), 4);
  ASSERT_EQ(DWDELABSOLUTEN(ws, 0, 0, 1), 0);
  ASSERT_EQ(DWGETABSOLUTEN(ws, back, 0, 0, 1), 0);
  EXPECT_EQ(back[0].tag, DWT_BLANK);
  EXPECT_TRUE(TakeBroadcasts().empty());
  EXPECT_EQ(DWPUTABSOLUTEN(ws, cells, 0, VORTA_ROW_CAPACITY - 1, 2), DWERR_BADROW);
}

TEST_F(Data, ClearRemovesEveryCellAndTitle) {
  PutNumbers(ws, 0, {1, 2});
  DWSETCOLUMNTITLE(ws, 1, "T");
  ASSERT_EQ(DWCLEARWORKSHEET(ws), 0);
  // Column 1 had nothing but a title. Its absolute size of 0 below shows that the title was
  // removed as well.
  EXPECT_EQ(DWLASTVORTACOLUMN(ws), 0);
  EXPECT_EQ(DWGETCOLUMNSIZEABSOLUTE(ws, 0), 0);
  EXPECT_EQ(DWGETCOLUMNSIZEABSOLUTE(ws, 1), 0);
}

TEST_F(Data, ExtentsSkipTitleOnlyColumnsWhereTheyShould) {
  PutNumbers(ws, 0, {1, 2, 3});
  PutNumbers(ws, 1, {1});
  ASSERT_EQ(DWSETCOLUMNTITLE(ws, 4, "Only"), 0);
  EXPECT_EQ(DWGETCOLUMNSIZE(ws, 4), 0);
  // Column 4 has a title but no user cells. DWLASTCOLUMN passes over it, whereas DWLASTVORTACOLUMN
  // and DWLASTCOLUMNANDROW count it, so the pair (4, 2) takes its column and its row from
  // different columns.
  EXPECT_EQ(DWLASTCOLUMN(ws), 1);
  EXPECT_EQ(DWLASTVORTACOLUMN(ws), 4);
  EXPECT_EQ(DWLASTROW(ws), 2);
  WORD column = 0, row = 0;
  EXPECT_EQ(DWLASTCOLUMNANDROW(ws, &column, &row), MAKELONG(4, 2));
  EXPECT_EQ(column, 4);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(DWROWSIZE(ws, 0), 2);
  EXPECT_EQ(DWROWSIZE(ws, 1), 1) << "column 0 is never tested";
  WORD next = 1;
  // The search goes by stored cells, so from column 1 it skips the empty 2 and 3 and finds the
  // title in 4. With nothing further it returns an error and no column.
  EXPECT_EQ(DWGETNEXTCOLUMN(ws, 1, &next), 0);
  EXPECT_EQ(next, 4);
  EXPECT_EQ(DWGETNEXTCOLUMN(ws, 4, &next), VORTA_ERR_NOCELLS);
}

TEST_F(Data, EmptyWorksheetExtents) {
  EXPECT_EQ(DWLASTCOLUMN(ws), 0);
  EXPECT_EQ(DWLASTVORTACOLUMN(ws), 0);
  EXPECT_EQ(DWLASTROW(ws), 0);
  // Column 0 is counted without a test, so even an empty row has size 1.
  EXPECT_EQ(DWROWSIZE(ws, 0), 1);
}

TEST_F(Data, ColumnSizeChangesBroadcastTheirRows) {
  PutNumbers(ws, 0, {1, 2, 3, 4});
  TakeBroadcasts();
  // The broadcast starts at the smaller of the two sizes and ends at the larger: 4 to 2 gives 2
  // and 4, then 2 to 3 gives 2 and 3. The row added by growing is a blank.
  ASSERT_EQ(DWSETCOLUMNSIZE(ws, 0, 2), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"1", "2"}));
  EXPECT_EQ(TakeBroadcasts(), (std::vector<Broadcast>{{ws, DWN_CELLSCHANGED, 0, 2, 4}}));
  ASSERT_EQ(DWSETCOLUMNSIZE(ws, 0, 3), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"1", "2", ""}));
  EXPECT_EQ(TakeBroadcasts(), (std::vector<Broadcast>{{ws, DWN_CELLSCHANGED, 0, 2, 3}}));
  ASSERT_EQ(DWSETCOLUMNSIZEABSOLUTE(ws, 0, 1), 0);
  EXPECT_EQ(DWGETCOLUMNSIZEABSOLUTE(ws, 0), 1);
  EXPECT_TRUE(TakeBroadcasts().empty());
  EXPECT_EQ(DWSETCOLUMNSIZEABSOLUTE(ws, 0, VORTA_ROW_CAPACITY + 1), DWERR_BADROW);
}

TEST_F(Data, TypeCountCountsOneKindFromTheRow) {
  DWCell cells[6] = {Num(1), Num(2), Text("a"), Text("bb"), Blank(), Num(3)};
  ASSERT_EQ(DWPUTN(ws, cells, 0, 0, 6), 0);
  // Counts from the given row to the first cell of another kind, so the number in row 5 is not
  // added to the two at the top. At the end of the column the count is 0.
  EXPECT_EQ(DWTYPECOUNT(ws, 0, 0), 2);
  EXPECT_EQ(DWTYPECOUNT(ws, 0, 2), 2) << "all text tags are one kind";
  EXPECT_EQ(DWTYPECOUNT(ws, 0, 5), 1);
  EXPECT_EQ(DWTYPECOUNT(ws, 0, 6), 0);
}

TEST_F(Data, AFullStoreChangesNothing) {
  PutNumbers(ws, 0, {1, 2, 3});
  DWSETWORKSHEETFLAGS(ws, DWF_CHANGED, FALSE);
  TakeBroadcasts();
  // The budget equals what is in use, so one more cell is already too many. Both a column with
  // cells and an empty one are tried, and neither may keep part of the four cells.
  vorta::ScopedCellBudget budget(vorta::CellsInUse());
  std::vector<DWCell> cells(4, Num(9));
  EXPECT_EQ(DWPUTN(ws, cells.data(), 0, 3, 4), VORTA_ERR_FULL);
  EXPECT_EQ(DWPUTN(ws, cells.data(), 1, 0, 4), VORTA_ERR_FULL);
  EXPECT_EQ(Column(ws, 0), (Strings{"1", "2", "3"}));
  EXPECT_EQ(DWGETCOLUMNSIZE(ws, 1), 0);
  EXPECT_TRUE(TakeBroadcasts().empty());
  EXPECT_EQ(DWGETWORKSHEETFLAGS(ws, DWF_CHANGED), 0u);
}

TEST_F(Data, MovesWithoutMemoryForABufferGoCellByCell) {
  PutNumbers(ws, 0, {0, 1, 2, 3, 4});
  DWINSERTMODE(ws, 1);
  w16::testing::MemoryFaults faults;
  // From the first global allocation on, requests fail, and the shifts must manage without a
  // buffer. Inserting gives 0, 9, 1, 2, 3, 4; the fill puts two 9s in front; the delete takes away
  // the first three.
  faults.FailFrom(1, w16::testing::FaultHeap::Global);
  DWCell cell = Num(9);
  ASSERT_EQ(DWPUTN(ws, &cell, 0, 1, 1), 0);
  ASSERT_EQ(DWFILLN(ws, &cell, 0, 0, 2), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"9", "9", "0", "9", "1", "2", "3", "4"}));
  ASSERT_EQ(DWDELN(ws, 0, 0, 3), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"9", "1", "2", "3", "4"}));
  // Proves that an allocation was really refused; without this the test could pass on the normal
  // path.
  EXPECT_GT(faults.failed(), 0u);
}

TEST_F(Data, AWindowMayCloseTheWorksheetWhileItIsTold) {
  // The worksheet is closed during the broadcast, while the call that sent it is still running.
  // That call must not use the worksheet's data once the broadcast returns.
  onBroadcast_ = [](const Broadcast& b) {
    if (b.code == DWN_CELLSCHANGED) DWCLOSEWORKSHEET(b.hdw, 1);
  };
  PutNumbers(ws, 0, {1, 2, 3});
  EXPECT_EQ(DWOPENCOUNT(ws), 0);
  // Must be reset before the worksheet is opened again, or storing the new numbers would close it
  // at once.
  onBroadcast_ = nullptr;
  HDW again = Open("Data");
  ASSERT_NE(again, 0);
  PutNumbers(again, 0, {1, 2, 3});
  DWINSERTMODE(again, 1);
  onBroadcast_ = [](const Broadcast& b) {
    if (b.code == DWN_CELLSCHANGED) DWCLOSEWORKSHEET(b.hdw, 1);
  };
  EXPECT_EQ(DWDELN(again, 0, 0, 1), 0);
  EXPECT_EQ(DWGETWORKSHEETFLAGS(again, 0), 0u) << "the closed handle is refused";
}

}  // namespace
