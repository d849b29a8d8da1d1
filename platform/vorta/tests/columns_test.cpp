// Inserting and deleting whole columns.
#include "store_fixture.h"

#include <vorta/cell_budget.h>

namespace vorta_test {
namespace {

std::vector<WORD> UsedColumns(const MatrixState& s) {
  std::vector<WORD> used;
  for (const auto& [column, cells] : s.columns) used.push_back(column);
  return used;
}

TEST_F(Store, InsertedColumnsMoveLaterColumnsRightWithTheirCells) {
  WORD m = OpenNew("insert");
  // Length and first value both depend on the column (column 5 gets six cells from 50), so cells
  // that arrive in the wrong column are noticed.
  for (WORD column : {0, 1, 5, 70}) PutCells(m, column, 0, MakeCells(column * 10, column + 1));
  // Column 0 lies before the insert and stays, while 1, 5 and 70 become 67, 71 and 136. A count of
  // 66 moves the used-column bits by one whole word and two bits more.
  ASSERT_EQ(VORTAINSERTCOLUMNS(m, 1, 66, kOwner), VORTA_OK);
  MatrixState s = ReadState(m);
  EXPECT_EQ(UsedColumns(s), (std::vector<WORD>{0, 67, 71, 136}));
  EXPECT_EQ(ReadColumn(m, 0), MakeCells(0, 1));
  EXPECT_EQ(ReadColumn(m, 67), MakeCells(10, 2));
  EXPECT_EQ(ReadColumn(m, 71), MakeCells(50, 6));
  EXPECT_EQ(ReadColumn(m, 136), MakeCells(700, 71));
  EXPECT_EQ(s.lastColumn, 136);
  WORD length = 7;
  EXPECT_EQ(VORTACOLUMNLENGTH(m, 1, &length), VORTA_ERR_NOCELLS) << "inserted columns are empty";

  ASSERT_EQ(VORTAINSERTCOLUMNS(m, 200, 5, kOwner), VORTA_OK) << "past the last used column";
  EXPECT_EQ(ReadState(m), s);
  ASSERT_EQ(VORTAINSERTCOLUMNS(m, 0, 0, kOwner), VORTA_OK);
  EXPECT_EQ(ReadState(m), s);
}

TEST_F(Store, AnInsertThatWouldPushAUsedColumnToTheLimitIsRefused) {
  WORD m = OpenNew("full width");
  PutCells(m, 3, 0, MakeCells(1, 2));
  PutCells(m, 16298, 0, MakeCells(2, 2));
  const MatrixState before = ReadState(m);
  // Column 16298 moved by 2 would become 16300, one past the last column, 16299. Starting the
  // insert at the used column itself makes no difference, since that column moves too.
  EXPECT_EQ(VORTAINSERTCOLUMNS(m, 0, 2, kOwner), VORTA_ERR_COLUMN);
  EXPECT_EQ(VORTAINSERTCOLUMNS(m, 16298, 2, kOwner), VORTA_ERR_COLUMN);
  EXPECT_EQ(ReadState(m), before);
  ASSERT_EQ(VORTAINSERTCOLUMNS(m, 0, 1, kOwner), VORTA_OK) << "to the last column is fine";
  EXPECT_EQ(UsedColumns(ReadState(m)), (std::vector<WORD>{4, 16299}));
  EXPECT_EQ(ReadColumn(m, 16299), MakeCells(2, 2));
  ASSERT_EQ(VORTAINSERTCOLUMNS(m, 16299, 1, kOwner), VORTA_ERR_COLUMN);
}

TEST_F(Store, DeletedColumnsGoAndLaterColumnsMoveLeft) {
  WORD m = OpenNew("delete");
  for (WORD column : {0, 1, 2, 5, 9000}) PutCells(m, column, 0, MakeCells(column * 10, 3));
  // Columns 1 and 2 go, and 5 and 9000 move down by two to 3 and 8998.
  ASSERT_EQ(VORTADELETECOLUMNS(m, 1, 2, kOwner), VORTA_OK);
  MatrixState s = ReadState(m);
  EXPECT_EQ(UsedColumns(s), (std::vector<WORD>{0, 3, 8998}));
  EXPECT_EQ(ReadColumn(m, 3), MakeCells(50, 3));
  EXPECT_EQ(ReadColumn(m, 8998), MakeCells(90000, 3));
  EXPECT_EQ(vorta::CellsInUse(), 9u) << "the deleted columns' cells are given back";

  ASSERT_EQ(VORTADELETECOLUMNS(m, 8999, 1301, kOwner), VORTA_OK) << "beyond the last used column";
  EXPECT_EQ(ReadState(m), s);
  ASSERT_EQ(VORTADELETECOLUMNS(m, 0, 16300, kOwner), VORTA_OK) << "every column";
  EXPECT_TRUE(ReadState(m).columns.empty());
  EXPECT_EQ(ReadState(m).lastRow, 0xFFFF);
}

TEST_F(Store, ColumnsMovedByInsertAndDeleteKeepWorkingAsColumns) {
  WORD m = OpenNew("moved");
  PutCells(m, 10, 0, MakeCells(1, 4));
  ASSERT_EQ(VORTAINSERTCOLUMNS(m, 0, 3, kOwner), VORTA_OK);
  // The column put at 10 is now 13 with four cells, so writing rows 4 and 5 lengthens it to six.
  // Were its used bit and its cells moved differently, the two parts would not read back as one
  // column.
  PutCells(m, 13, 4, MakeCells(5, 2));
  EXPECT_EQ(ReadColumn(m, 13), MakeCells(1, 6));
  // Deleting the 13 columns before it brings the column to 0, where cutting it to three cells
  // makes 2 the last row.
  ASSERT_EQ(VORTADELETECOLUMNS(m, 0, 13, kOwner), VORTA_OK);
  ASSERT_EQ(VORTASETCOLUMNLENGTH(m, 0, 3, kOwner), VORTA_OK);
  EXPECT_EQ(ReadColumn(m, 0), MakeCells(1, 3));
  EXPECT_EQ(ReadState(m).lastRow, 2);
}

}  // namespace
}  // namespace vorta_test
