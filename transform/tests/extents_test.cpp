// The factorial and the used extents of columns and rows, on a plain
// worksheet window.
#include "formiq_fixture.h"

#include <cmath>
#include <vector>

namespace {

using namespace formiq;

class ExtentsTest : public FormiqTest {
 protected:
  void SetUp() override {
    FormiqTest::SetUp();
    owner_ = CreateWindow("STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400,
                          HWND(), HMENU(), HINSTANCE(), nullptr);
    ws_ = OPENDATAWSWINDOWEXTRA(HWND(), "Data", 0, 0, 400, 300, owner_, 0);
    ASSERT_TRUE(ws_);
    harness.runUntilIdle();
    hdw_ = static_cast<HDW>(SendMessage(ws_, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
    ASSERT_NE(hdw_, 0);
    WORD id = OpenSelected();
    ASSERT_EQ(EVSETUPFORDW(16299, 65499, hdw_), 0);
    Context(id).worksheetWindow = ws_;
  }
  void TearDown() override {
    CLOSEDATAWSWINDOW(ws_);
    DestroyWindow(owner_);
    harness.runUntilIdle();
    FormiqTest::TearDown();
  }
  // Columns of numbers, of these lengths, from column 0.
  void Columns(std::vector<WORD> lengths) {
    for (WORD c = 0; c < lengths.size(); ++c) {
      std::vector<DWCell> cells(lengths[c]);
      for (WORD r = 0; r < lengths[c]; ++r) {
        QZREAL v = QZRealFromLongDouble(r);
        DWBUILDNUMERIC(&cells[r], &v);
      }
      if (!cells.empty()) {
        ASSERT_EQ(DWPUTN(hdw_, cells.data(), c, 0, lengths[c]), 0);
      }
    }
  }

  HWND owner_ = HWND();
  HWND ws_ = HWND();
  HDW hdw_ = 0;
};

TEST_F(ExtentsTest, TheColumnExtentIsTheLongestColumnOfTheBlock) {
  // 3, 10 and 7 cells, and a fourth used column after them.
  Columns({3, 10, 7, 1});
  EXPECT_EQ(UsedColumnExtent(0, 2), 10);
  EXPECT_EQ(UsedColumnExtent(2, 0xFFFF), 7) << "an open end stops at the last used column";
}

TEST_F(ExtentsTest, TheColumnExtentCountsOnlyTheBlocksColumns) {
  struct Case {
    std::vector<WORD> lengths;
    WORD first, last;
    WORD extent;
  } cases[] = {
      // A longer second column is not missed because the first reached the
      // last used row's index.
      {{9, 10}, 0, 1, 10},
      // Columns right of the block do not count.
      {{3, 10}, 0, 0, 3},
      // The last used column itself is walked; one beyond gives 0.
      {{1, 1, 1, 6}, 3, 3, 6},
      {{1, 1, 1, 6}, 3, 0xFFFF, 6},
      {{1, 1, 1, 6}, 4, 9, 0},
      {{}, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.lengths));
    DWCLEARWORKSHEET(hdw_);
    Columns(c.lengths);
    EXPECT_EQ(UsedColumnExtent(c.first, c.last), c.extent);
  }
}

TEST_F(ExtentsTest, TheRowExtentIsTheWidestRowOfTheBlock) {
  // A row's size reaches its last column that holds the row.
  Columns({3, 10, 7, 1});
  struct Case {
    WORD first, last;
    WORD extent;
  } cases[] = {{0, 0, 4}, {1, 9, 3}, {5, 9, 3}, {7, 0xFFFF, 2}, {9, 9, 2}, {10, 20, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(UsedRowExtent(c.first, c.last), c.extent) << c.first << ".." << c.last;
}

TEST_F(FormiqTest, FactorialOfTheWholePart) {
  EXPECT_EQ(Factorial(5.9L), 120.0L);
  EXPECT_EQ(Factorial(0.0L), 1.0L);
  EXPECT_EQ(Factorial(1.5L), 1.0L);
  EXPECT_EQ(Factorial(20.0L), 2432902008176640000.0L);
  long double f180 = Factorial(180.0L);
  EXPECT_TRUE(std::isfinite(f180));
  EXPECT_GT(f180, 2e326L);
  EXPECT_EQ(Factorial(181.0L), HUGE_VALL);
  for (long double bad : {-0.5L, -3.0L, std::nanl("")})
    EXPECT_TRUE(QZIsRealIndefinite(QZRealFromLongDouble(Factorial(bad)))) << bad;
}

}  // namespace
