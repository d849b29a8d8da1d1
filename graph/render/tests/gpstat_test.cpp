#include <gpstat.h>
#include <qz_real.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

const long double kZ95 = static_cast<long double>(1.96);
const long double kZ99 = static_cast<long double>(2.576);

bool IsMissing(long double r) { return QZIsRealMissing(QZRealFromLongDouble(r)); }

// Agreement to 18 significant digits.
void ExpectDigits(long double actual, const char* expected) {
  long double want = std::strtold(expected, nullptr);
  EXPECT_LE(std::fabs(actual - want), std::fabs(want) * 5e-18L)
      << "got " << static_cast<double>(actual) << ", want " << expected;
}

struct SeriesCase {
  long double z;
  int n;
  const char* series;  // the series evaluated exactly
  double textbook;     // the t quantile itself
  double within;       // how near the series comes to it; 0: not compared
};

// At one and two degrees of freedom the five terms fall short of the
// quantile by the amounts these rows show; that is the series' value.
const SeriesCase kSeries[] = {
    {kZ95, 2, "12.033961252119418039", 12.7062047, 0},
    {kZ95, 3, "4.2936484548985188600", 4.3026527, 0},
    {kZ95, 5, "2.7763802106553703397", 2.7764451, 1e-4},
    {kZ95, 8, "2.3646762199872267040", 2.3646243, 1e-4},
    {kZ95, 11, "2.2281878880523077708", 2.2281389, 1e-4},
    {kZ95, 31, "2.0423124716930695086", 2.0422725, 1e-4},
    {kZ95, 121, "1.9799673749351640979", 1.9799304, 1e-4},
    {kZ99, 11, "3.1695566060966971069", 3.1692727, 4e-4},
    {kZ99, 31, "2.7501990722450809370", 2.7499957, 4e-4},
    {kZ99, 121, "2.6175994544768264347", 2.6174211, 4e-4},
};

TEST(StudentT, SeriesValuesToTheLastDigits) {
  for (const SeriesCase& c : kSeries) {
    SCOPED_TRACE(testing::Message() << "z " << static_cast<double>(c.z) << ", n " << c.n);
    long double t = StatTQuantile(c.z, c.n);
    ExpectDigits(t, c.series);
    if (c.within > 0) {
      EXPECT_NEAR(static_cast<double>(t), c.textbook, c.within);
    } else {
      EXPECT_LT(static_cast<double>(t), c.textbook - 0.005);
    }
  }
}

TEST(StudentT, NormalQuantilesAreTheWidenedDoubles) {
  // 1.96L would be a different real; the series values above depend on it.
  long double z = kZ95;
  EXPECT_NE(z, 1.96L);
  ExpectDigits(StatConfidence(95, 1, 11), "0.67182392609853876440");
  EXPECT_EQ(StatConfidence(95, 1, 11), StatTQuantile(z, 11) / std::sqrt(11.0L));
}

TEST(StudentT, SmallAndUnknownSamples) {
  // One value: no spread, and no interval.
  EXPECT_EQ(StatStdDev(4, 2, 1), 0);
  EXPECT_EQ(StatStdErr(3, 1), 0);
  EXPECT_TRUE(IsMissing(StatConfidence(95, 1, 1)));
  EXPECT_TRUE(IsMissing(StatConfidence(99, 1, 0)));
  // Any level but 95 and 99 has no answer, whatever the count.
  for (WORD level : {90, 0, 94, 100, 995})
    for (int n : {1, 2, 10, 1000}) EXPECT_TRUE(IsMissing(StatConfidence(level, 1, n))) << level;
  EXPECT_FALSE(IsMissing(StatConfidence(99, 1, 2)));
}

TEST(StudentT, SumOfSquaresJustBelowTheSquaredMeanStillGivesASpread) {
  // Three equal values whose sum of squares came out one step low.
  long double m = 0.1L;
  long double exact = 3 * m * m;
  long double low = std::nextafter(exact, 0.0L);
  long double s = StatStdDev(low, m, 3);
  EXPECT_FALSE(std::isnan(s));
  EXPECT_GE(s, 0);
  EXPECT_LT(s, 1e-9L);
}

TEST(StudentT, SpreadAndErrorOfSmallColumns) {
  ExpectDigits(StatStdDev(232, 5, 8), "2.1380899352993950775");
  ExpectDigits(StatStdErr(StatStdDev(232, 5, 8), 8), "0.75592894601845445443");
  ExpectDigits(StatStdErr(1, 3), "0.57735026918962576451");
  ExpectDigits(StatConfidence(95, 1, 3), "2.4789390912412806023");
  ExpectDigits(StatConfidence(99, 1, 3), "5.6469982561180116481");
}

}  // namespace
