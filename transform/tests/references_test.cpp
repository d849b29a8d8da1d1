// Relational and logical operators over ranges, the worksheet references
// and block built-ins, and assignments into the worksheet.
#include "sheet_fixture.h"

namespace {

using namespace formiq;

// Evaluated gives the values joined by blanks, or the error text when the evaluation fails, so
// tests of results and of errors can both compare one string.
class WorksheetValues : public SheetTest {
 protected:
  std::string Values(const char* definition) { return Evaluated(definition); }
};

TEST_F(WorksheetValues, RelationsValueByValue) {
  // Put counts columns from 0 and definitions count from 1, so this is col(1).
  Put(0, {"1", "2", "3"});
  Put(1, {"0", "5", "abc"});
  Put(2, {"abc", "abd", "--", ""});
  Put(3, {"1", "2", "3", "4", "5"});
  // Text compares with text, and a missing value equals a blank one, but a number against a text
  // gives the missing value. With columns of 3 and 5 values the result has 5, and the rows without
  // a partner are missing.
  struct Case {
    const char* definition;
    const char* values;
  } cases[] = {
      {"x = col(1) > 1", "0 1 1"},
      {"x = not col(2)", "1 0 --"},
      {"x = cell(1, 3) <= 3 and 2 .ne. 3", "1"},
      {"x = \"abc\" < \"abd\"", "1"},
      {"x = cell(3, 1) = cell(3, 3)", "0"},
      {"x = cell(3, 3) = cell(3, 4)", "1"},
      {"x = 1 = \"abc\"", "--"},
      {"x = \"abc\" & \"abd\"", "0"},
      {"x = 0 | 2", "1"},
      {"x = col(4) >= col(1)", "1 1 1 -- --"},
  };
  for (const Case& c : cases) EXPECT_EQ(Values(c.definition), c.values) << c.definition;
}

TEST_F(WorksheetValues, ReferencesToCellsColumnsAndBlocks) {
  // Each column is filled with 0, 1, 2 and so on, so a value tells its own row.
  Columns({3, 10, 7});
  Put(1, {"0", "1", "two"});
  // The index counts from 0, so the title belongs to col(3), the column of 7 values.
  DWSETCOLUMNTITLE(hdw_, 2, "Area");
  // Blocks are read and filled column by column. makeblock(2, 3, ...) repeats its four values to
  // fill 3 rows twice: 1 2 3, then 4 1 2. The open block(1, 1) reaches the last used column and
  // the longest one, 3 wide and 10 high, which gives 310.
  struct Case {
    const char* definition;
    const char* values;
  } cases[] = {
      {"x = cell(2, 3)", "two"},
      {"x = col(2, 3, 3)", "--"},
      {"x = col(1)", "0 1 2"},
      {"x = col(2, 9)", "8 9"},
      {"x = col(\"Area\", 6)", "5 6"},
      {"x = col(\"area\")[-1]", "6"},
      {"x = cell(\"Area\", 2)", "1"},
      {"x = blockwidth(block(1, 1)) * 100 + blockheight(block(1, 1))", "310"},
      {"x = makeblock(2, 3, {1, 2, 3, 4})", "1 2 3 4 1 2"},
      {"x = subblock(makeblock(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}), 2, 2)", "5 6 8 9"},
      {"x = block(2, 2, 3, 3)", "1 two 1 2"},
      // Cells below a column's end read as blanks, which pass through.
      {"x = block(1, 1) + 1", "1 2 3        1 2 two 4 5 6 7 8 9 10 1 2 3 4 5 6 7   "},
  };
  for (const Case& c : cases) EXPECT_EQ(Values(c.definition), c.values) << c.definition;
  EXPECT_EQ(Values("x = col(4)"), "") << "an empty column is an empty segment";
}

TEST_F(WorksheetValues, ArgumentErrorsNameTheArgument) {
  // The limits are the last column and row counted from 0, so row 65500 is the last one a
  // definition may name and 65501 is refused.
  ASSERT_EQ(EVSETUPFORDW(16299, 65499, hdw_), 0);
  Columns({3});
  // The error text gives the function and the argument at fault. A wrong argument count or a value
  // that is not a block names the function alone, and makeblock reports its size arguments under
  // block.
  struct Case {
    const char* definition;
    const char* error;
  } cases[] = {
      {"x = col(\"Nothing\")", "3 33805 col: column"},
      {"x = col(1, 0)", "3 33805 col: start row"},
      {"x = col(1, 5, 4)", "3 33805 col: end row"},
      {"x = col(1e30)", "3 33805 col: column"},
      {"x = col(1, 2, 3, 4)", "3 33801 col"},
      {"x = col({1, 2})", "3 33807 col: column"},
      {"x = cell(0, 1)", "3 33805 cell: column"},
      {"x = cell(1, 65501)", "3 33805 cell: row"},
      {"x = block(1, 1, 0)", "3 33805 block: end column"},
      {"x = block(1, 2, 3, 1)", "3 33805 block: end row"},
      {"x = makeblock(0, 2, 1)", "3 33811 block: width"},
      {"x = makeblock(2, 1.5, 1)", "3 33811 block: height"},
      {"x = blockwidth(col(1))", "3 33828 blockwidth"},
      {"x = subblock(1, 1)", "3 33828 subblock"},
  };
  for (const Case& c : cases) EXPECT_EQ(Values(c.definition), c.error) << c.definition;
  // The failing call leaves a missing scalar.
  EXPECT_EQ(Show(*CellOf(Symbol("x")->definition->args)), "--");
}

TEST_F(SheetTest, AssignmentsWriteTheNamedPartOfTheWorksheet) {
  DWSETCOLUMNTITLE(hdw_, 5, "Area");
  // The destination sets the limit: rows 3 to 4 of column 2 take only the first two of ten values.
  // The 2 by 2 block goes down column 8 from row 2, then down column 9.
  ASSERT_EQ(Run({"col(5) = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}",
                 "col(2, 3, 4) = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}",
                 "cell(\"Area\", 2) = 7",
                 "block(8, 2) = makeblock(2, 2, {1, 2, 3, 4})",
                 "block(11, 1, 11, 2) = 5"}),
            0)
      << Error();
  EXPECT_EQ(Column(4), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"", "", "1", "2"}));
  EXPECT_EQ(Column(5), (std::vector<std::string>{"", "7"}));
  EXPECT_EQ(Column(7), (std::vector<std::string>{"", "1", "2"}));
  EXPECT_EQ(Column(8), (std::vector<std::string>{"", "3", "4"}));
  EXPECT_EQ(Column(10), (std::vector<std::string>{"5"})) << "a scalar writes once";
}

TEST_F(SheetTest, TheDefinitionBeingCopiedDownItsOwnColumnSeesEachNewValue) {
  Put(0, {"1", "2", "3"});
  // Reading and writing run in step on the same column. Row 1 is copied to row 2 before row 2 is
  // read, so the 1 travels down and 2 and 3 are lost. The source keeps the 3 rows it had at the
  // start, or the growing column would never run out.
  ASSERT_EQ(Run({"col(1, 2) = col(1)"}), 0) << Error();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "1", "1", "1"}));
}

TEST_F(SheetTest, AWriteTheWorksheetRefusesFailsTheRun) {
  // Limits past the worksheet's rows, as a caller might give them.
  ASSERT_EQ(EVSETUPFORDW(16299, 0xFFFF, hdw_), 0);
  ASSERT_EQ(Run({"cell(1, 65536) = 7"}), DWERR_BADROW);
  ASSERT_EQ(EVSETUPFORDW(16299, 0xFFFF, hdw_), 0);
  // Repeated with a block, so both a single cell and a block must pass the write error on.
  ASSERT_EQ(Run({"block(1, 65536) = makeblock(1, 2, 1)"}), DWERR_BADROW);

  // A worksheet closed under the run.
  HDW gone = DWOPENWORKSHEET("Gone", 1, DWOPENFLAGS(0, 0));
  ASSERT_EQ(EVSETUPFORDW(10, 10, gone), 0);
  // Closed after the set-up, which leaves the context holding a handle that is no longer valid.
  DWCLOSEWORKSHEET(gone, 1);
  EXPECT_EQ(Run({"cell(1, 1) = 7"}), DWERR_BADHANDLE);
  ASSERT_EQ(EVSETUPFORDW(10, 10, gone), 0);
  EXPECT_EQ(Run({"block(1, 1, 2, 2) = makeblock(2, 2, 1)"}), DWERR_BADHANDLE);
}

}  // namespace

namespace {

// Globals, because the hook is a plain callback and these are how the test hands it the worksheet.
HDW g_editSheet = 0;
int g_edits = 0;
// A trace hook whose message pump would let the user edit the worksheet:
// it changes row 3 of column 1 the first time a value is written.
BOOL CALLBACK EditingHook(LPVOID, int n) {
  // The counter goes up with each value written, but only the first one triggers the edit.
  if (n == 0 && g_edits++ == 0) {
    DWCell cell = formiq::NumberCell(99);
    // Column 0 and row 2 count from 0.
    DWPUTN(g_editSheet, &cell, 0, 2, 1);
  }
  return FALSE;
}

TEST_F(SheetTest, AnEditDuringTheRunIsSeenByTheValuesReadAfterIt) {
  Put(0, {"1", "2", "3", "4"});
  g_editSheet = hdw_;
  g_edits = 0;
  ASSERT_EQ(Parse({"col(2) = col(1) + 0"}), 0);
  // The table is analysed after parsing and before evaluation. The steps are spelled out here so
  // that the hook can be installed between them.
  ASSERT_EQ(EVANALYSETABLE(), 0);
  EVSETTRACEFUNC(&EditingHook);
  // A frequency of 1 calls the hook for each value, so the edit lands while row 1 is being
  // written.
  EVSETTRACEFREQ(1);
  ASSERT_EQ(EVEVALSYMBOL(nullptr), 0) << Error();
  // Row 3 is read after the edit and gives 99, so the evaluation must not fetch the column ahead
  // of time.
  EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "2", "99", "4"}));
}

TEST_F(SheetTest, AColumnWrittenPastTheRowCapacityStopsAtTheSameValue) {
  // The first row the worksheet cannot hold.
  WORD capacity = 0;
  // The counter is a DWORD because a WORD would wrap after 0xFFFF and the loop would never end.
  for (DWORD row = 60000; row <= 0xFFFF; ++row) {
    DWCell cell = formiq::NumberCell(1);
    // Probes column index 9, so that column 0 stays empty for the assignment below.
    if (DWPUTN(hdw_, &cell, 9, static_cast<WORD>(row), 1) != 0) {
      capacity = static_cast<WORD>(row);
      break;
    }
  }
  // Zero means that no row was refused, and the rest of the test would have no edge to work with.
  ASSERT_NE(capacity, 0);
  ASSERT_EQ(EVSETUPFORDW(16299, 0xFFFF, hdw_), 0);
  // 1-based start row capacity - 1: rows capacity - 2 and capacity - 1 fit.
  std::string text = "col(1, " + std::to_string(capacity - 1) + ") = {7, 8, 9}";
  // 7 and 8 take the last two rows and 9 is refused, which fails the run.
  EXPECT_EQ(Run({text}), DWERR_BADROW);
  // The last row written has index capacity - 1, so the size equals the capacity.
  EXPECT_EQ(DWGETCOLUMNSIZE(hdw_, 0), capacity);
  DWCell last;
  DWGETN(hdw_, &last, 0, static_cast<WORD>(capacity - 1), 1);
  // Values stored before the failure stay in the worksheet, as nothing is rolled back.
  EXPECT_EQ(Show(last), "8");
}

}  // namespace
