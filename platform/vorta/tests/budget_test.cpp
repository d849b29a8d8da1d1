// A full store refuses growth with VORTA_ERR_FULL and changes nothing, and
// so does a store whose memory runs out.
#include "store_fixture.h"

#include <vorta/cell_budget.h>
#include <w16/testing/memory_faults.h>

#include <string>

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
  // Ten cells are free, and each refused call needs eleven: column 7 would start with 11, column 3
  // would grow from 30 to 25 + 16 = 41, column 9 would span rows 0 to 10 for one written cell, and
  // column 0 would go from 60 to 71.
  EXPECT_EQ(VORTAPUT(m, 7, 0, 11, kOwner, cells.data()), VORTA_ERR_FULL) << "a new column";
  EXPECT_EQ(VORTAPUT(m, 3, 25, 16, kOwner, cells.data()), VORTA_ERR_FULL) << "lengthening";
  EXPECT_EQ(VORTAPUT(m, 9, 10, 1, kOwner, cells.data()), VORTA_ERR_FULL) << "the gap counts";
  EXPECT_EQ(VORTASETCOLUMNLENGTH(m, 0, 71, kOwner), VORTA_ERR_FULL);
  EXPECT_EQ(ReadState(m), before);
  EXPECT_EQ(vorta::CellsInUse(), 90u);

  // Rows 10 to 29 lie within the 60 cells column 0 already has. The next put grows column 3 from
  // 30 to 40 and takes the last ten.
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

  // Each step frees ten cells by a different call and spends them at once in b. The budget of 50
  // is full again after every put, so a release that went uncounted would make the next put fail.
  ASSERT_EQ(VORTASETCOLUMNLENGTH(a, 0, 40, kOwner), VORTA_OK);
  EXPECT_EQ(VORTAPUT(b, 0, 0, 10, kOwner, cells.data()), VORTA_OK);
  ASSERT_EQ(VORTADELETECOLUMNS(b, 0, 1, kOwner), VORTA_OK);
  EXPECT_EQ(VORTAPUT(b, 1, 0, 10, kOwner, cells.data()), VORTA_OK);
  ASSERT_EQ(VORTACLEAR(b, kOwner), VORTA_OK);
  EXPECT_EQ(VORTAPUT(b, 2, 0, 10, kOwner, cells.data()), VORTA_OK);
  // Closing a gives back its remaining 40 cells and leaves the 10 of b, so the 40 put next fit
  // exactly.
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
  // Shrinking must work while the store is over its budget. Going from 30 to 5 cells brings it
  // under the limit of 10, and the next put takes the five that are free.
  EXPECT_EQ(VORTASETCOLUMNLENGTH(m, 0, 5, kOwner), VORTA_OK);
  EXPECT_EQ(VORTAPUT(m, 0, 5, 5, kOwner, cells.data()), VORTA_OK);
}

// Each allocation the store makes for a call is failed in turn: the call
// answers VORTA_ERR_FULL and every matrix reads as before.
TEST_F(Store, EveryFailedAllocationIsRefusedWithNothingChanged) {
  struct Case {
    const char* name;
    WORD (*run)(WORD matrix);
  };
  const Case cases[] = {
      {"a new column far right",
       [](WORD m) {
         std::vector<Cell> cells = MakeCells(900, 3);
         return VORTAPUT(m, 200, 0, 3, kOwner, cells.data());
       }},
      {"lengthening a column",
       [](WORD m) {
         std::vector<Cell> cells = MakeCells(900, 40);
         return VORTAPUT(m, 1, 2, 40, kOwner, cells.data());
       }},
      {"setting a longer length", [](WORD m) { return VORTASETCOLUMNLENGTH(m, 1, 300, kOwner); }},
      {"inserting columns", [](WORD m) { return VORTAINSERTCOLUMNS(m, 0, 40, kOwner); }},
      {"renaming",
       [](WORD m) {
         return VORTASETNAME(m, "a name long enough to be kept apart from the matrix record");
       }},
      {"opening a new matrix",
       [](WORD) {
         WORD other = 0;
         return VORTAOPEN(nullptr, "second", &other, 0x20, VORTA_ELEMENT_SIZE);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WORD m = OpenNew("faults");
    PutCells(m, 0, 0, MakeCells(1, 5));
    PutCells(m, 1, 0, MakeCells(10, 3));
    const MatrixState before = ReadState(m);
    // The loop ends at the first n for which no allocation was failed: the call then made fewer
    // than n of them and ran to completion.
    for (unsigned n = 1;; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n));
      WORD answer;
      unsigned failed;
      {
        w16::testing::MemoryFaults faults;
        faults.FailNth(n, w16::testing::FaultHeap::Store);
        answer = c.run(m);
        failed = faults.failed();
      }
      if (failed == 0) {
        EXPECT_GT(n, 1u) << "the call allocates";
        EXPECT_TRUE(answer == VORTA_OK) << answer;
        break;
      }
      EXPECT_EQ(answer, VORTA_ERR_FULL);
      EXPECT_EQ(ReadState(m), before);
      WORD probe = 0;
      // A matrix left behind by a failed open would make this answer VORTA_INFO_EXISTING.
      EXPECT_EQ(VORTAOPEN(nullptr, "second", &probe, 0x20, VORTA_ELEMENT_SIZE), VORTA_OK)
          << "no matrix was left behind";
      EXPECT_EQ(VORTACLOSE(probe, kOwner), VORTA_OK);
      // Bounds the loop: a call that still meets a failed allocation at n = 10 ends the test.
      ASSERT_LT(n, 10u);
    }
    // The store's memory is not the kernel's: failing every global and
    // local allocation leaves the store working.
    {
      w16::testing::MemoryFaults faults;
      faults.FailFrom(1, w16::testing::FaultHeap::Both);
      std::vector<Cell> cells = MakeCells(700, 30);
      EXPECT_EQ(VORTAPUT(m, 2, 0, 30, kOwner, cells.data()), VORTA_OK);
    }
    EXPECT_EQ(VORTACLOSE(m, kOwner), VORTA_OK);
    WORD other = 0;
    // After the opening case "second" is still open, so this open joins it and two closes are
    // needed. After the other cases it creates the matrix and one close is enough. Either way the
    // name is free for the next case.
    const WORD opened = VORTAOPEN(nullptr, "second", &other, 0x20, VORTA_ELEMENT_SIZE);
    VORTACLOSE(other, kOwner);
    if (opened == VORTA_INFO_EXISTING) VORTACLOSE(other, kOwner);
  }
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
