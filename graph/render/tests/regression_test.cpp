/*
 * Exercises a polynomial least-squares accumulator: points go in one at a time, a solve yields
 * coefficients, a condition estimate, variance terms and a band factor, and R squared is then
 * computed from the solved coefficients. The fit tests build data with Quartet or Polynomial, load
 * it with Fill and compare against reference values kept as decimal text. Outputs starts every
 * result at a sentinel, so a test can tell an untouched output from a written one. The remaining
 * tests cover the state order, option bits, merging, value ids and failing allocations.
 */
#include <gp_regression.h>
#include <qz_real.h>
#include <w16/testing.h>
#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "test_types.h"

namespace {

using w16::testing::FaultHeap;
using w16::testing::MemoryFaults;

long double Ld(const QZREAL& r) { return QZRealToLongDouble(r); }
// Parses references from text because a plain double literal would drop digits that the 1e-15
// relative tolerances rely on.
long double S(const char* text) { return std::strtold(text, nullptr); }

// A recognisable pattern that no output of the engine can take.
QZREAL Sentinel() {
  QZREAL r;
  for (int i = 0; i < 10; ++i) r.bytes[i] = static_cast<BYTE>(0xA0 + i);
  return r;
}
// Compares raw bytes, not numbers, so the check does not depend on how the pattern would behave as
// a floating-point value.
bool IsSentinel(const QZREAL& r) {
  QZREAL s = Sentinel();
  return std::memcmp(r.bytes, s.bytes, sizeof s.bytes) == 0;
}

// The tolerance is relative, except for a wanted value of 0, where rel serves as an absolute
// limit. A rel of 0 therefore demands an exact match. A NaN result fails, since no comparison with
// it holds.
void ExpectNear(long double got, long double want, long double rel, const std::string& what) {
  long double tol = want == 0 ? rel : std::fabs(want) * rel;
  EXPECT_LE(std::fabs(got - want), tol)
      << what << ": got " << static_cast<double>(got) << ", want " << static_cast<double>(want);
}

// Parallel lists: x[i] belongs to y[i]. Fill loops over the length of x and indexes y with it, so
// y must be at least as long.
struct Points {
  std::vector<long double> x, y;
};

const long double kQuartetX[] = {10, 8, 13, 9, 11, 14, 6, 4, 12, 7, 5};

// The set number counts from 1. Each row of kY is matched by position with the x values, so
// reordering one without the other changes the fit.
Points Quartet(int set) {
  static const char* const kY[4][11] = {
      {"8.04", "6.95", "7.58", "8.81", "8.33", "9.96", "7.24", "4.26", "10.84", "4.82", "5.68"},
      {"9.14", "8.14", "8.74", "8.77", "9.26", "8.10", "6.13", "3.10", "9.13", "7.26", "4.74"},
      {"7.46", "6.77", "12.74", "7.11", "7.81", "8.84", "6.08", "5.39", "8.15", "6.42", "5.73"},
      {"6.58", "5.76", "7.71", "8.84", "8.47", "7.04", "5.25", "12.50", "5.56", "7.91", "6.89"}};
  Points p;
  for (int i = 0; i < 11; ++i) {
    // The data as a worksheet holds them: the doubles typed in, widened.
    p.y.push_back(static_cast<long double>(std::strtod(kY[set - 1][i], nullptr)));
    // Sets 1 to 3 share kQuartetX. Set 4 has x = 8 everywhere except index 7, where x = 19 pairs
    // with 12.50; that single point determines the slope.
    p.x.push_back(set == 4 ? (i == 7 ? 19 : 8) : kQuartetX[i]);
  }
  return p;
}

// Coefficients run from the constant upwards, with power holding x to the current exponent. For
// {0, 2, 3} at x = 2 the sum is 0 + 2·2 + 3·4 = 16. An empty list gives y = 0 throughout.
Points Polynomial(int count, long double (*xOf)(int), const std::vector<long double>& coef) {
  Points p;
  for (int i = 0; i < count; ++i) {
    long double x = xOf(i), y = 0, power = 1;
    for (long double c : coef) {
      y += c * power;
      power *= x;
    }
    p.x.push_back(x);
    p.y.push_back(y);
  }
  return p;
}

// An ASSERT that fails here leaves only this helper; the calling test carries on with a partly
// filled accumulator, so the first reported failure is the one to read.
void Fill(RegrAccumulator& acc, const Points& p, WORD order, WORD options = 0) {
  ASSERT_EQ(RegrInit(&acc, order), 0);
  ASSERT_EQ(RegrSetOptions(&acc, options, -1), 0);
  for (size_t i = 0; i < p.x.size(); ++i) ASSERT_EQ(RegrAddPoint(&acc, p.x[i], p.y[i]), 0);
}

// Sized for order 10 plus a guard: 11 coefficients leave coef[11] untouched, and the check at 2 ·
// order + 2 lands on variance[22], the last entry.
struct Outputs {
  QZREAL coef[12], condition, variance[23], band, r2;
  Outputs() {
    for (auto& c : coef) c = Sentinel();
    for (auto& c : variance) c = Sentinel();
    condition = band = r2 = Sentinel();
  }
};

// One fit with its expected results. The coefficient, variance and band tolerances are relative,
// as ExpectNear applies them. An empty variance list skips those checks.
struct FitCase {
  const char* name;
  Points data;
  WORD order, options;
  std::vector<const char*> coef;
  long double coefTol;
  const char* r2;
  long double r2Tol;  // absolute
  std::vector<const char*> variance;
  long double varianceTol;
  const char* band;  // nullptr: checked by the bound below
  long double bandTol;
  long double bandBound;  // when band is null and the bound positive: 0 <= band <= bound
  const char* inverseKappa;  // exact 1 / condition number, nullptr: not checked
};

const std::vector<const char*> kSet1Variance = {"0.82727272727272727273",
                                                "-0.16363636363636363636",
                                                "0.0090909090909090909091"};

long double Unit(int i) { return i; }
// Maps 0..20 onto -1..1, so the sums of powers for order 10 stay at or below 21. With Unit the
// same sums would reach beyond 20 to the 20th.
long double Centred(int i) { return (i - 10) / 10.0L; }
long double Milli(int i) { return i / 1000.0L; }
long double OneToFive(int i) { return i + 1; }

std::vector<FitCase> Cases() {
  std::vector<FitCase> c;
  // The braces hold the x list and then the y list, so the points are (0, 1) and (2, 5): slope 4/2
  // = 2, intercept 1. The normal matrix {2, 2; 2, 4} has 1-norm 6 and its inverse 1.5, giving 1/9
  // as the inverse condition number.
  c.push_back({"two points", Points{{0, 2}, {1, 5}}, 1, 0, {"1", "2"}, 0, "1", 0,
               {"1", "-1", "0.5"}, 1e-18L, "0", 0, 0, "0.111111111111"});
  c.push_back({"set 1", Quartet(1), 1, 0, {"3.0000909090909090909", "0.50009090909090909091"},
               1e-15L, "0.6665424595087748976", 1e-15L, kSet1Variance, 1e-15L,
               "2.8516761359438954276", 1e-13L, 0, "0.001"});
  // Order 2 has five variance terms, powers 0 to 4, since the terms come from products of two
  // powers up to the order: 2 · order + 1 in general.
  c.push_back({"set 2", Quartet(2), 2, 0,
               {"-5.9957342657342657343", "2.7808391608391608392", "-0.12671328671328671329"},
               1e-15L, "0.99999945785772207808", 1e-15L,
               {"6.7025641025641025641", "-3.1426573426573426573", "0.55221445221445221445",
                "-0.041958041958041958042", "0.0011655011655011655012"},
               1e-11L, "0.0039548831904361760203", 1e-9L, 0, "8.57330056574e-7"});
  c.push_back({"set 3", Quartet(3), 1, 0, {"3.0024545454545454545", "0.49972727272727272727"},
               1e-15L, "0.66632404106655917398", 1e-15L, kSet1Variance, 1e-15L,
               "2.8510028337807224474", 1e-13L, 0, "0.001"});
  c.push_back({"set 4", Quartet(4), 1, 0, {"3.0017272727272727273", "0.49990909090909090909"},
               1e-15L, "0.66670725689846533206", 1e-15L, kSet1Variance, 1e-15L,
               "2.8495826131554508675", 1e-13L, 0, "0.001"});
  // Without a constant, b0 and the first two variance terms are reported as 0, and the last is
  // 1/1001, the inverse of the sum of x squared. R squared is still measured against the mean of
  // y, which is why it falls to 0.403.
  c.push_back({"set 1 without constant", Quartet(1), 1, REGR_OPT_NO_CONSTANT,
               {"0", "0.7968031968031968032"}, 1e-15L, "0.40293521728329159878", 1e-15L,
               {"0", "0", "0.000999000999000999001"}, 1e-15L, "3.5511953087806575983", 1e-13L, 0,
               "1"});
  c.push_back({"set 1 order 0", Quartet(1), 0, 0, {"7.5009090909090909091"}, 1e-15L, "0", 1e-15L,
               {"0.090909090909090909091"}, 1e-15L, "4.5958286752670059492", 1e-13L, 0, nullptr});
  // The normal matrix is nearly singular here, with an inverse condition number near 2e-14, so the
  // coefficients are allowed a far looser tolerance. The residual is pure rounding, so the band is
  // only bounded.
  c.push_back({"quintic", Polynomial(21, Unit, {1, 1, 1, 1, 1, 1}), 5, 0,
               {"1", "1", "1", "1", "1", "1"}, 1e-8L, "1", 1e-15L, {}, 0, nullptr, 0, 1e-2L,
               "1.91333924649e-14"});
  // The coefficients as typed-in doubles: the residual sum of this exact fit
  // rounds below zero.
  c.push_back({"scaled quintic",
               Polynomial(21, Unit, {1, static_cast<long double>(0.1), static_cast<long double>(0.01),
                                     static_cast<long double>(0.001), static_cast<long double>(0.0001),
                                     static_cast<long double>(0.00001)}),
               5, 0,
               {"1", "0.1", "0.01", "0.001", "0.0001", "0.00001"}, 1e-11L, "1", 1e-15L, {}, 0,
               nullptr, 0, 1e-6L, nullptr});
  c.push_back({"quadratic without constant", Polynomial(5, OneToFive, {0, 2, 3}), 2,
               REGR_OPT_NO_CONSTANT, {"0", "2", "3"}, 1e-15L, "1", 1e-15L, {}, 0, "0", 1e-12L, 0,
               "0.00222127791084"});
  // Order 10 is the highest that RegrInit takes. With neither a band reference nor a positive
  // bound, the band is not checked at all.
  c.push_back({"order 10", Polynomial(21, Centred, std::vector<long double>(11, 1)), 10, 0,
               std::vector<const char*>(11, "1"), 1e-11L, "1", 1e-15L, {}, 0, nullptr, 0, 0,
               nullptr});
  c.push_back({"cubic on 65,535 points", Polynomial(65535, Milli, {2, -3, 0.5L, -0.01L}), 3, 0,
               {"2", "-3", "0.5", "-0.01"}, 1e-10L, "1", 1e-15L, {}, 0, nullptr, 0, 0, nullptr});
  return c;
}

class Regression : public w16::testing::KernelTest {};

TEST_F(Regression, FitsAgreeWithExactReferences) {
  for (const FitCase& fit : Cases()) {
    SCOPED_TRACE(fit.name);
    RegrAccumulator acc;
    Fill(acc, fit.data, fit.order, fit.options);
    Outputs out;
    ASSERT_EQ(RegrSolve(&acc, out.coef, &out.condition, out.variance, &out.band), 0);
    EXPECT_EQ(acc.state, REGR_STATE_SOLVED);
    for (size_t m = 0; m < fit.coef.size(); ++m)
      ExpectNear(Ld(out.coef[m]), S(fit.coef[m]), fit.coefTol, "b" + std::to_string(m));
    // The sentinel must survive just past the last coefficient: callers may pass an array of
    // exactly order + 1 entries.
    EXPECT_TRUE(IsSentinel(out.coef[fit.order + 1])) << "no coefficient past the order";
    ASSERT_EQ(RegrRSquared(&acc, out.coef, &out.r2), 0);
    EXPECT_LE(std::fabs(Ld(out.r2) - S(fit.r2)), fit.r2Tol + 1e-15L) << "R squared";
    for (size_t m = 0; m < fit.variance.size(); ++m)
      ExpectNear(Ld(out.variance[m]), S(fit.variance[m]), fit.varianceTol,
                 "q" + std::to_string(m));
    // For order 1 the terms are 0 to 2 and the index checked is 4; index 3 is not asserted either
    // way.
    EXPECT_TRUE(IsSentinel(out.variance[2 * fit.order + 2])) << "no term past the room";
    long double band = Ld(out.band);
    if (fit.band) {
      ExpectNear(band, S(fit.band), fit.bandTol, "band factor");
    } else if (fit.bandBound > 0) {
      EXPECT_TRUE(std::isfinite(band));
      EXPECT_GE(band, 0);
      EXPECT_LE(band, fit.bandBound);
    }
    // The engine returns an estimate of 1/kappa, so it is held to a range rather than a value. The
    // small slack below allows for references given to about twelve digits.
    if (fit.inverseKappa) {
      long double rcond = Ld(out.condition), inv = S(fit.inverseKappa);
      EXPECT_GE(rcond, inv * (1 - 1e-11L)) << "estimate above 1/kappa";
      EXPECT_LE(rcond, 10 * inv) << "estimate within ten times 1/kappa";
    }
  }
}

TEST_F(Regression, BandsAtNinetyNinePercent) {
  RegrAccumulator acc;
  Fill(acc, Quartet(1), 1, REGR_OPT_BANDS_99);
  Outputs out;
  ASSERT_EQ(RegrSolve(&acc, out.coef, nullptr, out.variance, &out.band), 0);
  ExpectNear(Ld(out.band), S("4.1496623054031271207"), 1e-13L, "99 % band factor");
}

// One point more than parameters leaves the t quantile no degree of freedom:
// no band can be given rather than an infinite or undefined one.
TEST_F(Regression, OnePointMoreThanParametersHasNoBandFactor) {
  // Three points less two parameters less one leaves 0 degrees of freedom. An exact fit with as
  // many points as parameters is a different case: "two points" above expects a band of 0, not a
  // missing one. The coefficients are still solved here.
  RegrAccumulator acc;
  Fill(acc, Points{{0, 1, 2}, {1, 3, 4}}, 1);
  Outputs out;
  ASSERT_EQ(RegrSolve(&acc, out.coef, nullptr, out.variance, &out.band), 0);
  EXPECT_TRUE(QZIsRealMissing(out.band));
  ExpectNear(Ld(out.coef[1]), 1.5L, 1e-18L, "b1");
}

// The band is computed only when both coefficients and variance terms are requested; otherwise it
// is left unwritten and the call still returns 0. The repeated calls also show that a solved
// accumulator can be solved again from the same sums.
TEST_F(Regression, EachOutputMayBeLeftOutAndTheBandNeedsTheOthers) {
  RegrAccumulator acc;
  Fill(acc, Quartet(1), 1);
  Outputs out;
  ASSERT_EQ(RegrSolve(&acc, nullptr, nullptr, nullptr, &out.band), 0);
  EXPECT_TRUE(IsSentinel(out.band));
  ASSERT_EQ(RegrSolve(&acc, out.coef, nullptr, nullptr, &out.band), 0);
  EXPECT_TRUE(IsSentinel(out.band));
  ExpectNear(Ld(out.coef[1]), S("0.50009090909090909091"), 1e-15L, "b1 solved again");
  ASSERT_EQ(RegrSolve(&acc, nullptr, &out.condition, nullptr, nullptr), 0);
  EXPECT_GT(Ld(out.condition), 0);
}

// A singular system is not an error: the solve returns 0 and moves to SOLVED. Unchanged outputs
// are the only sign, so a caller must preset them to notice.
TEST_F(Regression, SingularSystemsWriteNothing) {
  struct Singular {
    const char* name;
    Points data;
    WORD order, options;
  } cases[] = {
      {"all x = 3", Polynomial(11, [](int) { return 3.0L; }, {}), 1, 0},
      // 0.1 is no binary fraction: rounding leaves a tiny pivot.
      {"all x = 0.1", Points{}, 2, 0},
      {"order 0 without constant", Quartet(1), 0, REGR_OPT_NO_CONSTANT},
  };
  // Polynomial with no coefficients gave y = 0; varying y makes sure that only the equal x values
  // cause the singularity.
  for (int i = 0; i < 11; ++i) cases[0].data.y[i] = i;
  for (int i = 0; i < 65535; ++i) {
    cases[1].data.x.push_back(static_cast<long double>(0.1));
    cases[1].data.y.push_back(i % 7);
  }
  for (const Singular& c : cases) {
    SCOPED_TRACE(c.name);
    RegrAccumulator acc;
    Fill(acc, c.data, c.order, c.options);
    Outputs out;
    EXPECT_EQ(RegrSolve(&acc, out.coef, &out.condition, out.variance, &out.band), 0);
    EXPECT_EQ(acc.state, REGR_STATE_SOLVED);
    for (const QZREAL& r : out.coef) EXPECT_TRUE(IsSentinel(r));
    for (const QZREAL& r : out.variance) EXPECT_TRUE(IsSentinel(r));
    EXPECT_TRUE(IsSentinel(out.condition));
    EXPECT_TRUE(IsSentinel(out.band));
  }
}

// The fit itself succeeds on constant y. Only R squared has no meaning, as it divides by the total
// sum of squares, so it reports REGR_E_NODATA and writes a missing value.
TEST_F(Regression, RSquaredOfConstantYIsMissing) {
  // Six times 0.1 and eleven times 1.1 round the total sum of squares just
  // below zero; 4 leaves it exactly zero.
  struct {
    double y;
    int count;
  } const cases[] = {{0.1, 6}, {1.1, 11}, {4, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    long double y = static_cast<long double>(c.y);
    Points p;
    for (int i = 0; i < c.count; ++i) {
      p.x.push_back(i);
      p.y.push_back(y);
    }
    RegrAccumulator acc;
    Fill(acc, p, 1);
    Outputs out;
    ASSERT_EQ(RegrSolve(&acc, out.coef, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(RegrRSquared(&acc, out.coef, &out.r2), REGR_E_NODATA);
    EXPECT_TRUE(QZIsRealMissing(out.r2));
  }
}

// Walks EMPTY, ACCUMULATING, SOLVED. Solving an empty accumulator is a state error, while one
// point for two parameters is a data error, and after that solve no further point is accepted.
TEST_F(Regression, StateMachine) {
  RegrAccumulator acc;
  EXPECT_EQ(RegrInit(nullptr, 1), REGR_E_NULL);
  EXPECT_EQ(RegrInit(&acc, 11), REGR_E_ARGUMENT);
  ASSERT_EQ(RegrInit(&acc, 1), 0);
  EXPECT_EQ(acc.state, REGR_STATE_EMPTY);
  Outputs out;
  EXPECT_EQ(RegrSolve(&acc, out.coef, nullptr, nullptr, nullptr), REGR_E_STATE);
  ASSERT_EQ(RegrAddPoint(&acc, 1, 2), 0);
  EXPECT_EQ(acc.state, REGR_STATE_ACCUMULATING);
  // Too few points: the state still moves on before the data check.
  EXPECT_EQ(RegrSolve(&acc, out.coef, nullptr, nullptr, nullptr), REGR_E_NODATA);
  EXPECT_EQ(acc.state, REGR_STATE_SOLVED);
  EXPECT_TRUE(IsSentinel(out.coef[0]));
  EXPECT_EQ(RegrAddPoint(&acc, 3, 4), REGR_E_STATE);
  EXPECT_EQ(DWORD{acc.count}, 1u);
  EXPECT_EQ(RegrAddPoint(nullptr, 3, 4), REGR_E_NULL);
  EXPECT_EQ(RegrSolve(nullptr, nullptr, nullptr, nullptr, nullptr), REGR_E_NULL);
  acc.state = 7;
  EXPECT_EQ(RegrSolve(&acc, nullptr, nullptr, nullptr, nullptr), REGR_E_STATE);
  // An order beyond the sums, as a copied block may carry, is refused
  // before any sum is touched.
  ASSERT_EQ(RegrInit(&acc, 1), 0);
  acc.order = 40;
  // The copy carries the same order of 40, so the merge below cannot be refused for unequal
  // orders; it must be the range check that rejects it.
  RegrAccumulator before = acc;
  EXPECT_EQ(RegrAddPoint(&acc, 1, 1), REGR_E_ARGUMENT);
  EXPECT_EQ(RegrSolve(&acc, out.coef, nullptr, nullptr, nullptr), REGR_E_ARGUMENT);
  EXPECT_EQ(RegrMerge(&acc, &before), REGR_E_ARGUMENT);
  EXPECT_EQ(std::memcmp(&acc, &before, sizeof acc), 0);
}

// The third argument picks the action: 0 clears the given bits, 1 sets them, -1 stores 3 here in
// one call. The bits go 3, 2, 3, and the refused 2 leaves them at 3. RegrTestOptions returns the
// masked bits, and 0 for null rather than an error code.
TEST_F(Regression, Options) {
  RegrAccumulator acc;
  ASSERT_EQ(RegrInit(&acc, 2), 0);
  EXPECT_EQ(RegrSetOptions(&acc, 3, -1), 0);
  EXPECT_EQ(RegrTestOptions(&acc, 0xFFFF), 3);
  EXPECT_EQ(RegrSetOptions(&acc, 1, 0), 0);
  EXPECT_EQ(RegrTestOptions(&acc, 0xFFFF), 2);
  EXPECT_EQ(RegrSetOptions(&acc, 1, 1), 0);
  EXPECT_EQ(RegrTestOptions(&acc, 1), 1);
  EXPECT_EQ(RegrSetOptions(&acc, 1, 2), REGR_E_ARGUMENT);
  EXPECT_EQ(RegrTestOptions(&acc, 0xFFFF), 3);
  EXPECT_EQ(RegrSetOptions(nullptr, 1, 1), REGR_E_NULL);
  EXPECT_EQ(RegrTestOptions(nullptr, 1), 0);
}

TEST_F(Regression, MergeEqualsOneAccumulator) {
  Points all = Quartet(2);
  RegrAccumulator whole, a, b;
  Fill(whole, all, 2);
  ASSERT_EQ(RegrInit(&a, 2), 0);
  ASSERT_EQ(RegrInit(&b, 2), 0);
  for (size_t i = 0; i < all.x.size(); ++i)
    ASSERT_EQ(RegrAddPoint(i < 4 ? &a : &b, all.x[i], all.y[i]), 0);
  RegrAccumulator empty;
  ASSERT_EQ(RegrInit(&empty, 2), 0);
  RegrAccumulator target = empty;
  ASSERT_EQ(RegrMerge(&target, &a), 0);
  ASSERT_EQ(RegrMerge(&target, &b), 0);
  RegrAccumulator before = target;
  ASSERT_EQ(RegrMerge(&target, &empty), 0);
  EXPECT_EQ(std::memcmp(&target, &before, sizeof target), 0) << "an empty source changes nothing";
  EXPECT_EQ(DWORD{target.count}, DWORD{whole.count});
  // Adding the sums in two parts can round differently from one running sum, so the values are
  // compared within a tolerance instead of byte by byte.
  for (WORD id : {3, 4, 5, 6, 7, 8, 10, 11, 101, 105, 201, 203}) {
    QZREAL merged, direct;
    ASSERT_EQ(RegrGetValue(&target, id, &merged), 0);
    ASSERT_EQ(RegrGetValue(&whole, id, &direct), 0);
    ExpectNear(Ld(merged), Ld(direct), 1e-17L, "value id " + std::to_string(id));
  }
  Outputs m, d;
  ASSERT_EQ(RegrSolve(&target, m.coef, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(RegrSolve(&whole, d.coef, nullptr, nullptr, nullptr), 0);
  for (int i = 0; i < 3; ++i) ExpectNear(Ld(m.coef[i]), Ld(d.coef[i]), 1e-15L, "merged fit");

  // Unequal orders leave the target untouched; a solved target takes no sums.
  RegrAccumulator order1;
  Fill(order1, all, 1);
  before = a;
  EXPECT_EQ(RegrMerge(&a, &order1), REGR_E_ARGUMENT);
  EXPECT_EQ(std::memcmp(&a, &before, sizeof a), 0);
  // Relies on the solve of whole above: its order matches that of a, so only its SOLVED state can
  // cause the refusal.
  EXPECT_EQ(RegrMerge(&whole, &a), REGR_E_STATE);
  EXPECT_EQ(RegrMerge(nullptr, &a), REGR_E_NULL);
  EXPECT_EQ(RegrMerge(&a, nullptr), REGR_E_NULL);
  // An empty target starts accumulating on a merge.
  RegrAccumulator fresh;
  ASSERT_EQ(RegrInit(&fresh, 2), 0);
  ASSERT_EQ(RegrMerge(&fresh, &empty), 0);
  EXPECT_EQ(fresh.state, REGR_STATE_ACCUMULATING);
}

TEST_F(Regression, ValueIds) {
  RegrAccumulator acc;
  ASSERT_EQ(RegrInit(&acc, 2), 0);
  QZREAL out = Sentinel();
  // Nothing to average yet: the mean squares are left alone.
  EXPECT_EQ(RegrGetValue(&acc, REGR_VALUE_MEAN_Y_SQUARE, &out), 0);
  EXPECT_TRUE(IsSentinel(out));
  // Before any point the minimum is plus infinity and the maximum minus infinity, so the first
  // finite value replaces both.
  EXPECT_EQ(RegrGetValue(&acc, REGR_VALUE_MIN_X, &out), 0);
  EXPECT_TRUE(QZIsRealPlusInf(out));
  EXPECT_EQ(RegrGetValue(&acc, REGR_VALUE_MAX_Y, &out), 0);
  EXPECT_TRUE(QZIsRealMinusInf(out));
  ASSERT_EQ(RegrAddPoint(&acc, 2, 3), 0);
  ASSERT_EQ(RegrAddPoint(&acc, 4, -1), 0);
  // Worked from (2, 3) and (4, -1). Ids 9 and 12 are squares of means, not means of squares: the
  // mean of x is 3, giving 9, while 20/2 would be 10. Id 100 + k is the sum of x to the power k -
  // 1, so 105 is 16 + 256 = 272; 200 + k multiplies by y, so 203 is 12 - 16 = -4. Powers beyond
  // what the order needs read 0.
  struct {
    WORD id;
    long double value;
  } const expected[] = {{1, 2},   {2, 2},   {3, 2},   {4, -1},  {5, 4},   {6, 3},
                        {7, 2},   {8, 10},  {9, 1},   {10, 6},  {11, 20}, {12, 9},
                        {101, 2}, {102, 6}, {103, 20}, {105, 272}, {106, 0}, {201, 2},
                        {202, 2}, {203, -4}, {204, 0}};
  for (const auto& e : expected) {
    ASSERT_EQ(RegrGetValue(&acc, e.id, &out), 0) << e.id;
    EXPECT_EQ(Ld(out), e.value) << "value id " << e.id;
  }
  for (WORD id : {100, 200}) {
    ASSERT_EQ(RegrGetValue(&acc, id, &out), 0);
    EXPECT_TRUE(QZIsRealMissing(out)) << id;
  }
  // Ids 122 and 212 would stand for x to the 21st and for y times x to the 11th, past what order
  // 10 needs. Refused ids leave the output alone, unlike 100 and 200, which succeed with a missing
  // value.
  for (WORD id : {0, 13, 99, 122, 199, 212, 300}) {
    out = Sentinel();
    EXPECT_EQ(RegrGetValue(&acc, id, &out), REGR_E_ARGUMENT) << id;
    EXPECT_TRUE(IsSentinel(out));
  }
  EXPECT_EQ(RegrGetValue(&acc, 1, nullptr), REGR_E_NULL);
  EXPECT_EQ(RegrGetValue(nullptr, 1, &out), REGR_E_NULL);
}

// Fails each of the four allocations in turn on the same accumulator. A memory error must leave no
// block behind, write no output and still allow the next solve.
TEST_F(Regression, EachWorkArrayFailingFreesTheRest) {
  RegrAccumulator acc;
  Fill(acc, Quartet(2), 2);
  const int before = LiveLocalBlocks();
  for (unsigned n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    Outputs out;
    {
      MemoryFaults faults;
      faults.FailNth(n, FaultHeap::Local);
      EXPECT_EQ(RegrSolve(&acc, out.coef, &out.condition, out.variance, &out.band),
                REGR_E_MEMORY);
      EXPECT_EQ(faults.failed(), 1u);
      // Once the failed one's neighbours are released, the same allocations
      // succeed again.
      faults.Clear();
    }
    EXPECT_TRUE(IsSentinel(out.coef[0]));
    EXPECT_TRUE(IsSentinel(out.band));
    EXPECT_EQ(LiveLocalBlocks(), before);
  }
  MemoryFaults faults;
  // Arming a fifth failure that is never reached proves that the loop above covered every
  // allocation. If a solve gains a work array, both this number and the loop's limit must grow.
  faults.FailNth(5, FaultHeap::Local);
  Outputs out;
  EXPECT_EQ(RegrSolve(&acc, out.coef, &out.condition, out.variance, &out.band), 0);
  EXPECT_EQ(faults.seen(), 4u) << "four work arrays a solve";
  EXPECT_EQ(LiveLocalBlocks(), before);
}

}  // namespace
