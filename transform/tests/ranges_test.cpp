// The range primitives: every value kind through get, put, has-more,
// reset, clear and indexed access, the temporary columns and the trace
// check on written values.
#include "sheet_fixture.h"

namespace {

using namespace formiq;

// The helpers build range nodes by writing their words directly, so a test can start from a chosen
// kind and position without parsing or evaluating anything. The fixture owns the nodes they
// return, and tests must not release them.
class RangesTest : public SheetTest {
 protected:
  // The node type does not matter here, as the range calls under test work from valueKind. Passing
  // a number outside the known kinds gives the error cases.
  EVNode* Node(short kind = EVR_PENDING) {
    EVNode* n = NewNode(EVN_ADD);
    n->valueKind = kind;
    nodes_.push_back(n);
    return n;
  }
  // Columns and rows count from 0 and the end row is exclusive: start 2 and end 7 make 5 values.
  // The read position begins at the start row.
  EVNode* ColumnRange(short kind, WORD column, WORD start, WORD end) {
    EVNode* n = Node(kind);
    Words(n)[kColumn] = column;
    Words(n)[kStartRow] = Words(n)[kReadRow] = start;
    Words(n)[kEndRow] = end;
    return n;
  }
  // The arguments are start column, start row, end column and end row, both ends exclusive. From
  // (1, 2) to (4, 7) that is 3 columns of 5 rows, or 15 values. The read and write positions both
  // begin at the first cell.
  EVNode* BlockRange(short kind, WORD sc, WORD sr, WORD ec, WORD er) {
    EVNode* n = Node(kind);
    WORD* w = Words(n);
    w[kStartCol] = w[kWriteCol] = w[kReadCol] = sc;
    w[kBlockStartRow] = w[kWriteRow] = w[kBlockReadRow] = sr;
    w[kEndCol] = ec;
    w[kBlockEndRow] = er;
    return n;
  }
  // Reading moves the node's own position, so a second call goes on where the first stopped. Each
  // cell becomes text at once, so nothing here relies on how long the returned cell lasts.
  std::vector<std::string> Read(EVNode* n, int count, WORD height = 0) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(Show(*EVGetNextValue(n, height)));
    return out;
  }
  void TearDown() override {
    // The nodes go first, while what the base fixture set up still exists.
    for (EVNode* n : nodes_) EVReleaseExpr(n);
    SheetTest::TearDown();
  }
  std::vector<EVNode*> nodes_;
};

TEST_F(RangesTest, SizesOfEveryKindAndTheExportSaturates) {
  EXPECT_EQ(EVRANGESIZE(nullptr), 0);
  EXPECT_EQ(EVRANGESIZE(Node(EVR_PENDING)), 0);
  EXPECT_EQ(EVRANGESIZE(Node(EVR_SCALAR)), 1);
  EXPECT_EQ(EVRANGESIZE(ColumnRange(EVR_COLUMN, 1, 2, 7)), 5);
  EXPECT_EQ(EVRANGESIZE(BlockRange(EVR_BLOCK, 1, 2, 4, 7)), 15);
  // 16 columns of 62,500 rows: a million values, beyond 16 bits.
  EVNode* big = BlockRange(EVR_TEMPBLOCK, 0, 0, 16, 62500);
  EXPECT_EQ(RangeSize(big), 1000000u);
  // The export returns 16 bits and stops at 65535. Plain truncation would turn a million into
  // 16960, which looks like a real size.
  EXPECT_EQ(EVRANGESIZE(big), 65535);
  // An unknown kind has size 0 and also flags an internal error, which sets it apart from an empty
  // range.
  EXPECT_EQ(EVRANGESIZE(Node(9)), 0);
  EXPECT_EQ(Error(), "3 33798 EVRS");
}

TEST_F(RangesTest, ColumnsReadToTheirEndThenGiveMissingCells) {
  Put(1, {"1", "abc", "", "4"});
  EVNode* segment = ColumnRange(EVR_COLUMN, 1, 1, 3);
  // The segment holds rows 1 and 2 only. An empty cell reads as a blank, while a read past the end
  // gives the missing value, although row 3 of the column holds 4.
  EXPECT_EQ(Read(segment, 3), (std::vector<std::string>{"abc", "", "--"}));
  EXPECT_FALSE(EVRangeHasMore(segment));
  EVResetRange(segment);
  EXPECT_TRUE(EVRangeHasMore(segment));
  EXPECT_EQ(Read(segment, 1), (std::vector<std::string>{"abc"}));

  // A pending range takes its shape from what is written: the first value makes it a scalar, and
  // the second moves it into a temporary column.
  EVNode* pending = Node();
  for (const char* v : {"1", "2", "3"}) ASSERT_EQ(EVPutNextValue(NumberCell(std::stold(v)), pending), 0);
  EXPECT_EQ(pending->valueKind, EVR_TEMPCOLUMN) << "a scalar, then a temporary column";
  EXPECT_EQ(RangeSize(pending), 3u);
  // Reading restarts at the first value, and the size stays 3.
  EVResetRange(pending);
  EXPECT_EQ(Read(pending, 4), (std::vector<std::string>{"1", "2", "3", "--"}));
  // Clearing empties a temporary column for the next computation.
  EVClearRange(pending);
  EXPECT_EQ(RangeSize(pending), 0u);
  EXPECT_EQ(Read(Node(), 1), (std::vector<std::string>{"--"})) << "a pending range";
}

TEST_F(RangesTest, BlocksOfTwoHeightsAreWalkedInStep) {
  Columns({3, 3, 5, 5});
  EVNode* low = BlockRange(EVR_BLOCK, 0, 0, 2, 3);
  EVNode* high = BlockRange(EVR_BLOCK, 2, 0, 4, 5);
  // The height of 5 pads each 3-row column with two missing values, so the second column starts at
  // the 6th read. That keeps a low block level with a higher one: 2 columns of 5 make 10 reads.
  EXPECT_EQ(Read(low, 10, 5), (std::vector<std::string>{"0", "1", "2", "--", "--", "0", "1", "2", "--", "--"}));
  EXPECT_FALSE(EVRangeHasMore(low));
  EXPECT_EQ(Read(high, 5, 5), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  // One side with values left is enough: low is used up, but high has its second column to go.
  EXPECT_TRUE(EVEitherHasMore(low, high));
  // A column with a block stops after the block's first column.
  EVNode* column = ColumnRange(EVR_COLUMN, 2, 0, 5);
  EVNode* block = BlockRange(EVR_BLOCK, 0, 0, 2, 3);
  // Three reads use up the block's first column. The column range is still unread, and even so the
  // pair counts as finished.
  Read(block, 3);
  EXPECT_FALSE(EVEitherHasMore(column, block));
  // Indexes are column, then row, from 0 and relative to the block, so this is its second column
  // and third row.
  EXPECT_EQ(Show(*EVIndexedGet(block, 1, 2)), "2");
  EXPECT_EQ(Show(*EVIndexedGet(block, 2, 0)), "--") << "outside the block";
}

TEST_F(RangesTest, InitRangeOnTheColumnKinds) {
  EVNode* temporary = Node();
  EVPutNextValue(NumberCell(1), temporary);
  EVPutNextValue(NumberCell(2), temporary);
  ASSERT_EQ(temporary->valueKind, EVR_TEMPCOLUMN);
  // The two old values are dropped. A count of 1 then writes a single 7, which fits a scalar.
  EXPECT_EQ(EVINITRANGE(temporary, 1, 7), 0);
  EXPECT_EQ(temporary->valueKind, EVR_SCALAR) << "made pending, then one value";
  EXPECT_EQ(Show(*CellOf(temporary)), "7");

  Columns({6});
  EVNode* segment = ColumnRange(EVR_COLUMN, 0, 1, 5);
  // A worksheet segment keeps its place and ignores the count: rows 1 to 4 all become 9, and rows
  // 0 and 5 are untouched.
  EXPECT_EQ(EVINITRANGE(segment, 1, 9), 0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"0", "9", "9", "9", "9", "5"})) << "its 4 rows";
}

TEST_F(RangesTest, ElementsAtAnIndex) {
  Columns({5});
  EVNode* column = ColumnRange(EVR_COLUMN, 0, 0, 5);
  // Indexes count from 1, and negative ones count back from the end, so with 5 values -1 is the
  // last and -5 the first. Zero, a fraction or an index beyond either end gives the missing value
  // and no error.
  struct Case {
    long double index;
    const char* value;
  } cases[] = {{1, "0"}, {5, "4"}, {-1, "4"}, {-5, "0"}, {0, "--"}, {2.5L, "--"}, {6, "--"}, {-6, "--"}};
  for (const Case& c : cases) EXPECT_EQ(Show(*EVElementAt(column, c.index)), c.value) << c.index;
  EXPECT_EQ(Show(*EVElementAt(nullptr, 1)), "--");
  EXPECT_EQ(Show(*EVElementAt(column, MissingValue())), "--");
}

TEST_F(RangesTest, IndexedAccessAndTheExports) {
  EVNode* temporary = Node();
  EVPutNextValue(NumberCell(1), temporary);
  EVPutNextValue(NumberCell(2), temporary);
  DWCell cell = NumberCell(8);
  // Writing row 4 of a two-value column moves its end to 5, past the skipped rows 2 and 3.
  EXPECT_EQ(EVINDEXEDPUTNUMBER(temporary, 0, 4, cell), 0);
  EXPECT_EQ(RangeSize(temporary), 5u) << "the end follows the write";
  DWCell got;
  // The result is the caller's own buffer.
  EXPECT_EQ(EVINDEXEDGETNUM(temporary, 0, 4, &got), &got);
  EXPECT_EQ(Show(got), "8");
  // An indexed write is accepted for the temporary column but refused for a worksheet block, which
  // is reported as an internal error.
  EXPECT_EQ(EVINDEXEDPUTNUMBER(BlockRange(EVR_BLOCK, 0, 0, 1, 1), 0, 0, cell), EVERR_INTERNAL);
  EXPECT_EQ(Error(), "3 33798 EVArrayRef");

  EXPECT_EQ(EVSETNEXTCOLUMN(-1), 1) << "one column allocated";
  // Returns the previous setting, while -1 asks for it without changing it.
  EXPECT_EQ(EVSETNEXTCOLUMN(40), 1);
  EXPECT_EQ(EVSETNEXTCOLUMN(-1), 40);
  EXPECT_EQ(EVSETTRACEFREQ(0), 100);
  // The sign is dropped, so -30 is stored as 30, as the next call shows.
  EXPECT_EQ(EVSETTRACEFREQ(-30), 0);
  EXPECT_EQ(EVSETTRACEFREQ(0), 30);

  EXPECT_EQ(_DWGETNUMERICREPRESENTATION(&cell), 8.0L);
  DWCell text;
  DWBUILDTEXT(&text, "x");
  // A text cell has no number and comes back as the indefinite value.
  EXPECT_TRUE(QZIsRealIndefinite(QZRealFromLongDouble(_DWGETNUMERICREPRESENTATION(&text))));
  EXPECT_EQ(Show(*_DWGETDWREPRESENTATION(HUGE_VALL)), "+inf");
  EXPECT_TRUE(DWISMISSING(DWGETDWFORM(MissingValue(), &got)));
}

TEST_F(RangesTest, TemporaryColumnsNeverPassTheWorksheetsColumns) {
  WORD first = 0;
  // Takes the whole allowance in one call, so that a single further column must fail.
  EXPECT_EQ(EVAllocTempColumns(kTempColumnLimit, &first), 0);
  EXPECT_EQ(EVAllocTempColumns(1, &first), DWERR_BADCOLUMN);
  EVNode* scalar = Node();
  // One value is kept as a scalar and needs no column. The second needs a temporary one, and the
  // refusal reaches the caller of the put.
  EVPutNextValue(NumberCell(1), scalar);
  EXPECT_EQ(EVPutNextValue(NumberCell(2), scalar), DWERR_BADCOLUMN);
}

// Global because the hook is a plain function pointer and cannot capture anything.
std::vector<WORD> g_traced;
BOOL CALLBACK CountingHook(LPVOID, int n) {
  if (n == 0) g_traced.push_back(formiq::Current()->elementCounter);
  return FALSE;
}

TEST_F(RangesTest, TheTraceHookSeesEveryTenthValue) {
  // Values left from an earlier run in the same process would spoil the comparison.
  g_traced.clear();
  EVSETTRACEFUNC(&CountingHook);
  EVSETTRACEFREQ(10);
  EVNode* n = Node();
  for (int i = 0; i < 25; ++i) EVPutNextValue(NumberCell(i), n);
  // Before their increments the counter reads 0 (the first value), 10 and
  // 20; the first value then sets it to 1.
  EXPECT_EQ(g_traced, (std::vector<WORD>{1, 11, 21}));
}

TEST_F(RangesTest, UnknownValueKindsAreInternalErrors) {
  // Lambdas without captures convert to plain function pointers, which lets calls with different
  // signatures share one table. The tag tells which primitive met the unknown kind.
  struct Case {
    void (*call)(EVNode*);
    const char* tag;
  } cases[] = {
      {[](EVNode* n) { EVGetNextValue(n, 0); }, "EVGN"},
      {[](EVNode* n) { EVPutNextValue(MissingCell(), n); }, "EVPN"},
      {[](EVNode* n) { EVRangeHasMore(n); }, "EVM"},
      {[](EVNode* n) { EVResetRange(n); }, "EVRR"},
      {[](EVNode* n) { EVClearRange(n); }, "EVClrR"},
      {[](EVNode* n) { EVIndexedGet(n, 0, 0); }, "EVArrayRef"},
  };
  for (const Case& c : cases) {
    // Clears the previous error, so each tag must come from its own call.
    EVFLAGERROR(0, 0, nullptr);
    c.call(Node(12));
    EXPECT_EQ(Error(), std::string("3 33798 ") + c.tag);
  }
}

}  // namespace

namespace {

using namespace formiq;

TEST_F(RangesTest, TheArgumentHelpersOfTheBuiltIns) {
  // Single: null, a scalar, a one-value column; not pending, blocks, longer columns.
  EXPECT_TRUE(EVIsSingle(nullptr));
  EXPECT_TRUE(EVIsSingle(Node(EVR_SCALAR)));
  // Rows 3 to 4, end exclusive, hold one value, so it is the size that decides here and not the
  // kind.
  EXPECT_TRUE(EVIsSingle(ColumnRange(EVR_TEMPCOLUMN, 0, 3, 4)));
  EXPECT_FALSE(EVIsSingle(ColumnRange(EVR_COLUMN, 0, 3, 5)));
  EXPECT_FALSE(EVIsSingle(Node(EVR_PENDING)));
  EXPECT_FALSE(EVIsSingle(BlockRange(EVR_BLOCK, 0, 0, 1, 1)));

  // Parsed rather than built by hand, so the helpers get an argument list as the parser links it.
  ASSERT_EQ(Parse({"y = f(\"t\", 2, {3})"}), 0);
  EVNode* args = Symbol("y")->definition->args;
  EXPECT_EQ(EVCountArgs(args), 3);
  EXPECT_TRUE(EVIsTextLiteral(EVGetArg(args, 1)));
  EXPECT_FALSE(EVIsTextLiteral(EVGetArg(args, 2)));
  // Arguments count from 1, and asking past the last gives null.
  EXPECT_EQ(EVGetArg(args, 4), nullptr);

  // A block result as large as the larger block, over new temporary columns.
  EVNode* result = Node();
  // Both start at 9, so the zeros below show that they were written even when no block is
  // involved.
  WORD width = 9, height = 9;
  EXPECT_EQ(EVMakeBlockResult(result, Node(EVR_SCALAR), ColumnRange(EVR_COLUMN, 0, 0, 4), &width, &height), 0);
  EXPECT_EQ(result->valueKind, EVR_PENDING) << "no block, no shape";
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  // Width and height are taken separately: 2 by 3 and 1 by 6 give 2 by 6, larger than either
  // input.
  EXPECT_EQ(EVMakeBlockResult(result, BlockRange(EVR_BLOCK, 0, 0, 2, 3), BlockRange(EVR_BLOCK, 4, 0, 5, 6),
                              &width, &height),
            0);
  EXPECT_EQ(result->valueKind, EVR_TEMPBLOCK);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 6);
  EXPECT_EQ(RangeSize(result), 12u);

  EVNode* empty = Node();
  EVEmptyColumnResult(empty);
  // An empty column has a kind, unlike a pending range, though both have size 0.
  EXPECT_EQ(empty->valueKind, EVR_TEMPCOLUMN);
  EXPECT_EQ(RangeSize(empty), 0u);
  // Returns the code it was given, so a built-in can flag the error and return in one statement.
  // The result turns into a missing scalar.
  EXPECT_EQ(EVFlagArgError(empty, EVCAT_EVALUATE, EVERR_BADVALUE, "random: count"), EVERR_BADVALUE);
  EXPECT_EQ(Show(*CellOf(empty)), "--");
  EXPECT_EQ(Error(), "3 33811 random: count");
}

}  // namespace
