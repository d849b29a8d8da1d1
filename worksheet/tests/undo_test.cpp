/*
 * Checks the single undo step that a worksheet keeps. DWMarkUndo names and arms the step, later
 * cell changes save the old cells of the ranges they touch, and DWUndo exchanges saved and present
 * cells, so calling it again redoes the change. DWDescribeUndo tells which state the step is in.
 * Order matters: cells put before DWMarkUndo are the starting state, cells put after it belong to
 * the step.
 */
#include "worksheet_fixture.h"

#include <tabrin_internal.h>
#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using tabrin::DWDescribeUndo;
using tabrin::DWMarkUndo;
using tabrin::DWSaveUndoBlock;
using tabrin::DWUndo;
using w16::testing::FaultHeap;
using w16::testing::MemoryFaults;

class Undo : public WorksheetTest {
 protected:
  void SetUp() override {
    WorksheetTest::SetUp();
    ws = Open("Undo");
    ASSERT_NE(ws, 0);
  }
  void Put(WORD column, WORD row, int value) {
    DWCell cell = Num(value);
    ASSERT_EQ(DWPUTN(ws, &cell, column, row, 1), 0);
  }
  std::string Describe(WORD* result = nullptr) {
    char text[256];
    WORD r = DWDescribeUndo(ws, text, sizeof text);
    if (result) *result = r;
    return text;
  }
  // A column without the blank cells it may end in.
  Strings Trimmed(WORD column) {
    Strings cells = Column(ws, column);
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    return cells;
  }
  HDW ws = 0;
};

TEST_F(Undo, TypingTwiceIsUndoneAndRedoneAsOneStep) {
  Put(0, 0, 3);
  ASSERT_EQ(DWMarkUndo(ws, "Typing"), 0);
  Put(0, 0, 5);
  Put(0, 0, 7);
  WORD result = 0;
  EXPECT_EQ(Describe(&result), "Undo Typing");
  // "Undo Typing" has 11 characters, and the end mark makes 12.
  EXPECT_EQ(result, 12);
  // One call goes back past both writes, to the 3 put before the mark.
  ASSERT_EQ(DWUndo(ws), 0);
  EXPECT_EQ(Column(ws, 0), Strings{"3"});
  EXPECT_EQ(Describe(), "Redo Typing");
  ASSERT_EQ(DWUndo(ws), 0);
  EXPECT_EQ(Column(ws, 0), Strings{"7"});
  EXPECT_EQ(Describe(), "Undo Typing");
  // The column holds 7 here, so three more calls give 3, 7, 3.
  for (int k = 0; k < 3; ++k) ASSERT_EQ(DWUndo(ws), 0);
  EXPECT_EQ(Column(ws, 0), Strings{"3"}) << "undo and redo keep alternating";
}

TEST_F(Undo, DescriptionsFollowTheStep) {
  WORD result = 1;
  EXPECT_EQ(Describe(&result), "Cannot Undo ") << "a new worksheet is disarmed";
  EXPECT_EQ(result, 0);
  ASSERT_EQ(DWMarkUndo(ws, "Fill"), 0);
  // Armed with nothing saved yet is a state of its own: the text has 15 characters and the result
  // is 16, not 0.
  EXPECT_EQ(Describe(&result), "Nothing to Undo");
  EXPECT_EQ(result, 16);
  ASSERT_EQ(DWMarkUndo(ws, nullptr), 0);
  EXPECT_EQ(Describe(&result), "Cannot Undo ");
  EXPECT_EQ(result, 0);
  Put(0, 0, 1);
  EXPECT_EQ(Describe(), "Cannot Undo ") << "a disarmed step saves nothing";

  // A long name is cut in the description; 256 characters disarm.
  std::string name(200, 'n');
  ASSERT_EQ(DWMarkUndo(ws, name.c_str()), 0);
  Put(0, 0, 2);
  // "Undo " and 200 letters make 205 characters, of which 127 are kept; the end mark brings the
  // result to 128. The buffer of 8 below holds 7 characters and the end mark in the same way.
  EXPECT_EQ(Describe(&result), ("Undo " + name).substr(0, 127));
  EXPECT_EQ(result, 128);
  char small[8];
  EXPECT_EQ(DWDescribeUndo(ws, small, sizeof small), 8);
  EXPECT_STREQ(small, "Undo nn");
  std::string tooLong(256, 'x');
  ASSERT_EQ(DWMarkUndo(ws, tooLong.c_str()), 0);
  Put(0, 0, 3);
  EXPECT_EQ(Describe(&result), "Cannot Undo ");
  // The step is disarmed, so the call succeeds without changing anything and the 3 stays.
  ASSERT_EQ(DWUndo(ws), 0);
  EXPECT_EQ(Column(ws, 0), Strings{"3"});
}

TEST_F(Undo, ABadWorksheetIsRefusedByEveryOperation) {
  char text[16];
  for (HDW bad : {HDW(0), HDW(0x4444)}) {
    EXPECT_EQ(DWSaveUndoBlock(bad, 0, 0, 0, 0), DWERR_BADHANDLE);
    EXPECT_EQ(DWMarkUndo(bad, "x"), DWERR_BADHANDLE);
    EXPECT_EQ(DWUndo(bad), DWERR_BADHANDLE);
    EXPECT_EQ(DWDescribeUndo(bad, text, sizeof text), DWERR_BADHANDLE);
  }
}

// Once a block covers a range, changing it again needs no memory; a range
// it does not cover needs a new block, and without memory the change is
// refused.
TEST_F(Undo, ACoveredRangeIsSavedOnce) {
  PutNumbers(ws, 0, {0, 1, 2, 3, 4, 5, 6});
  ASSERT_EQ(DWMarkUndo(ws, "Edit"), 0);
  std::vector<DWCell> nines(5, Num(9));
  ASSERT_EQ(DWPUTN(ws, nines.data(), 0, 1, 5), 0);
  {
    MemoryFaults faults;
    faults.FailFrom(1);
    std::vector<DWCell> eights(3, Num(8));
    // Rows 2 to 4 lie inside the saved rows 1 to 5, so nothing is allocated. Row 6 and column 1
    // below lie outside.
    EXPECT_EQ(DWPUTN(ws, eights.data(), 0, 2, 3), 0);
    DWCell seven = Num(7);
    EXPECT_EQ(DWPUTN(ws, &seven, 0, 6, 1), DWERR_NOMEMORY);
    EXPECT_EQ(DWPUTN(ws, &seven, 1, 0, 1), DWERR_NOMEMORY);
  }
  EXPECT_EQ(Column(ws, 0), (Strings{"0", "9", "8", "8", "8", "9", "6"}));
  EXPECT_EQ(DWGETCOLUMNSIZE(ws, 1), 0);
  ASSERT_EQ(DWUndo(ws), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"0", "1", "2", "3", "4", "5", "6"}));
}

TEST_F(Undo, EachAllocationOfASaveRefusesTheChange) {
  PutNumbers(ws, 0, {1, 2, 3});
  ASSERT_EQ(DWMarkUndo(ws, "Edit"), 0);
  std::vector<DWCell> cells(2, Num(9));
  // A save allocates from both heaps. Each pass makes the first allocation on one of them fail,
  // and the count of 1 shows that the save did reach it. Either way the cells stay as they were
  // and nothing is left in the step.
  for (FaultHeap heap : {FaultHeap::Global, FaultHeap::Local}) {
    MemoryFaults faults;
    faults.FailNth(1, heap);
    EXPECT_EQ(DWPUTN(ws, cells.data(), 0, 0, 2), DWERR_NOMEMORY);
    EXPECT_EQ(faults.failed(), 1u);
  }
  EXPECT_EQ(Column(ws, 0), (Strings{"1", "2", "3"}));
  EXPECT_EQ(Describe(), "Nothing to Undo");
}

// Undo keeps what it overwrites for redo; without memory for that it
// still restores every block, says so, and the step cannot be redone.
TEST_F(Undo, WithoutMemoryForRedoUndoStillRestoresEverything) {
  PutNumbers(ws, 0, {1, 2, 3});
  PutNumbers(ws, 1, {4, 5, 6});
  ASSERT_EQ(DWMarkUndo(ws, "Edit"), 0);
  std::vector<DWCell> cells(2, Num(9));
  ASSERT_EQ(DWPUTN(ws, cells.data(), 0, 0, 2), 0);
  ASSERT_EQ(DWPUTN(ws, cells.data(), 1, 1, 2), 0);
  {
    MemoryFaults faults;
    faults.FailFrom(1);
    // The error reports only the lost redo; the cells are restored all the same.
    EXPECT_EQ(DWUndo(ws), DWERR_NOMEMORY);
  }
  EXPECT_EQ(Column(ws, 0), (Strings{"1", "2", "3"}));
  EXPECT_EQ(Column(ws, 1), (Strings{"4", "5", "6"}));
  EXPECT_EQ(Describe(), "Cannot Undo Edit");
  ASSERT_EQ(DWUndo(ws), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"1", "2", "3"})) << "nothing to redo";
}

TEST_F(Undo, OverlappingSavesRestoreTheEarliestCells) {
  PutNumbers(ws, 0, {0, 1, 2, 3, 4, 5, 6, 7});
  ASSERT_EQ(DWMarkUndo(ws, "Edit"), 0);
  std::vector<DWCell> a(3, Num(50)), b(5, Num(60));
  ASSERT_EQ(DWPUTN(ws, a.data(), 0, 1, 3), 0);
  // This save covers rows 2 to 6 when rows 2 and 3 already hold 50. Undo has to bring back 2 and 3
  // there, not 50, so the earlier block must win where the two overlap.
  ASSERT_EQ(DWPUTN(ws, b.data(), 0, 2, 5), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"0", "50", "60", "60", "60", "60", "60", "7"}));
  ASSERT_EQ(DWUndo(ws), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"0", "1", "2", "3", "4", "5", "6", "7"}));
  ASSERT_EQ(DWUndo(ws), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"0", "50", "60", "60", "60", "60", "60", "7"}));
}

// Undo writes in overwrite mode, and the ranges saved for moving cells
// cover every row whose content changes.
TEST_F(Undo, MovedCellsUndoAndRedoExactly) {
  const Strings before = {"0", "1", "2", "3", "4"};
  struct Case {
    const char* name;
    void (*change)(HDW);
    Strings after;
  };
  const Case cases[] = {
      {"typed insert",
       [](HDW h) {
         // The mode stays on after the change, so the undo starts in insert mode. If it wrote in
         // that mode, the restored cells would push others down instead of replacing them.
         DWINSERTMODE(h, 1);
         DWCell cell = Num(9);
         DWPUTN(h, &cell, 0, 2, 1);
       },
       {"0", "1", "9", "2", "3", "4"}},
      {"fill insert",
       [](HDW h) {
         DWINSERTMODE(h, 1);
         DWCell cell = Num(9);
         DWFILLN(h, &cell, 0, 1, 2);
       },
       {"0", "9", "9", "1", "2", "3", "4"}},
      {"delete in insert mode",
       [](HDW h) {
         DWINSERTMODE(h, 1);
         DWDELN(h, 0, 1, 2);
       },
       {"0", "3", "4"}},
      {"delete in overwrite mode", [](HDW h) { DWDELN(h, 0, 1, 2); }, {"0", "", "", "3", "4"}},
      {"delete rows", [](HDW h) { DWDELETECELLS(h, 0, 1, 1, 2, TRUE); }, {"0", "3", "4"}},
      {"insert rows",
       [](HDW h) { DWINSERTROWS(h, 1, 2, MAKELONG(0, 1)); },
       {"0", "", "", "1", "2", "3", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cells and insert mode left by the previous case are reset before the new mark, so the reset
    // is no part of this step.
    for (WORD col = 0; col < 2; ++col) DWSETCOLUMNSIZE(ws, col, 0);
    DWINSERTMODE(ws, 0);
    PutNumbers(ws, 0, {0, 1, 2, 3, 4});
    PutNumbers(ws, 1, {0, 1, 2, 3, 4});
    ASSERT_EQ(DWMarkUndo(ws, "Change"), 0);
    c.change(ws);
    // Passing 0xFFFF reads the mode without setting it.
    const WORD mode = DWINSERTMODE(ws, 0xFFFF);
    ASSERT_EQ(Trimmed(0), c.after);
    // Drops the broadcasts of the change, so that the check for mode broadcasts below sees the
    // undo alone.
    TakeBroadcasts();
    ASSERT_EQ(DWUndo(ws), 0);
    EXPECT_EQ(Trimmed(0), before);
    // The two row cases move column 1 along with column 0, so both columns have to be saved.
    EXPECT_EQ(Trimmed(1), before);
    EXPECT_EQ(DWINSERTMODE(ws, 0xFFFF), mode) << "the mode is restored";
    EXPECT_TRUE(TakeBroadcasts(DWN_INSERTMODECHANGED).empty());
    ASSERT_EQ(DWUndo(ws), 0);
    EXPECT_EQ(Trimmed(0), c.after);
    ASSERT_EQ(DWUndo(ws), 0);
    EXPECT_EQ(Trimmed(0), before);
  }
}

// Changes that move cells without saving them drop what was saved: an
// undo after them would write over the wrong cells.
TEST_F(Undo, ChangesThatBypassUndoDisarmTheStep) {
  struct Case {
    const char* name;
    void (*change)(HDW);
  };
  const Case cases[] = {
      {"sort", [](HDW h) { DWSORTRECT(h, 0, 0, 0, 0, 3, 0); }},
      {"clear", [](HDW h) { DWCLEARWORKSHEET(h); }},
      {"delete columns", [](HDW h) { DWDELETECELLS(h, 0, 0, 0, 0xFFFF, FALSE); }},
      // Whole columns carry their titles along, which the saved user rows
      // cannot put back.
      {"insert columns", [](HDW h) { DWINSERTCOLUMNS(h, 0, 1, 0xFFFF0000UL); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DWSETCOLUMNSIZE(ws, 0, 0);
    DWSETCOLUMNSIZE(ws, 1, 0);
    PutNumbers(ws, 0, {4, 3, 2, 1});
    PutNumbers(ws, 1, {7, 7});
    ASSERT_EQ(DWMarkUndo(ws, "Edit"), 0);
    // Saves a block first, so the step has something that the change below must drop.
    Put(1, 0, 8);
    c.change(ws);
    // What the change left is the measure: the undo below must succeed and leave exactly these
    // cells.
    const Strings after0 = Column(ws, 0), after1 = Column(ws, 1);
    EXPECT_EQ(Describe(), "Cannot Undo Edit");
    ASSERT_EQ(DWUndo(ws), 0);
    EXPECT_EQ(Column(ws, 0), after0);
    EXPECT_EQ(Column(ws, 1), after1);
    // Once disarmed, the step does not save a fresh change either, though its name still shows in
    // the description.
    Put(1, 0, 5);
    EXPECT_EQ(Describe(), "Cannot Undo Edit");
  }
}

TEST_F(Undo, ClosingTheWorksheetFreesItsStep) {
  ASSERT_EQ(DWMarkUndo(ws, "Edit"), 0);
  // These writes give the step saved blocks in columns 0 and 2 by the time the worksheet closes.
  PutNumbers(ws, 0, {1, 2, 3});
  Put(2, 2, 5);
  EXPECT_EQ(DWCLOSEWORKSHEET(ws, 1), 0);
  EXPECT_EQ(FindAtom("Edit"), 0) << "the name's atom is deleted";
  HDW again = Open("Undo");
  ASSERT_NE(again, 0);
  char text[32];
  // A worksheet opened again under the same name starts disarmed and without a step name.
  EXPECT_EQ(DWDescribeUndo(again, text, sizeof text), 0);
  EXPECT_STREQ(text, "Cannot Undo ");
}

}  // namespace
