// The numeric, statistical, generating and table built-ins over scalars,
// columns and blocks of the fixture's worksheet.
#include "sheet_fixture.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using namespace formiq;

// A definition assigns to x, and values is the text expected for x: its cells separated by spaces,
// with "--" for a missing value. An empty cell adds nothing after its space, which is why some
// expectations end in a blank. For a failing definition the text is the error instead, as
// category, code and name.
struct Case {
  const char* definition;
  const char* values;
};

class Functions : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // The generator keeps its seed and toggle from one call to the next, so without the reset the
    // numbers drawn would depend on which tests ran before.
    formiq::testing::ResetGenerator();
  }
  void Check(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(Evaluated(c.definition), c.values) << c.definition;
  }
  // The first value of x as a number, all 64 bits of its fraction.
  long double Number(const char* definition) {
    EVKILLSYMBOLTABLE();
    EVFLAGERROR(0, 0, nullptr);
    // A failed parse or evaluation gives NaN, which fails both an equality check and Near, so an
    // error cannot pass for a result.
    if (Parse({definition}) != 0 || EVEVALVARIABLE("x", nullptr) != 0) return NAN;
    EVNode* x = Symbol("x")->definition;
    EVResetRange(x);
    return CellNumber(*EVGetNextValue(x, 0));
  }
  // Collects the values of x from its range. After an error the vector is empty, which is why
  // callers check the size before they index into it.
  std::vector<long double> Numbers(const char* definition) {
    std::vector<long double> out;
    EVKILLSYMBOLTABLE();
    if (Parse({definition}) != 0 || EVEVALVARIABLE("x", nullptr) != 0) return out;
    EVNode* x = Symbol("x")->definition;
    EVResetRange(x);
    // The value is read before the range is asked for more, so this expects a result with at least
    // one value.
    do out.push_back(CellNumber(*EVGetNextValue(x, 0)));
    while (EVRangeHasMore(x));
    return out;
  }
};

// Relative agreement to a few units in the 64-bit fraction's last place.
::testing::AssertionResult Near(long double got, long double want, int ulps = 4) {
  long double tolerance = std::fabs(want) * ulps * 0x1p-63L;
  if (std::fabs(got - want) <= tolerance) return ::testing::AssertionSuccess();
  char text[128];
  snprintf(text, sizeof text, "%.21Lg, wanted %.21Lg", got, want);
  return ::testing::AssertionFailure() << text;
}

TEST_F(Functions, ElementWiseOverScalarsColumnsAndBlocksPassNonNumbersThrough) {
  EVSETTRIGUNITS(EVTRIG_RADIANS);
  Put(0, {"2", "abc", "-3", "--", ""});
  Put(1, {"4", "-1", "0"});
  // Texts, missing values and empty cells keep their places, while a number outside a function's
  // domain becomes "--". In sqrt(col(1)) the first "--" thus comes from -3 and the second was
  // already in the column. int rounds down, so -2.5 gives -3, and an overflow travels on as an
  // infinity: exp(1000000) is +inf and so is its logarithm.
  Check({
      {"x = abs(col(1))", "2 abc 3 -- "},
      {"x = abs(makeblock(2, 3, {1, -2, 3, -4, 5, -6}))", "1 2 3 4 5 6"},
      {"x = int(-2.5)", "-3"},
      {"x = int(col(1))", "2 abc -3 -- "},
      {"x = sqrt(col(2))", "2 -- 0"},
      {"x = sqrt(col(1))", "1.4142135624 abc -- -- "},
      {"x = exp(100000)", "+inf"},
      {"x = exp(col(1))", "7.3890560989 abc 0.0497870684 -- "},
      {"x = ln(0)", "-inf"},
      {"x = ln(exp(1000000))", "+inf"},
      {"x = log(1000)", "3"},
      {"x = log(col(2))", "0.6020599913 -- -inf"},
      {"x = acos(2)", "--"},
      {"x = asin(-1.5)", "--"},
      {"x = factorial(5.7)", "120"},
      {"x = factorial(-1)", "--"},
      {"x = factorial(200)", "+inf"},
      {"x = factorial(col(1))", "2 abc -- -- "},
      {"x = tanh(1e6)", "1"},
  });
}

TEST_F(Functions, AnglesFollowTheContextsUnits) {
  // Arguments are multiplied by the unit's factor and the results of inverse functions divided by
  // it: sin(30) is the sine of 30 × π / 180, and asin(1) gives π / 2 as 90.
  EVSETTRIGUNITS(EVTRIG_DEGREES);
  EXPECT_TRUE(Near(Number("x = sin(30)"), 0.5L, 2));
  EXPECT_TRUE(Near(Number("x = cos(60)"), 0.5L, 2));
  EXPECT_TRUE(Near(Number("x = tan(45)"), 1.0L, 2));
  EXPECT_TRUE(Near(Number("x = asin(1)"), 90.0L, 2));
  EXPECT_TRUE(Near(Number("x = sin(90)"), 1.0L, 2));
  EXPECT_TRUE(Near(Number("x = atan(1)"), 45.0L, 2));
  // The hyperbolic functions take the factor too.
  EXPECT_TRUE(Near(Number("x = sinh(180)"), sinhl(3.14159265358979323846264338327950288L), 4));
  // A full circle has 400 grads, so 100 of them are a right angle.
  EVSETTRIGUNITS(EVTRIG_GRADS);
  EXPECT_TRUE(Near(Number("x = sin(100)"), 1.0L, 2));
  EXPECT_TRUE(Near(Number("x = acos(0)"), 100.0L, 2));
  EVSETTRIGUNITS(EVTRIG_RADIANS);
  EXPECT_TRUE(Near(Number("x = acos(-1)"), 3.14159265358979323846264338327950288L, 2));
}

TEST_F(Functions, DomainErrorsOfTheMathLibraryGiveMissingValuesAndAFloatingPointCode) {
  struct FpCase {
    const char* definition;
    const char* value;
    WORD code;
  } cases[] = {
      {"x = sqrt(-4)", "--", 1},
      {"x = ln(-1)", "--", 1},
      {"x = log(-1)", "--", 1},
      {"x = 2 ^ 0.5", "1.4142135624", 0},
      {"x = (-8) ^ 0.5", "--", 1},
      // An overflow is left in the status word, which the capture reads.
      {"x = 2 ^ 100000", "+inf", EVFPE_RANGEOVERFLOW},
      {"x = 2 ^ -100000", "0", EVFPE_UNDERFLOW},
      {"x = 0 ^ -1", "+inf", EVFPE_SINGULARITY},
      // A window with nothing present divides 0 by 0.
      {"x = runavg({\"a\", \"b\"}, 3)", "-- --", 7},
  };
  for (const FpCase& c : cases) {
    // Cleared before each case, because a row that expects 0 would otherwise read the code left by
    // the row before it.
    EVSETFPERROR(0);
    EXPECT_EQ(Evaluated(c.definition), c.value) << c.definition;
    EXPECT_EQ(EVGETFPERROR(), c.code) << c.definition;
  }
}

TEST_F(Functions, ModChooseRoundAndPrec) {
  // mod takes the sign of the divisor: -7 - 3 × floor(-7 / 3) = -7 + 9 = 2, and 7 with -3 gives 7
  // - 9 = -2. A zero divisor gives an infinity with the dividend's sign. round sends halves
  // upward, so 1.25 becomes 1.3 but -2.5 becomes -2, and negative places round to hundreds and the
  // like. prec counts significant digits instead, so 0.0012345 to two of them is 0.0012. choose
  // cuts off fractions, and gives "--" when k exceeds n.
  Check({
      {"x = mod(7, 3)", "1"},
      {"x = mod(-7, 3)", "2"},
      {"x = mod(7, -3)", "-2"},
      {"x = mod(5, 0)", "+inf"},
      {"x = mod(-5, 0)", "-inf"},
      {"x = mod(0, 0)", "--"},
      {"x = mod(exp(100000), 3)", "+inf"},
      {"x = mod(\"a\", 3)", "a"},
      {"x = mod({7, 8, 9}, 4)", "3 0 1"},
      {"x = mod(makeblock(2, 2, {5, 6, 7, 8}), 3)", "2 0 1 2"},
      {"x = choose(5, 2)", "10"},
      {"x = choose(2, 5)", "--"},
      {"x = choose(-1, 0)", "--"},
      {"x = choose(5.9, 0)", "1"},
      {"x = choose(7, 7)", "1"},
      {"x = choose(30, 15)", "155117520"},
      {"x = choose(2000, 2)", "1999000"},
      {"x = choose(1e30, 5e29)", "+inf"},
      {"x = round(2.375, 2)", "2.38"},
      {"x = round(1234, -2)", "1200"},
      {"x = round(-2.5, 0)", "-2"},
      {"x = round(0, 3)", "0"},
      {"x = round(\"a\", 2)", "--"},
      {"x = round({1.25, 1.35}, {1, 0})", "1.3 1"},
      {"x = prec(123456, 3)", "123000"},
      {"x = prec(0.0012345, 2)", "0.0012"},
      {"x = prec(0, 2)", "0"},
      {"x = prec(\"a\", 2)", "--"},
      {"x = prec(5, \"a\")", "--"},
  });
  // Called directly so that whole numbers compare exactly and not through their displayed text.
  // 70000 × 69999 × 69998 / 6 = 57164216690000 needs arguments and a result beyond 16 bits.
  EXPECT_EQ(Choose(30, 15), 155117520.0L);
  EXPECT_EQ(Choose(2000, 2), 1999000.0L);
  EXPECT_EQ(Choose(70000, 3), 57164216690000.0L);
  EXPECT_EQ(Choose(65536, 65535), 65536.0L);
  EXPECT_EQ(Choose(1e30L, 1), 1e30L);
  // Near 1e30 neighbouring long doubles are 2^36 apart, so subtracting 1 changes nothing.
  EXPECT_EQ(Choose(1e30L, 1e30L - 1), 1.0L) << "k rounds to n";
  EXPECT_EQ(Factorial(20), 2432902008176640000.0L);
}

TEST_F(Functions, AvgAveragesRowByRowAndIfSelects) {
  Put(0, {"1", "-2", "3", "--"});
  Put(1, {"3", "4", "--", "1"});
  // One missing operand makes the whole row of avg missing: row 1 is (1 + 3) / 2 = 2, row 3 is
  // "--". With two arguments if drops the rows whose condition fails, so the result gets shorter;
  // with three it picks from one range or the other row by row. A missing condition counts as
  // false, which takes row 4 from the second column.
  Check({
      {"x = avg(col(1), col(2))", "2 1 -- --"},
      {"x = avg(1, 2, 6)", "3"},
      {"x = avg(makeblock(2, 2, {1, 2, 3, 4}), makeblock(2, 2, {3, 4, 5, 6}))", "2 3 4 5"},
      {"x = if(col(1) > 0, col(1))", "1 3"},
      {"x = if(col(1) > 0, col(1), col(2))", "1 4 3 1"},
      {"x = if(1, col(2))", "3 4 -- 1"},
      {"x = if(0, col(2))", ""},
      {"x = if(cell(1, 4), 1, 2)", "2"},
      {"x = if(1)", "3 33801 if"},
      {"x = if(1, 2, 3, 4)", "3 33801 if"},
  });
  // A single condition hands over the chosen range itself: a segment of
  // the worksheet, not a copy.
  Evaluated("x = if(1, col(2))");
  EXPECT_EQ(Symbol("x")->definition->valueKind, EVR_COLUMN);
}

TEST_F(Functions, ReductionsRunningValuesAndPaths) {
  Put(0, {"1", "abc", "", "4"});
  Put(1, {"0", "1", "1", "0"});
  Put(2, {"0", "0", "1", "1"});
  // Column 1 holds two numbers, a text and an empty cell, and the last two both count as missing.
  // sum shows "--" at a text but carries its total on to the next number. runavg repeats the end
  // values where the window sticks out: (1 + 1 + 2) / 3 = 1.333, and a window of 100 over three
  // values acts as one of 3. nth drops the sign and fraction of its step, so -2.7 steps by 2. area
  // gives 1 for the unit square in either direction, and dist adds its three sides without closing
  // the path.
  Check({
      {"x = count(col(1))", "2"},
      {"x = missing(col(1))", "2"},
      {"x = size(col(1))", "4"},
      {"x = size(makeblock(3, 5, 1))", "15"},
      {"x = mean({1, 2, cell(1, 2)})", "1.5"},
      {"x = max(col(1))", "4"},
      {"x = min(col(1))", "1"},
      {"x = max({\"a\", \"b\"})", "--"},
      {"x = total({\"a\"})", "--"},
      {"x = total(col(1))", "5"},
      {"x = stddev(7)", "0"},
      {"x = stderr(\"a\")", "--"},
      {"x = sum({1, 2, \"t\", 3})", "1 3 -- 6"},
      {"x = diff({5, 7, 10})", "5 2 3"},
      {"x = nth(data(1, 10), 3)", "1 4 7 10"},
      {"x = nth(data(1, 4), 0)", "1 2 3 4"},
      {"x = nth(data(1, 4), -2.7)", "1 3"},
      {"x = nth(data(1, 4), {1, 2})", "3 33807 nth: step"},
      {"x = runavg(data(1, 5), 3)", "1.3333333333 2 3 4 4.6666666667"},
      {"x = runavg(data(1, 3), 100)", "1.3333333333 2 2.6666666667"},
      {"x = runavg({\"a\", \"b\"}, 3)", "-- --"},
      {"x = runavg(data(1, 3), {1, 2})", "3 33807 runavg: window"},
      {"x = area(col(2), col(3))", "1"},
      {"x = area({0, 0, 1, 1}, {0, 1, 1, 0})", "1"},
      {"x = dist(col(2), col(3))", "3"},
      {"x = partdist(col(2), col(3))", "-- 1 2 3"},
      {"x = dist({\"a\"}, {1})", "--"},
  });
  // Running values read a block column by column into one column.
  Check({{"x = sum(makeblock(2, 2, {1, 2, 3, 4}))", "1 3 6 10"},
         {"x = runavg(makeblock(2, 2, {1, 2, 3, 4}), 3)", "1.3333333333 2 3 3.6666666667"}});
}

TEST_F(Functions, StatisticsAreExactWhereTheirInputsAllowIt) {
  // The mean is 5 and the squared deviations add up to 32, so the divisor is n - 1: sqrt(32 / 7) =
  // 2.138.
  EXPECT_TRUE(Near(Number("x = stddev({2, 4, 4, 4, 5, 5, 7, 9})"), 2.1380899352993950775L));
  EXPECT_TRUE(Near(Number("x = stderr({1, 2, 3})"), 0.57735026918962576451L));
  EXPECT_EQ(Number("x = mean(data(1, 10))"), 5.5L);
  EXPECT_TRUE(Near(Number("x = stddev(data(1, 10))"), 3.0276503540974916654L));
  // The deviations are -1, 0 and 1, so the result must be exactly sqrt(2 / 2), with nothing lost
  // to the large common offset.
  EXPECT_EQ(Number("x = stddev({1e9+1, 1e9+2, 1e9+3})"), 1.0L);
}

TEST_F(Functions, CountsOverAMillionValuesDoNotWrap) {
  // 16 × 62,500 values in the temporary worksheet, one in eight a text.
  const std::string b = "makeblock(16, 62500, {1, 2, 3, 4, 5, 6, 7, \"t\"})";
  // A 16-bit counter would show 1000000 as 16960. The numbers are 1 to 7 in equal shares, hence a
  // mean of 4. The strings behind the c_str() pointers are temporaries that live until the end of
  // the whole Check call.
  Check({{("x = count(" + b + ")").c_str(), "875000"},
         {("x = missing(" + b + ")").c_str(), "125000"},
         {("x = mean(" + b + ")").c_str(), "4"},
         {("x = size(" + b + ")").c_str(), "1000000"}});
}

TEST_F(Functions, DataBuildsSequencesUpToTheRowLimit) {
  // The direction comes from start and stop and only the size of the step is used, so data(1, 5,
  // -2) still climbs. The sequence ends at the last value that does not pass the stop: 0.9 for
  // steps of 0.3 up to 1. A step of 0 acts as 1. When start equals stop, the third argument is how
  // many copies to make, so 3 gives three and 0 gives none.
  Check({
      {"x = data(1, 5)", "1 2 3 4 5"},
      {"x = data(5, 1)", "5 4 3 2 1"},
      {"x = data(1, 5, -2)", "1 3 5"},
      {"x = data(0, 1, 0.3)", "0 0.3 0.6 0.9"},
      {"x = data(5, 5)", "5"},
      {"x = data(5, 5, 3)", "5 5 5"},
      {"x = data(0, 1, 0.4)", "0 0.4 0.8"},
      {"x = data(1, 2, 0)", "1 2"},
      {"x = data(5, 5, 0)", ""},
      {"x = data(1)", "3 33801 data"},
      {"x = data(1, 2, 3, 4)", "3 33801 data"},
      {"x = data({1, 2}, 3)", "3 33807 data: start value"},
      {"x = data(1, col(1))", "3 33807 data: stop value"},
  });
  EVKILLSYMBOLTABLE();
  ASSERT_EQ(Parse({"x = data(1, 100000)"}), 0);
  ASSERT_EQ(EVEVALVARIABLE("x", nullptr), 0) << Error();
  EXPECT_EQ(RangeSize(Symbol("x")->definition), State().rowLimit);
  // Huge counts and steps of any size stay within the limit.
  const std::string limit = std::to_string(State().rowLimit);
  EXPECT_EQ(Evaluated("x = size(data(0, 1, 1e-4000))"), limit);
  Check({{"x = data(0, 1e4000, 1e4000)", "0 1.0000000000e+4000"}});
}

TEST_F(Functions, RandomNumbersRepeatFromTheLoadStateAndFollowTheirSeeds) {
  std::vector<long double> first = Numbers("x = random(3)");
  std::vector<long double> second = Numbers("x = random(3)");
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(second.size(), 3u);
  for (long double v : first) EXPECT_TRUE(v > 0 && v < 1);
  for (long double v : second) EXPECT_TRUE(v > 0 && v < 1);
  EXPECT_NE(first, second) << "the second call continues from the seed the first left";
  EXPECT_NE(first[0], first[1]);
  formiq::testing::ResetGenerator();
  EXPECT_EQ(Numbers("x = random(3)"), first) << "the same after a new load";

  // The same seed draws the same numbers; the toggle, left set after an
  // odd count, mirrors alternate values.
  formiq::testing::ResetGenerator();
  // Each draw flips the toggle, so three draws leave it set and the second run mirrors exactly the
  // values the first did not. Each pair therefore adds up to 1.
  std::vector<long double> a = Numbers("x = random(3, 0.5)");
  std::vector<long double> b = Numbers("x = random(3, 0.5)");
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0], 1 - a[0]);
  EXPECT_EQ(b[1], 1 - a[1]);
  EXPECT_EQ(b[2], 1 - a[2]);
  // Seeds outside the range 0 to 1 are brought into it, and these two land on the sequence of 0.5.
  // The reset is needed so that the toggle starts from the same side as it did for a.
  for (const char* seed : {"x = random(3, 2)", "x = random(3, -0.5)"}) {
    formiq::testing::ResetGenerator();
    EXPECT_EQ(Numbers(seed), a) << seed;
  }
  formiq::testing::ResetGenerator();
  std::vector<long double> scaled = Numbers("x = random(3, 0.5, 10, 20)");
  // The limits 10 and 20 stretch a value v to v × (20 - 10) + 10. The allowance is wider here
  // because the expected value is itself rounded.
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Near(scaled[i], a[i] * 10 + 10, 8));
  EXPECT_EQ(Evaluated("x = size(random(1e30))"), std::to_string(State().rowLimit));
  // rand and rnd are other names for random, and their errors carry the name random.
  Check({{"x = random(1, 2, 3, 4, 5)", "3 33801 random"},
         {"x = rand({1, 2})", "3 33807 random: count"},
         {"x = rnd(1, {1, 2})", "3 33807 random: seed"},
         {"x = random(0)", ""},
         {"x = gaussian(1, 2, 3, 4, 5)", "3 33801 gaussian"},
         {"x = gaussian(1, 0.5, 0, {1, 2})", "3 33807 gaussian: deviation"}});
}

TEST_F(Functions, GaussianNumbersAreRoughlyStandardNormal) {
  std::vector<long double> v = Numbers("x = gaussian(1000)");
  ASSERT_EQ(v.size(), 1000u);
  long double s = 0, q = 0;
  for (long double x : v) {
    EXPECT_TRUE(x > -6 && x < 6);
    s += x;
    q += x * x;
  }
  long double mean = s / 1000, sd = std::sqrt(q / 1000 - mean * mean);
  // The mean of 1000 standard normal values strays by about 1 / sqrt(1000) = 0.032, so 0.15 leaves
  // nearly five times that. The reset in SetUp makes the sample the same on each run.
  EXPECT_LT(std::fabs(mean), 0.15L);
  EXPECT_NEAR(static_cast<double>(sd), 1.0, 0.15);
  std::vector<long double> shifted = Numbers("x = gaussian(3, 0.25, 100, 0.001)");
  // 0.006 is six deviations of 0.001, the same bound as the one of 6 above.
  for (long double x : shifted) EXPECT_NEAR(static_cast<double>(x), 100.0, 0.006);
}

TEST_F(Functions, TheGeneratorStepsIn32BitsWithItsThreeConstants) {
  // a = 0.5 × 566927 = 283463; (283463 × 3612 + 5701) mod 566927 = 454.
  EXPECT_EQ(EVRandomStep(0.5L), (((283463LL * 3612 + 5701) % 566927) + 0.5L) / 566927.0L);
  // With seed 0 only the added constant remains, and the half added to the remainder keeps the
  // result away from 0.
  EXPECT_EQ(EVRandomStep(0), 5701.5L / 566927.0L);
  // Seeds too large for an integer and NaN must still give a usable fraction. The lower bound is
  // -1 and not 0 because a negative seed can leave a negative remainder.
  for (long double x : {1e30L, -1e30L, static_cast<long double>(NAN), -0.7L}) {
    long double r = EVRandomStep(x);
    EXPECT_TRUE(r > -1 && r < 1) << static_cast<double>(x);
  }
}

TEST_F(Functions, LookupAndHistograms) {
  Put(0, {"1", "2", "2", "5", "6", "--", "9"});
  // lookup gives the position, counted from 1, of the first entry that is not below the value: 2.5
  // in 1 to 5 gives 3. Past the last entry it gives "--", or the last result when a result range
  // is supplied. A missing value is not above any entry and stops at position 1. histogram buckets
  // include their upper edge, so 1 to 10 in three buckets of width 3 splits 4, 3, 3. A list of
  // edges adds one more count for what lies above them, and missing data is not counted.
  Check({
      {"x = lookup(2.5, data(1, 5))", "3"},
      {"x = lookup(9, data(1, 5))", "--"},
      {"x = lookup(9, data(1, 5), data(10, 50, 10))", "50"},
      {"x = lookup(cell(1, 6), data(1, 5))", "1"},
      {"x = lookup({0, 3, 7}, {4, 2, 6})", "1 1 --"},
      {"x = lookup(3, {1, 2})", "--"},
      {"x = lookup(3, {1, 2}, {1})", "3 33844 lookup"},
      {"x = lookup(1)", "3 33801 lookup"},
      {"x = histogram(data(1, 10), 3)", "4 3 3"},
      {"x = histogram(col(1), {2, 5})", "3 1 2"},
      {"x = histogram(col(1), 1)", "6"},
      {"x = histogram({\"a\"}, 3)", "0 0 0"},
      {"x = histogram(col(1), 0)", "3 33797 histogram"},
      {"x = histogram(col(1), 2.5)", "3 33797 histogram"},
      {"x = histogram(col(1), {5, 2, cell(1, 6)})", "4 0 2 0"},
  });
  const std::string limit = std::to_string(State().rowLimit);
  // A bucket count equal to the row limit is refused, and one less is the largest accepted.
  EXPECT_EQ(Evaluated(("x = histogram(col(1), " + limit + ")").c_str()), "3 33797 histogram");
  EXPECT_EQ(Evaluated(("x = size(histogram(col(1), " + limit + " - 1))").c_str()),
            std::to_string(State().rowLimit - 1));
}

// The walks the fast searches stand for, value by value over the table.
int WalkLookup(const std::vector<long double>& table, long double x) {
  for (size_t p = 0; p < table.size(); ++p)
    if (!(x > table[p])) return static_cast<int>(p + 1);
  return 0;
}

TEST_F(Functions, FastSearchesLandWhereTheWalksDo) {
  // The fixed seed gives the same tables on each run. They are unsorted, repeat values and hold
  // missing entries where the digit is 9, so a search that relied on sorted input would land
  // elsewhere.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> digit(0, 9);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> table, values;
    std::vector<long double> numbers, xs;
    for (int i = 0; i < 12; ++i) {
      int d = digit(random);
      table.push_back(d == 9 ? "--" : std::to_string(d));
      numbers.push_back(d == 9 ? static_cast<long double>(NAN) : d);
    }
    for (int i = 0; i < 15; ++i) {
      int d = digit(random);
      values.push_back(d == 9 ? "--" : std::to_string(d));
      xs.push_back(d == 9 ? static_cast<long double>(NAN) : d - 0.5L);
    }
    Put(0, table);
    Put(1, values);
    std::string want, wantCounts;
    // One count for each of the 12 edges and one for values beyond the last.
    std::vector<int> counts(13);
    for (long double x : xs) {
      // The column holds whole numbers; the half is taken off below.
      long double v = x != x ? x : x + 0.5L;
      int p = WalkLookup(numbers, v);
      want += (want.empty() ? "" : " ") + (p ? std::to_string(p) : std::string("--"));
      // A missing value still has a lookup position but belongs to no bucket.
      if (v != v) continue;
      size_t i = 0;
      while (i < numbers.size() && numbers[i] < v) ++i;
      ++counts[i];
    }
    for (int c : counts) wantCounts += (wantCounts.empty() ? "" : " ") + std::to_string(c);
    EXPECT_EQ(Evaluated("x = lookup(col(2), col(1))"), want) << round;
    EXPECT_EQ(Evaluated("x = histogram(col(2), col(1))"), wantCounts) << round;
  }
}

TEST_F(Functions, InterpolationAndPolynomials) {
  // Values between two points are joined by a line: 3 lies halfway from 2 to 4 and gives 30;
  // outside the points the answer is "--". The x values may rise or fall but must not repeat or
  // turn back, and one point is not enough. Polynomial coefficients start with the constant, so 1
  // + 0 × 2 + 3 × 4 = 13, and a text among them counts as 0. Eleven coefficients are accepted and
  // twelve refused.
  Check({
      {"x = interpolate({1, 2, 4}, {10, 20, 40}, {1.5, 3, 5})", "15 30 --"},
      {"x = interpolate({1, 2, 4}, {10, 20, 40}, {4, 1, 2.5, 1.5})", "40 10 25 15"},
      {"x = interpolate({4, 2, 1}, {40, 20, 10}, {3, 1, 0})", "30 10 --"},
      {"x = interpolate({1, 1, 2}, {1, 2, 3}, 1)", "3 33797 interpolate"},
      {"x = interpolate({1, 3, 2}, {1, 2, 3}, 1)", "3 33797 interpolate"},
      {"x = interpolate(1, 1, 1)", "3 33797 interpolate"},
      {"x = interpolate({1, 2}, {1, 2, 3}, 1)", "3 33797 interpolate"},
      {"x = polynomial(2, 1, 0, 3)", "13"},
      {"x = polynomial(2, {1, 0, 3})", "13"},
      {"x = polynomial({0, 1, \"a\"}, {1, \"b\", 2})", "1 3 --"},
      {"x = polynomial(2)", "3 33801 polynomial"},
      {"x = polynomial(2, {1, 2}, 3)", "3 33801 polynomial"},
      {"x = polynomial(2, 1, {1, 2})", "3 33807 polynomial: coefficient"},
      {"x = polynomial(2, data(1, 12))", "3 33797 polynomial"},
      {"x = polynomial(2, data(1, 11))", "20481"},
  });
}

TEST_F(Functions, SortOrdersColumnsBlocksAndRowsByAKey) {
  Put(0, {"3", "1", "2", "abc", "0"});
  Put(1, {"30", "10", "20", "5", "0"});
  Put(2, {"c", "a", "b", "d", "e"});
  Put(3, {"2", "1", "3", "5", "4"});
  const std::vector<std::string> column = Column(0);
  // Texts come before numbers, as the worksheet library orders them.
  EXPECT_EQ(Evaluated("x = sort(col(1))"), "abc 0 1 2 3");
  EXPECT_EQ(Column(0), column) << "the worksheet keeps its order";
  // A key column reorders whole rows. The keys 30, 10, 20, 5, 0 put the rows in the order 5, 4, 2,
  // 3, 1, so the third column reads e d a b c. A key whose length differs from the block's rows is
  // an error.
  Check({
      {"x = sort(7)", "7"},
      {"x = sort(block(1, 1, 2, 3))", "1 2 3 10 20 30"},
      {"x = sort(block(1, 1, 3, 5), col(2))", "0 abc 1 2 3 0 5 10 20 30 e d a b c"},
      {"x = sort(block(1, 1, 3, 5), col(4))", "1 3 2 0 abc 10 30 20 0 5 a c b e d"},
      {"x = sort(block(1, 1, 3, 5), 1)", "3 33812 sort"},
      {"x = sort(1, 2, 3)", "3 33801 sort"},
  });
  formiq::SwapRegion region;
  EXPECT_EQ(GetSwapRegion(&region), 0);
  // Rows count from 0 here, so 4 is the last of the five rows.
  EXPECT_EQ(region.endRow, 4);
}

// The trace callback is a plain function without a parameter for the test's own data, so the range
// to watch and the count are kept in globals and set before each use.
EVNode* g_stopAt = nullptr;
int g_seen = 0;
// Stops the run at the second value written into one range.
BOOL CALLBACK StopAtTheSecondValue(LPVOID range, int depth) {
  // The count comes last in the chain, so calls for other ranges or at other depths do not advance
  // it.
  return depth == 0 && range == g_stopAt && ++g_seen == 2;
}

TEST_F(Functions, APolynomialWhoseResultCannotBeStoredFails) {
  EVKILLSYMBOLTABLE();
  ASSERT_EQ(Parse({"x = polynomial({1, 2, 3}, 1, 1)"}), 0);
  g_stopAt = Symbol("x")->definition->args;
  g_seen = 0;
  EVSETTRACEFUNC(&StopAtTheSecondValue);
  EVSETTRACEFREQ(1);
  EXPECT_EQ(EVEVALVARIABLE("x", nullptr), EVERR_USERCANCEL);
  EVSETTRACEFUNC(nullptr);
  // A third write to the range would have raised the count to 3, so 2 shows that the evaluation
  // ended at the refused value.
  EXPECT_EQ(g_seen, 2);
}

}  // namespace
