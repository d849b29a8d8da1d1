// Evaluating transforms on a worksheet: arithmetic with its special
// values, pass-through of non-numbers, indexing, lists, user functions,
// the nesting limit, the trace hook and the floating-point capture.
#include "sheet_fixture.h"

#include <w16float.h>

namespace {

using namespace formiq;

// Goes through a number cell and the fixture's display, so infinities and missing values read as
// "+inf", "-inf" and "--", as they do in a column.
std::string Number(long double v) { return SheetTest::Show(NumberCell(v)); }

TEST_F(SheetTest, AColumnIsComputedFromOthers) {
  Put(0, {"1", "2", "3", "4"});
  Put(1, {"10", "20", "30"});
  // Row 1 gives 1 * 2 + 10 = 12 and row 3 gives 3 * 2 + 30 = 36. Row 4 has no second operand, so
  // the sum is missing rather than 8.
  ASSERT_EQ(Run({"col(3) = col(1)*2 + col(2)"}), 0) << Error();
  // The shorter operand reads as missing past its end.
  EXPECT_EQ(Column(2), (std::vector<std::string>{"12", "24", "36", "--"}));
}

TEST_F(SheetTest, DivisionAndPowerGiveInfinitiesAndMissingValues) {
  struct Case {
    const char* definition;
    const char* value;
    WORD fpError;
  } cases[] = {
      {"x = 1/0", "+inf", EVFPE_ZERODIVIDE},
      {"x = -1/0", "-inf", EVFPE_ZERODIVIDE},
      {"x = 0/0", "--", EVFPE_ZERODIVIDE},
      {"x = 2^100000", "+inf", EVFPE_RANGEOVERFLOW},
      {"x = (-10)^100001", "-inf", EVFPE_RANGEOVERFLOW},
      {"x = (-8)^(1/3)", "--", EVFPE_DOMAIN},
      {"x = 6/-3", "-2", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    // Each case defines x again, so the table is emptied first to keep the previous definition
    // out.
    EVKILLSYMBOLTABLE();
    ASSERT_EQ(Parse({c.definition}), 0);
    // The error stays set until it is reset. Without this the last case, 6/-3, would still report
    // the one before it.
    EVSETFPERROR(0);
    long double value = 0;
    // A floating-point error does not make the evaluation fail: the call answers 0, and the
    // trouble shows in the value and in EVGETFPERROR.
    EXPECT_EQ(EVEVALVARIABLE("x", &value), 0) << Error();
    EXPECT_EQ(Number(value), c.value);
    EXPECT_EQ(EVGETFPERROR(), c.fpError);
  }
}

TEST_F(SheetTest, NonNumbersPassThroughTheLeftOneFirst) {
  Put(0, {"1", "abc", "", "--", "5"});
  Put(1, {"xyz", "1", "1", "1", "1"});
  // Text, empty cells and the missing mark come through addition, multiplication and negation
  // unchanged. In row 1 of the product the left operand is 1, so the "xyz" on the right is what
  // passes.
  ASSERT_EQ(Run({"col(3) = col(1) + 1", "col(4) = col(1) * col(2)", "col(5) = -col(1)"}), 0);
  EXPECT_EQ(Column(2), (std::vector<std::string>{"2", "abc", "", "--", "6"}));
  EXPECT_EQ(Column(3), (std::vector<std::string>{"xyz", "abc", "", "--", "5"}));
  EXPECT_EQ(Column(4), (std::vector<std::string>{"-1", "abc", "", "--", "-5"}));
}

// Indexes count from 1, and negative ones from the end, so -1 picks the 3. Zero, 4 and 1.5 name no
// element and give a missing value. A list as index picks several values in its own order, and a
// column inside a list is spread into its values.
TEST_F(SheetTest, IndexesAndListsOfValues) {
  Put(0, {"1", "2", "3"});
  struct Case {
    const char* definition;
    const char* values;
  } cases[] = {
      {"x = {1, 2, 3}[-1]", "3"},
      {"x = {1, 2, 3}[0]", "--"},
      {"x = {1, 2, 3}[4]", "--"},
      {"x = {1, 2, 3}[1.5]", "--"},
      {"x = {10, 20, 30}[{3, 1}]", "30 10"},
      {"x = {col(1), 7, col(1)[2]}", "1 2 3 7 2"},
      {"x = col(1)[-1] * 2", "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    EVKILLSYMBOLTABLE();
    ASSERT_EQ(Parse({c.definition}), 0);
    ASSERT_EQ(EVEVALVARIABLE("x", nullptr), 0) << Error();
    std::string joined;
    // No output was passed to the evaluation. The result is read from the symbol, whose definition
    // now holds the values.
    for (const std::string& v : Values(Symbol("x")->definition)) joined += (joined.empty() ? "" : " ") + v;
    EXPECT_EQ(joined, c.values);
  }
}

// The parameter a of f hides the variable a only inside f. In g(4) the second argument must be
// read before f's own a is bound to 4: b then becomes 100 and the result 108, where a late reading
// would give 12.
TEST_F(SheetTest, UserFunctionsBindTheirArguments) {
  ASSERT_EQ(Parse({"a = 100", "f(a, b) = a * 2 + b", "g(x) = f(x, a)", "y = f(3, 1) + g(4) + a"}), 0);
  long double y = 0;
  ASSERT_EQ(EVEVALVARIABLE("y", &y), 0) << Error();
  // f(3, 1) = 7, g(4) = f(4, 100) = 108, a = 100.
  EXPECT_EQ(y, 215.0L);
  EXPECT_FALSE(Symbol("a", EVS_BOUND)) << "every binding is gone";
}

TEST_F(SheetTest, FunctionsCallingEachOtherEndlesslyStopAtTheNestingLimit) {
  // Counted before parsing, so that after the table is emptied the same number proves that the
  // broken-off calls left no memory behind.
  const long baseline = formiq::testing::LiveBlocks();
  ASSERT_EQ(Parse({"f(n) = g(n) + 1", "g(n) = f(n) + 1", "y = f(1)"}), 0);
  EXPECT_NE(EVEVALVARIABLE("y", nullptr), 0);
  // The error carries the variable that was asked for, not the function in which the limit was
  // reached.
  EXPECT_EQ(Error(), "3 33793 y");
  EXPECT_EQ(context->abort, 1);
  EVKILLSYMBOLTABLE();
  EXPECT_EQ(formiq::testing::LiveBlocks(), baseline) << "every binding was released";
}

TEST_F(SheetTest, TwoThousandNestedEvaluationsFitTheStack) {
  // 1,999 nodes deep: the additions and the innermost literal.
  std::string chain = "y = 1";
  // Each "+1" puts the chain so far under one more addition: 1,998 additions and the first literal
  // make the value 1999.
  for (int i = 0; i < 1998; ++i) chain += "+1";
  ASSERT_EQ(Parse({chain}), 0);
  long double y = 0;
  EXPECT_EQ(EVEVALVARIABLE("y", &y), 0) << Error();
  EXPECT_EQ(y, 1999.0L);
  EVKILLSYMBOLTABLE();
  ASSERT_EQ(Parse({chain + "+1+1"}), 0);
  EXPECT_EQ(EVEVALVARIABLE("y", nullptr), 2) << "the analyser's walk stops at the same depth";
}

BOOL CALLBACK CancelAtOnce(LPVOID, int) { return TRUE; }

TEST_F(SheetTest, ATraceHookThatAnswersNonZeroCancels) {
  Put(0, {"1", "2"});
  ASSERT_EQ(Parse({"col(2) = col(1) * 2"}), 0);
  // EVEVALSYMBOL is used here on a table analysed explicitly beforehand; with a null name it
  // evaluates the assignments.
  ASSERT_EQ(EVANALYSETABLE(), 0);
  EVSETTRACEFUNC(&CancelAtOnce);
  EXPECT_NE(EVEVALSYMBOL(nullptr), 0);
  EXPECT_EQ(Error(), "3 33810");
  // The hook cancels at its first call, so not even the first row may have been written.
  EXPECT_TRUE(Column(1).empty());
}

void CallersHandler(int, int) {}

TEST_F(SheetTest, TheCaptureRestoresTheCallersHandlerAndControlWord) {
  _fpsignal(&CallersHandler);
  _control87(EM_ZERODIVIDE, MCW_EM);
  // The definition both divides by zero and overflows, so the evaluator meets floating-point
  // errors while the caller's settings are set aside.
  ASSERT_EQ(Parse({"x = 1/0 + 2^100000"}), 0);
  EXPECT_EQ(EVEVALVARIABLE("x", nullptr), 0);
  // Setting a null handler returns the one that was installed, so this line both checks it and
  // removes it.
  EXPECT_EQ(_fpsignal(nullptr), &CallersHandler);
  // A zero mask reads the control word without changing it.
  EXPECT_EQ(_control87(0, 0) & MCW_EM, unsigned(EM_ZERODIVIDE));
  // Puts the floating-point state back to its default, so the control word set above does not
  // reach later tests.
  _fpreset();
}

TEST_F(SheetTest, VariablesAreSetReadAndRequired) {
  EXPECT_EQ(EVSETVARIABLE("k", 2.5L), 0);
  ASSERT_EQ(Parse({"y = k * 2"}), 0);
  long double y = 0;
  EXPECT_EQ(EVEVALVARIABLE("y", &y), 0);
  EXPECT_EQ(y, 5.0L);
  EXPECT_EQ(EVSETVARIABLE("k", 4), 0);
  EXPECT_EQ(EVEVALVARIABLE("k", &y), 0);
  EXPECT_EQ(y, 4.0L);
  EXPECT_NE(EVEVALVARIABLE("nothing", nullptr), 0);
  EXPECT_EQ(Error(), "3 33799 nothing");
  EVKILLSYMBOLTABLE();
  ASSERT_EQ(Parse({"y = 1"}), 0);
  // The table holds only the variable y, which writes to no cell. Evaluating everything is then an
  // error, just like asking for a symbol that does not exist.
  EXPECT_NE(EVEVALSYMBOL(nullptr), 0);
  EXPECT_EQ(Error(), "3 33822") << "no assignment at all";
  EXPECT_NE(EVEVALSYMBOL("z"), 0);
  EXPECT_EQ(Error(), "3 33795 z");
}

}  // namespace
