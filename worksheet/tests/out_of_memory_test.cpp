#include "worksheet_fixture.h"

#include <tabrin_internal.h>
#include <vorta.h>
#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using w16::testing::FaultHeap;
using w16::testing::MemoryFaults;

class OutOfMemory : public WorksheetTest {
 protected:
  void SetUp() override {
    WorksheetTest::SetUp();
    ws = Open("Memory");
    ASSERT_NE(ws, 0);
  }
  // Columns 0..2 of five to seven numbers, a title, and a step armed.
  void Prepare() {
    DWCLEARWORKSHEET(ws);
    DWINSERTMODE(ws, 1);
    PutNumbers(ws, 0, {5, 3, 1, 4, 2});
    PutNumbers(ws, 1, {50, 30, 10, 40, 20, 60});
    PutNumbers(ws, 2, {7, 7, 7, 7, 7, 7, 7});
    DWSETCOLUMNTITLE(ws, 1, "B");
    tabrin::DWMarkUndo(ws, "Step");
  }
  // Every matrix row of the first columns, titles included; with trim, a
  // column's trailing blank cells are left out.
  std::vector<std::string> Snapshot(bool trim = false) {
    std::vector<std::string> out;
    for (WORD c = 0; c < 4; ++c) {
      WORD length = DWGETCOLUMNSIZEABSOLUTE(ws, c);
      std::vector<DWCell> cells(length);
      if (length) DWGETABSOLUTEN(ws, cells.data(), c, 0, length);
      std::string column;
      if (trim)
        while (!cells.empty() && cells.back().tag == DWT_BLANK) cells.pop_back();
      for (const DWCell& cell : cells) column += Show(cell) + ",";
      out.push_back(column);
    }
    return out;
  }
  HDW ws = 0;
};

// Each allocation an operation makes is failed in turn: the operation then
// either refuses with 36100 and changes nothing, or finds another way and
// gives exactly what it gives with memory.
TEST_F(OutOfMemory, EveryFailedAllocationRefusesCleanlyOrChangesNothingElse) {
  struct Case {
    const char* name;
    WORD (*run)(HDW);
    bool trim = false;  // undo may leave blank cells at a column's end
  };
  const Case cases[] = {
      {"insert a cell",
       [](HDW h) {
         DWCell c = Num(9);
         return DWPUTN(h, &c, 0, 1, 1);
       }},
      {"insert copies",
       [](HDW h) {
         DWCell c = Num(8);
         return DWFILLN(h, &c, 1, 2, 3);
       }},
      {"delete cells", [](HDW h) { return DWDELN(h, 2, 1, 2); }},
      {"sort", [](HDW h) { return DWSORTRECT(h, 0, 0, 0, 1, 4, 0); }},
      // Column 0's cells move down past its end, which lengthens it.
      {"sort lengthening a column", [](HDW h) { return DWSORTRECT(h, 1, 0, 0, 1, 5, 1); }},
      {"undo",
       [](HDW h) {
         DWCell c[2] = {Num(9), Num(6)};
         DWPUTN(h, c, 0, 1, 1);
         DWPUTN(h, c, 1, 0, 2);
         return tabrin::DWUndo(h);
       },
       true},
  };
  // The kernel's heaps, then the matrix store's own memory: the store then
  // refuses a put or a length in the middle of the operation.
  for (FaultHeap heap : {FaultHeap::Both, FaultHeap::Store}) {
    SCOPED_TRACE(heap == FaultHeap::Store ? "store" : "kernel heaps");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Prepare();
      const std::vector<std::string> before = Snapshot(c.trim);
      ASSERT_EQ(c.run(ws), 0);
      const std::vector<std::string> after = Snapshot(c.trim);
      for (unsigned n = 1;; ++n) {
        Prepare();
        WORD answer;
        unsigned failed;
        {
          MemoryFaults faults;
          faults.FailNth(n, heap);
          answer = c.run(ws);
          failed = faults.failed();
        }
        if (failed == 0) break;
        SCOPED_TRACE("allocation " + std::to_string(n));
        if (answer != 0) {
          EXPECT_EQ(answer, heap == FaultHeap::Store ? WORD(VORTA_ERR_FULL) : WORD(DWERR_NOMEMORY));
          EXPECT_EQ(Snapshot(c.trim), before);
        } else {
          EXPECT_EQ(Snapshot(c.trim), after);
        }
        ASSERT_LT(n, 50u);
      }
    }
  }
}

}  // namespace
