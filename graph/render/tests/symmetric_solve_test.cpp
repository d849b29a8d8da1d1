// The symmetric indefinite solver on small matrices that need each kind of
// pivot: 1 x 1 in place, 1 x 1 with an interchange, 2 x 2 blocks with and
// without one. Its answers are checked against the full matrix.
#include "../src/symmetric_solve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace gp::linalg;

// Runs small symmetric matrices through factoring, solving and inverting, and multiplies the
// results back against the full matrix. Sico factors the array in place and fills kpvt; Sisl and
// SidiInverse both work from that pair, so neither may be changed in between. The remaining tests
// cover a singular matrix and the vector kernels with strides.
struct Case {
  const char* name;
  int n;
  std::vector<long double> full;  // row by row, symmetric
  bool twoByTwo;                  // a 2 x 2 block is expected
};

// With a zero diagonal, as in the second and fourth matrix, no single entry can serve as the first
// pivot, so a 2 x 2 block is needed.
const Case kCases[] = {
    {"definite", 3, {4, 1, 2, 1, 5, 3, 2, 3, 6}, false},
    {"zero diagonal", 2, {0, 1, 1, 0}, true},
    {"interchange", 3, {1, 0, 5, 0, 2, 1, 5, 1, 9}, false},
    {"indefinite 4", 4, {0, 2, 1, 3, 2, 0, 4, 1, 1, 4, 0, 2, 3, 1, 2, 0}, true},
    {"block with interchange", 4, {1, 7, 0, 0, 7, 1, 3, 0, 0, 3, 0, 1e-3L, 0, 0, 1e-3L, 2e-3L}, true},
};

TEST(SymmetricSolve, SolvesAndInvertsEachPivotKind) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int n = c.n;
    auto full = [&](int i, int j) { return c.full[i * n + j]; };
    // Storage is by columns, with entry (i, j) at i + j * n. The part below the diagonal stays 0,
    // so a routine that read it would give wrong answers.
    std::vector<long double> a(n * n);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) a[i + j * n] = full(i, j);  // upper triangle only
    std::vector<short> kpvt(n);
    std::vector<long double> z(n);
    // Starts at -1, so the 0 has to come from Sico.
    int info = -1;
    long double rcond = Sico(a.data(), n, n, kpvt.data(), z.data(), &info);
    ASSERT_EQ(info, 0);
    EXPECT_GT(rcond, 0);
    EXPECT_LE(rcond, 1);
    bool block = false;
    // A negative entry in kpvt marks a column that belongs to a 2 x 2 block.
    for (short p : kpvt) block = block || p < 0;
    EXPECT_EQ(block, c.twoByTwo);

    std::vector<long double> b(n);
    for (int i = 0; i < n; ++i) b[i] = i + 1;
    // Sisl overwrites its right side with the solution, so b is kept for the check.
    std::vector<long double> x = b;
    Sisl(a.data(), n, n, kpvt.data(), x.data());
    for (int i = 0; i < n; ++i) {
      long double r = 0;
      for (int j = 0; j < n; ++j) r += full(i, j) * x[j];
      EXPECT_NEAR(static_cast<double>(r), static_cast<double>(b[i]), 1e-12) << "row " << i;
    }

    // The inverse replaces the factors in a, so this has to follow the solve. Only its upper
    // triangle is read, and inv mirrors it.
    SidiInverse(a.data(), n, n, kpvt.data(), z.data());
    auto inv = [&](int i, int j) { return i <= j ? a[i + j * n] : a[j + i * n]; };
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        long double r = 0;
        for (int m = 0; m < n; ++m) r += full(i, m) * inv(m, j);
        EXPECT_NEAR(static_cast<double>(r), i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
      }
    }
  }
}

TEST(SymmetricSolve, ZeroMatrixReportsItsPivot) {
  std::vector<long double> a(4, 0), z(2);
  std::vector<short> kpvt(2);
  int info = 0;
  // A singular matrix gives a reciprocal condition of exactly 0 and a nonzero info.
  EXPECT_EQ(Sico(a.data(), 2, 2, kpvt.data(), z.data(), &info), 0);
  EXPECT_NE(info, 0);
}

TEST(SymmetricSolve, KernelsHonourStrides) {
  // With stride 2 the kernels see 1, 3 and 5, which sum to 9.
  long double x[6] = {1, -2, 3, -4, 5, -6}, y[3] = {1, 1, 1};
  EXPECT_EQ(Asum(3, x, 2), 9);
  EXPECT_EQ(Dot(3, x, 2, y, 1), 9);
  EXPECT_EQ(Iamax(6, x, 1), 6);
  // The index counts from 1 in strided elements: 5 is the third one seen, though it is the fifth
  // in the array. An empty vector gives 0.
  EXPECT_EQ(Iamax(3, x, 2), 3);
  EXPECT_EQ(Iamax(0, x, 1), 0);
  // y becomes 1 + 2 * {1, 3, 5}, that is 3, 7, 11.
  Axpy(3, 2, x, 2, y, 1);
  EXPECT_EQ(y[0], 3);
  EXPECT_EQ(y[2], 11);
}

}  // namespace
