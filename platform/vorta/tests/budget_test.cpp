// A full store refuses growth with VORTA_ERR_FULL and changes nothing.
#include "store_fixture.h"

#include <vorta/cell_budget.h>

namespace vorta_test {
namespace {

TEST_F(Store, GrowthBeyondTheCellBudgetIsRefusedWithNothingChanged) {
  vorta::ScopedCellBudget budget(100);
  WORD m = OpenNew("budget");
  PutCells(m, 0, 0, MakeCells(1, 60));
  PutCells(m, 3, 0, MakeCells(1, 30));
  EXPECT_EQ(vorta::CellsInUse(), 90u);
  const MatrixState before = ReadState(m);
  std::vector<Cell> cells = MakeCells(500, 20);
  EXPECT_EQ(VORTAPUT(m, 7, 0, 11, kOwner, cells.data()), VORTA_ERR_FULL) << "a new column";
  EXPECT_EQ(VORTAPUT(m, 3, 25, 16, kOwner, cells.data()), VORTA_ERR_FULL) << "lengthening";
  EXPECT_EQ(VORTAPUT(m, 9, 10, 1, kOwner, cells.data()), VORTA_ERR_FULL) << "the gap counts";
  EXPECT_EQ(VORTASETCOLUMNLENGTH(m, 0, 71, kOwner), VORTA_ERR_FULL);
  EXPECT_EQ(ReadState(m), before);
  EXPECT_EQ(vorta::CellsInUse(), 90u);

  EXPECT_EQ(VORTAPUT(m, 0, 10, 20, kOwner, cells.data()), VORTA_OK) << "overwriting takes nothing";
  EXPECT_EQ(VORTAPUT(m, 3, 25, 15, kOwner, cells.data()), VORTA_OK) << "exactly to the budget";
  EXPECT_EQ(vorta::CellsInUse(), 100u);
  EXPECT_EQ(VORTAINSERTCOLUMNS(m, 0, 5, kOwner), VORTA_OK) << "moving columns takes no cells";
  EXPECT_EQ(VORTAPUT(m, 20, 0, 1, kOwner, cells.data()), VORTA_ERR_FULL);
}

TEST_F(Store, CellsGivenBackByAnyMeansCanBeUsedAgain) {
  vorta::ScopedCellBudget budget(50);
  std::vector<Cell> cells = MakeCells(1, 50);
  WORD a = OpenNew("a");
  PutCells(a, 0, 0, cells);
  WORD b = OpenNew("b");
  EXPECT_EQ(VORTAPUT(b, 0, 0, 1, kOwner, cells.data()), VORTA_ERR_FULL) << "the budget is shared";

  ASSERT_EQ(VORTASETCOLUMNLENGTH(a, 0, 40, kOwner), VORTA_OK);
  EXPECT_EQ(VORTAPUT(b, 0, 0, 10, kOwner, cells.data()), VORTA_OK);
  ASSERT_EQ(VORTADELETECOLUMNS(b, 0, 1, kOwner), VORTA_OK);
  EXPECT_EQ(VORTAPUT(b, 1, 0, 10, kOwner, cells.data()), VORTA_OK);
  ASSERT_EQ(VORTACLEAR(b, kOwner), VORTA_OK);
  EXPECT_EQ(VORTAPUT(b, 2, 0, 10, kOwner, cells.data()), VORTA_OK);
  ASSERT_EQ(VORTACLOSE(a, kOwner), VORTA_OK);
  EXPECT_EQ(vorta::CellsInUse(), 10u);
  EXPECT_EQ(VORTAPUT(b, 3, 0, 40, kOwner, cells.data()), VORTA_OK);
}

TEST_F(Store, ALowerBudgetKeepsTheCellsAlreadyHeld) {
  WORD m = OpenNew("kept");
  PutCells(m, 0, 0, MakeCells(1, 30));
  vorta::ScopedCellBudget budget(10);
  EXPECT_EQ(ReadColumn(m, 0), MakeCells(1, 30));
  std::vector<Cell> cells = MakeCells(1, 5);
  EXPECT_EQ(VORTAPUT(m, 0, 30, 1, kOwner, cells.data()), VORTA_ERR_FULL);
  EXPECT_EQ(VORTASETCOLUMNLENGTH(m, 0, 5, kOwner), VORTA_OK);
  EXPECT_EQ(VORTAPUT(m, 0, 5, 5, kOwner, cells.data()), VORTA_OK);
}

TEST(CellBudget, DefaultsTo64MebiCellsAndIsRestoredByTheScope) {
  EXPECT_EQ(vorta::CellBudget(), size_t{1} << 26);
  {
    vorta::ScopedCellBudget budget(7);
    EXPECT_EQ(vorta::CellBudget(), 7u);
  }
  EXPECT_EQ(vorta::CellBudget(), vorta::kDefaultCellBudget);
}

}  // namespace
}  // namespace vorta_test
