// Starting, opening and closing matrices, names, handles and the cells of
// one column.
#include "store_fixture.h"

#include <vorta/cell_budget.h>

#include <cstring>
#include <set>

namespace vorta_test {
namespace {

// Two openings share one matrix, so the first close only reduces the count and says that others
// remain. The second close frees the cells and ends the handle, and opening the name again then
// starts from nothing.
TEST_F(Store, SecondOpeningOfANameJoinsWithoutCaseAndLastCloseFrees) {
  WORD m = OpenNew("Data 1");
  PutCells(m, 0, 0, MakeCells(1, 3));
  WORD joined = 0;
  EXPECT_EQ(VORTAOPEN(nullptr, "dATA 1", &joined, 0, 16), VORTA_INFO_EXISTING);
  EXPECT_EQ(joined, m);
  EXPECT_EQ(ReadColumn(joined, 0), MakeCells(1, 3)) << "the same matrix";
  EXPECT_EQ(VORTACLOSE(m, kOwner), VORTA_INFO_OTHEROPENINGS);
  EXPECT_EQ(ReadColumn(m, 0), MakeCells(1, 3)) << "still open";
  EXPECT_EQ(VORTACLOSE(m, kOwner), VORTA_OK);
  EXPECT_EQ(VORTACLOSE(m, kOwner), VORTA_ERR_HANDLE) << "freed";
  // The counter covers the whole store, and this test has no other matrix, so any cell left over
  // would show here.
  EXPECT_EQ(vorta::CellsInUse(), 0u);
  WORD again = OpenNew("Data 1");
  EXPECT_EQ(ReadState(again).columns.size(), 0u) << "a new, empty matrix";
}

TEST_F(Store, DifferentNamesAreDifferentMatrices) {
  WORD a = OpenNew("A");
  WORD b = OpenNew("B");
  EXPECT_NE(a, b);
  PutCells(a, 0, 0, MakeCells(1, 1));
  EXPECT_EQ(ReadState(b).columns.size(), 0u);
}

TEST_F(Store, OpenAcceptsAnyOptionWordButOnly16ByteElements) {
  WORD m = 0;
  for (WORD options : {0x0000, 0x0020, 0xFFFF}) {
    // Each option word gets its own name (opt0, opt32, opt65535), because the matrices stay open
    // and a repeated name would answer VORTA_INFO_EXISTING instead of VORTA_OK.
    std::string name = "opt" + std::to_string(options);
    EXPECT_EQ(VORTAOPEN(nullptr, name.c_str(), &m, options, 16), VORTA_OK) << options;
  }
  for (WORD size : {0, 8, 15, 17, 32}) {
    m = 0x5555;
    EXPECT_EQ(VORTAOPEN(nullptr, "sized", &m, 0x20, size), VORTA_ERR_ELEMENTSIZE) << size;
    EXPECT_EQ(m, 0x5555) << "nothing handed out";
  }
  // OpenNew accepts only VORTA_OK, so it would fail if one of the refused sizes had registered the
  // name.
  OpenNew("sized");  // no matrix was made by the refused opens
}

TEST_F(Store, NamesUpTo259CharactersAreKeptWholeAndLongerOnesRefused) {
  std::string longest(259, 'n');
  // Marked first and last characters make a name that is cut or shifted by one differ from the
  // original.
  longest[0] = 'C';
  longest[258] = 'z';
  WORD m = OpenNew(longest.c_str());
  char name[VORTA_NAME_SIZE];
  std::memset(name, '#', sizeof name);
  EXPECT_EQ(VORTAINFO(m, name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), VORTA_OK);
  EXPECT_EQ(std::string(name), longest);

  std::string tooLong(260, 'n');
  WORD other = 0;
  // One character more than the longest name is refused by both open and rename, as is a null
  // name. The matrix handle is also a required output of an open.
  EXPECT_EQ(VORTAOPEN(nullptr, tooLong.c_str(), &other, 0x20, 16), VORTA_ERR_ARGUMENT);
  EXPECT_EQ(VORTASETNAME(m, tooLong.c_str()), VORTA_ERR_ARGUMENT);
  EXPECT_EQ(ReadState(m).name, longest) << "a refused rename keeps the name";
  EXPECT_EQ(VORTAOPEN(nullptr, nullptr, &other, 0x20, 16), VORTA_ERR_ARGUMENT);
  EXPECT_EQ(VORTAOPEN(nullptr, "x", nullptr, 0x20, 16), VORTA_ERR_ARGUMENT);
  EXPECT_EQ(VORTASETNAME(m, nullptr), VORTA_ERR_ARGUMENT);
}

TEST_F(Store, RenameRefusesANameInUseAndMovesTheMatrixToTheNewName) {
  WORD a = OpenNew("First");
  WORD b = OpenNew("Second");
  // Names are compared without case, so SECOND collides with Second, which the other matrix holds.
  EXPECT_EQ(VORTASETNAME(a, "SECOND"), VORTA_ERR_NAMEINUSE);
  EXPECT_EQ(ReadState(a).name, "First");
  // A matrix does not stand in its own way: its present name is accepted in another case here and
  // unchanged at the end of the test.
  EXPECT_EQ(VORTASETNAME(a, "FIRST"), VORTA_OK) << "its own name in other case";
  EXPECT_EQ(VORTASETNAME(a, "C:\\DATA\\RESULTS.WKS"), VORTA_OK);
  EXPECT_EQ(ReadState(a).name, "C:\\DATA\\RESULTS.WKS");
  WORD joined = 0;
  // The open finds the renamed matrix in lower case, so the new name is the one searched and not
  // just the one reported.
  EXPECT_EQ(VORTAOPEN(nullptr, "c:\\data\\results.wks", &joined, 0x20, 16), VORTA_INFO_EXISTING);
  EXPECT_EQ(joined, a);
  EXPECT_NE(OpenNew("First"), a) << "the old name is free again";
  EXPECT_EQ(VORTASETNAME(b, "Second"), VORTA_OK);
}

TEST_F(Store, HandlesOfClosedMatricesAreNotReissuedAtOnce) {
  // Each turn closes its matrix before the next open, so a store that gave out the lowest free
  // handle would return the same one, and the insert would report a duplicate.
  std::set<WORD> seen;
  for (int i = 0; i < 50; ++i) {
    WORD m = OpenNew("again");
    EXPECT_TRUE(seen.insert(m).second) << "handle " << m << " came back";
    PutCells(m, 0, 0, MakeCells(1, 1));
    EXPECT_EQ(VORTACLOSE(m, kOwner), VORTA_OK);
  }
  // A matrix is open while the 50 old handles are tried, so that a stale handle wrongly accepted
  // would have something to reach.
  WORD live = OpenNew("live");
  for (WORD stale : seen) {
    WORD length = 0;
    EXPECT_EQ(VORTACOLUMNLENGTH(stale, 0, &length), VORTA_ERR_HANDLE) << stale;
    EXPECT_EQ(VORTAPUT(stale, 0, 0, 1, kOwner, MakeCells(1, 1).data()), VORTA_ERR_HANDLE);
  }
  // The length pointer is null too, yet the answer is the handle error: the handle is judged
  // before the pointer.
  EXPECT_EQ(VORTACOLUMNLENGTH(0, 0, nullptr), VORTA_ERR_HANDLE) << "handle 0";
  EXPECT_EQ(VORTACOLUMNLENGTH(WORD(live + 1), 0, nullptr), VORTA_ERR_HANDLE);
}

TEST_F(Store, InformationOfAnEmptyAndOfAFilledMatrix) {
  WORD m = OpenNew("info");
  // The words start at values other than the expected answers, so one that the call leaves
  // unwritten is noticed.
  WORD lastColumn = 1, lastRow = 1, limit = 0, capacity = 0, u1 = 7, u2 = 7;
  ASSERT_EQ(VORTAINFO(m, nullptr, &lastColumn, &lastRow, &limit, &capacity, &u1, &u2), VORTA_OK);
  EXPECT_EQ(lastColumn, 0xFFFF);
  EXPECT_EQ(lastRow, 0xFFFF);
  // Both are counts, not last indexes: the highest column is 16299 and the highest row 65507.
  EXPECT_EQ(limit, 16300);
  EXPECT_EQ(capacity, 65508);
  EXPECT_EQ(u1, 0);
  EXPECT_EQ(u2, 0);

  // Column 3 gets 10 cells and column 7 gets 4, so the last column is 7 while the last row, 10 - 1
  // = 9, comes from column 3.
  PutCells(m, 3, 0, MakeCells(1, 10));
  PutCells(m, 7, 0, MakeCells(1, 4));
  ASSERT_EQ(VORTAINFO(m, nullptr, &lastColumn, &lastRow, nullptr, nullptr, nullptr, nullptr),
            VORTA_OK);
  EXPECT_EQ(lastColumn, 7);
  EXPECT_EQ(lastRow, 9) << "the longest column, not the last";
  // With column 3 cut to 2 cells, column 7 is the longest and its 4 cells end at row 3. Emptying
  // column 7 then leaves column 3, whose last row is 1.
  ASSERT_EQ(VORTASETCOLUMNLENGTH(m, 3, 2, kOwner), VORTA_OK);
  EXPECT_EQ(ReadState(m).lastRow, 3) << "the longest column got shorter";
  ASSERT_EQ(VORTASETCOLUMNLENGTH(m, 7, 0, kOwner), VORTA_OK);
  EXPECT_EQ(ReadState(m).lastColumn, 3);
  EXPECT_EQ(ReadState(m).lastRow, 1);
}

TEST_F(Store, PutThenGetReturnsTheCellsAndPastTheEndFewer) {
  WORD m = OpenNew("cells");
  PutCells(m, 2, 0, MakeCells(100, 5));
  std::vector<Cell> out(8, MakeCell(9999));
  WORD read = 0;
  // Eight cells are asked for from row 3 of a column of 5, so two come back, seeds 103 and 104.
  // The rest of the buffer keeps its filler.
  ASSERT_EQ(VORTAGET(m, 2, 3, 8, out.data(), &read), VORTA_OK);
  EXPECT_EQ(read, 2);
  EXPECT_EQ(out[0], MakeCell(103));
  EXPECT_EQ(out[1], MakeCell(104));
  EXPECT_EQ(out[2], MakeCell(9999)) << "nothing written past what was read";
  // Row 5 equals the length and is still a valid place to start: reading there succeeds with a
  // count of 0, as it does for an unused column.
  ASSERT_EQ(VORTAGET(m, 2, 5, 1, out.data(), &read), VORTA_OK);
  EXPECT_EQ(read, 0) << "from the end";
  ASSERT_EQ(VORTAGET(m, 9, 0, 4, out.data(), &read), VORTA_OK);
  EXPECT_EQ(read, 0) << "a column that holds nothing";
  EXPECT_EQ(VORTAGET(m, 2, 0, 1, out.data(), nullptr), VORTA_OK) << "the count out may be null";

  // Seeds 500 and 501 land on rows 1 and 2; the cells before and after them must stay, and the
  // length remains 5.
  PutCells(m, 2, 1, MakeCells(500, 2));
  std::vector<Cell> expect = MakeCells(100, 5);
  expect[1] = MakeCell(500);
  expect[2] = MakeCell(501);
  EXPECT_EQ(ReadColumn(m, 2), expect) << "an overwrite inside keeps the length";
}

TEST_F(Store, WritingPastTheEndFillsTheGapWithBlankCells) {
  WORD m = OpenNew("gap");
  // Two cells from row 10 give a length of 10 + 2 = 12, with rows 0 to 9 made up as blanks.
  PutCells(m, 0, 10, MakeCells(1, 2));
  WORD length = 0;
  ASSERT_EQ(VORTACOLUMNLENGTH(m, 0, &length), VORTA_OK);
  EXPECT_EQ(length, 12);
  std::vector<Cell> column = ReadColumn(m, 0);
  for (int row = 0; row < 10; ++row) EXPECT_EQ(column[row], BlankCell()) << row;
  EXPECT_EQ(column[10], MakeCell(1));
  // The column now ends at 12, so a cell at row 14 needs blanks only at rows 12 and 13 and makes
  // the length 15. Row 11 shows that the growth kept the older cells.
  PutCells(m, 0, 14, MakeCells(7, 1));
  column = ReadColumn(m, 0);
  ASSERT_EQ(column.size(), 15u);
  EXPECT_EQ(column[11], MakeCell(2));
  EXPECT_EQ(column[12], BlankCell());
  EXPECT_EQ(column[13], BlankCell());
}

TEST_F(Store, TheLastRowOfTheCapacityCanBeWrittenAndRead) {
  WORD m = OpenNew("edge");
  // These are the highest column and row allowed, 16300 - 1 and 65508 - 1. One cell there makes
  // the column as long as a column can be.
  PutCells(m, 16299, 65507, MakeCells(42, 1));
  EXPECT_EQ(ReadState(m).lastRow, 65507);
  EXPECT_EQ(ReadState(m).lastColumn, 16299);
  Cell out{};
  WORD read = 0;
  ASSERT_EQ(VORTAGET(m, 16299, 65507, 1, &out, &read), VORTA_OK);
  EXPECT_EQ(read, 1);
  EXPECT_EQ(out, MakeCell(42));
  std::vector<Cell> all(65508);
  // A count equal to the capacity still fits in a WORD, so a full column can be read in one call.
  ASSERT_EQ(VORTAGET(m, 16299, 0, 65508, all.data(), &read), VORTA_OK);
  EXPECT_EQ(read, 65508);
}

// Refused calls answer their code and leave the matrix exactly as it was.
TEST_F(Store, OutOfRangeAndNullArgumentsAreRefusedAndChangeNothing) {
  WORD m = OpenNew("ranges");
  PutCells(m, 1, 0, MakeCells(1, 4));
  PutCells(m, 5, 2, MakeCells(50, 2));
  // Taken before the refused calls and compared after the last one, so a change made by any of
  // them is caught.
  const MatrixState before = ReadState(m);
  std::vector<Cell> cells = MakeCells(900, 16);
  // Large enough for the highest count tried, 65509, so a range wrongly accepted would not run off
  // this buffer.
  std::vector<Cell> big(65535);
  struct Case {
    const char* what;
    WORD column, row, count;
    const void* data;
    WORD expected;
  };
  // The run from row 65500 with 9 cells would end at 65509, one past the capacity. Row 0xFFFF plus
  // 2 is 65537, which kept in 16 bits would be 1 and seem to fit, so the sum has to be checked in
  // a wider type.
  const Case cases[] = {
      {"column at the limit", 16300, 0, 1, cells.data(), VORTA_ERR_COLUMN},
      {"column 0xFFFF", 0xFFFF, 0, 1, cells.data(), VORTA_ERR_COLUMN},
      {"row at the capacity", 0, 65508, 1, cells.data(), VORTA_ERR_ROW},
      {"run past the capacity", 0, 65500, 9, big.data(), VORTA_ERR_ROW},
      {"row and count that wrap 16 bits", 0, 0xFFFF, 2, cells.data(), VORTA_ERR_ROW},
      {"count beyond the capacity", 0, 0, 65509, big.data(), VORTA_ERR_ROW},
      {"null cells", 1, 0, 1, nullptr, VORTA_ERR_ARGUMENT},
  };
  // Put and get must refuse the same ranges with the same code, and a refused get must not touch
  // its count either.
  for (const Case& c : cases) {
    EXPECT_EQ(VORTAPUT(m, c.column, c.row, c.count, kOwner, c.data), c.expected) << c.what;
    WORD read = 0x7777;
    EXPECT_EQ(VORTAGET(m, c.column, c.row, c.count, const_cast<void*>(c.data), &read), c.expected)
        << c.what;
    EXPECT_EQ(read, 0x7777) << c.what;
  }
  EXPECT_EQ(VORTAPUT(m, 1, 0, 0, kOwner, nullptr), VORTA_OK) << "a count of 0 writes nothing";
  // Row 30 lies past the end of the unused column 9, but with no cells to write the gap is not
  // filled; the final comparison would show the column otherwise.
  EXPECT_EQ(VORTAPUT(m, 9, 30, 0, kOwner, cells.data()), VORTA_OK);

  WORD word = 0x7777;
  EXPECT_EQ(VORTACOLUMNLENGTH(m, 16300, &word), VORTA_ERR_COLUMN);
  EXPECT_EQ(VORTACOLUMNLENGTH(m, 1, nullptr), VORTA_ERR_ARGUMENT);
  // Column 16300 is refused as a place to search from, although the larger 0xFFFF is accepted as
  // the start of a walk.
  EXPECT_EQ(VORTANEXTCOLUMN(m, 16300, &word), VORTA_ERR_COLUMN);
  EXPECT_EQ(VORTANEXTCOLUMN(m, 1, nullptr), VORTA_ERR_ARGUMENT);
  EXPECT_EQ(word, 0x7777);
  EXPECT_EQ(VORTASETCOLUMNLENGTH(m, 16300, 1, kOwner), VORTA_ERR_COLUMN);
  EXPECT_EQ(VORTASETCOLUMNLENGTH(m, 1, 65509, kOwner), VORTA_ERR_ROW);
  EXPECT_EQ(VORTAINSERTCOLUMNS(m, 16300, 1, kOwner), VORTA_ERR_COLUMN);
  // The first column is valid here, but 16000 + 301 = 16301 passes the limit of 16300 by one.
  EXPECT_EQ(VORTAINSERTCOLUMNS(m, 16000, 301, kOwner), VORTA_ERR_COLUMN);
  EXPECT_EQ(VORTADELETECOLUMNS(m, 16300, 1, kOwner), VORTA_ERR_COLUMN);
  EXPECT_EQ(VORTADELETECOLUMNS(m, 0, 0xFFFF, kOwner), VORTA_ERR_COLUMN);
  EXPECT_EQ(ReadState(m), before);
}

TEST_F(Store, ColumnLengthAndNextColumnWalkTheUsedColumns) {
  WORD m = OpenNew("walk");
  for (WORD column : {0, 5, 64, 127, 128, 16299})
    PutCells(m, column, 0, MakeCells(column, column % 7 + 1));
  std::vector<WORD> walked;
  // The search is for a column after the given one, so column 0 can be found only by starting from
  // 0xFFFF.
  WORD column = 0xFFFF;
  while (VORTANEXTCOLUMN(m, column, &column) == VORTA_OK) walked.push_back(column);
  EXPECT_EQ(walked, (std::vector<WORD>{0, 5, 64, 127, 128, 16299}));
  EXPECT_EQ(column, 16299) << "the end leaves the out word alone";
  WORD next = 0;
  EXPECT_EQ(VORTANEXTCOLUMN(m, 5, &next), VORTA_OK);
  EXPECT_EQ(next, 64) << "the next after the given one, not at it";
  EXPECT_EQ(VORTANEXTCOLUMN(m, 16299, &next), VORTA_ERR_NOCELLS);

  WORD length = 0x7777;
  // A valid column without cells answers an error but still sets the length to 0, unlike a column
  // out of range, which leaves the word alone.
  EXPECT_EQ(VORTACOLUMNLENGTH(m, 6, &length), VORTA_ERR_NOCELLS);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(VORTACOLUMNLENGTH(m, 128, &length), VORTA_OK);
  EXPECT_EQ(length, 128 % 7 + 1);
}

TEST_F(Store, SetColumnLengthCutsOrLengthensWithBlanks) {
  WORD m = OpenNew("length");
  PutCells(m, 4, 0, MakeCells(1, 6));
  ASSERT_EQ(VORTASETCOLUMNLENGTH(m, 4, 2, kOwner), VORTA_OK);
  EXPECT_EQ(ReadColumn(m, 4), MakeCells(1, 2));
  ASSERT_EQ(VORTASETCOLUMNLENGTH(m, 4, 5, kOwner), VORTA_OK);
  // Going from 6 cells to 2 and then to 5 adds three blanks; seeds 3 to 5 must not reappear from
  // storage kept after the cut.
  std::vector<Cell> expect = MakeCells(1, 2);
  expect.insert(expect.end(), 3, BlankCell());
  EXPECT_EQ(ReadColumn(m, 4), expect) << "cut cells do not come back";
  ASSERT_EQ(VORTASETCOLUMNLENGTH(m, 4, 0, kOwner), VORTA_OK);
  WORD next = 0;
  EXPECT_EQ(VORTANEXTCOLUMN(m, 0xFFFF, &next), VORTA_ERR_NOCELLS) << "an emptied column is unused";
  EXPECT_EQ(ReadState(m).lastColumn, 0xFFFF);
  EXPECT_EQ(vorta::CellsInUse(), 0u);
  // Lengthening works on a column that was never written, up to the full capacity; 65509 would be
  // refused.
  ASSERT_EQ(VORTASETCOLUMNLENGTH(m, 9, 65508, kOwner), VORTA_OK);
  EXPECT_EQ(ReadColumn(m, 9).size(), 65508u);
}

TEST_F(Store, ClearRemovesEveryCell) {
  WORD m = OpenNew("clear");
  PutCells(m, 0, 0, MakeCells(1, 8));
  PutCells(m, 300, 40, MakeCells(1, 8));
  // Clearing removes the cells but not the opening: the handle and name stay valid, and a later
  // put works as on a new matrix.
  ASSERT_EQ(VORTACLEAR(m, kOwner), VORTA_OK);
  MatrixState state = ReadState(m);
  EXPECT_TRUE(state.columns.empty());
  EXPECT_EQ(state.lastColumn, 0xFFFF);
  EXPECT_EQ(state.lastRow, 0xFFFF);
  EXPECT_EQ(state.name, "clear");
  EXPECT_EQ(vorta::CellsInUse(), 0u);
  PutCells(m, 1, 0, MakeCells(5, 1));
  EXPECT_EQ(ReadColumn(m, 1), MakeCells(5, 1));
}

// A plain TEST, because the Store fixture would hold a start of its own and upset the counting.
TEST(StoreStartAndStop, StartsAndStopsAreCountedAndTheLastStopFreesEverything) {
  // The extra stop must not push the count below zero, or the two starts that follow would not
  // last through two stops.
  EXPECT_EQ(VORTASTOP(0, 0), VORTA_OK) << "a stop without a start does nothing";
  ASSERT_EQ(VORTASTART(0, 0, nullptr, 1), VORTA_OK);
  ASSERT_EQ(VORTASTART(0, 0, nullptr, 1), VORTA_OK);
  WORD m = 0;
  ASSERT_EQ(VORTAOPEN(nullptr, "kept", &m, 0x20, 16), VORTA_OK);
  ASSERT_EQ(VORTAPUT(m, 0, 0, 1, kOwner, MakeCells(1, 1).data()), VORTA_OK);
  ASSERT_EQ(VORTASTOP(0, 0), VORTA_OK);
  EXPECT_EQ(ReadColumn(m, 0), MakeCells(1, 1)) << "one start is still counted";
  ASSERT_EQ(VORTASTOP(0, 0), VORTA_OK);
  EXPECT_EQ(vorta::CellsInUse(), 0u);
  // Without a start the answer is VORTA_ERR_NOTSTARTED, whatever the handle; only after a new
  // start is the old handle itself found unknown.
  EXPECT_EQ(VORTACLOSE(m, kOwner), VORTA_ERR_NOTSTARTED);
  ASSERT_EQ(VORTASTART(0, 0, nullptr, 1), VORTA_OK);
  EXPECT_EQ(VORTACLOSE(m, kOwner), VORTA_ERR_HANDLE) << "the matrix went with the last stop";
  WORD again = 0;
  ASSERT_EQ(VORTAOPEN(nullptr, "kept", &again, 0x20, 16), VORTA_OK) << "created anew";
  // The same name gets another handle after the restart, so a holder of the old one cannot reach
  // the new matrix by accident.
  EXPECT_NE(again, m);
  ASSERT_EQ(VORTASTOP(0, 0), VORTA_OK);
}

// Runs outside the fixture and counts on earlier tests having matched their starts with stops. No
// matrix exists, so each call has to notice the missing start before it judges the handle.
TEST(StoreStartAndStop, EveryCallButStartStopAndErrorTextNeedsAStart) {
  Cell cell{};
  WORD w = 0;
  char name[VORTA_NAME_SIZE];
  const WORD e = VORTA_ERR_NOTSTARTED;
  EXPECT_EQ(VORTAOPEN(nullptr, "x", &w, 0x20, 16), e);
  EXPECT_EQ(VORTACLOSE(1, 1), e);
  EXPECT_EQ(VORTAINFO(1, name, &w, &w, &w, &w, &w, &w), e);
  EXPECT_EQ(VORTACOLUMNLENGTH(1, 0, &w), e);
  EXPECT_EQ(VORTANEXTCOLUMN(1, 0, &w), e);
  EXPECT_EQ(VORTAGET(1, 0, 0, 1, &cell, &w), e);
  EXPECT_EQ(VORTAPUT(1, 0, 0, 1, 1, &cell), e);
  EXPECT_EQ(VORTASETCOLUMNLENGTH(1, 0, 0, 1), e);
  EXPECT_EQ(VORTACLEAR(1, 1), e);
  EXPECT_EQ(VORTASETNAME(1, "y"), e);
  EXPECT_EQ(VORTAINSERTCOLUMNS(1, 0, 1, 1), e);
  EXPECT_EQ(VORTADELETECOLUMNS(1, 0, 1, 1), e);
  EXPECT_EQ(VORTALOCK(1, 1), e);
  EXPECT_EQ(VORTAUNLOCK(1, 1), e);
  char text[64];
  // The error text needs no store, so a caller can still explain why a call was refused.
  EXPECT_GT(VORTAERRORTEXT(e, text, sizeof text), 0);
  EXPECT_STREQ(text, "Matrix store not started");
}

}  // namespace
}  // namespace vorta_test
