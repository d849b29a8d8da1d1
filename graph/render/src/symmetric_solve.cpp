// The symmetric indefinite solver of the regression engine. The routines keep
// the structure and the order of operations of the classic diagonal-pivoting
// algorithms, in extended reals, so that a fit comes out the same digit for
// digit on every build.
#include "symmetric_solve.h"

#include <cmath>
#include <cstdlib>

namespace gp::linalg {
namespace {

// x(i), one-based, for the vector starting at p.
inline long double& At(long double* p, int i) { return p[i - 1]; }

}  // namespace

long double Asum(int n, const long double* x, int incx) {
  long double s = 0;
  if (n <= 0 || incx <= 0) return s;
  for (int i = 0; i < n; ++i) s += std::fabs(x[i * incx]);
  return s;
}

// With a = 0 it returns before reading x, so y keeps its exact values. A negative step starts at
// the far end: n = 3 and incx = -1 visit offsets 2, 1, 0.
void Axpy(int n, long double a, const long double* x, int incx, long double* y, int incy) {
  if (n <= 0 || a == 0) return;
  int ix = incx < 0 ? (1 - n) * incx : 0;
  int iy = incy < 0 ? (1 - n) * incy : 0;
  for (int i = 0; i < n; ++i, ix += incx, iy += incy) y[iy] += a * x[ix];
}

long double Dot(int n, const long double* x, int incx, const long double* y, int incy) {
  long double s = 0;
  if (n <= 0) return s;
  int ix = incx < 0 ? (1 - n) * incx : 0;
  int iy = incy < 0 ? (1 - n) * incy : 0;
  for (int i = 0; i < n; ++i, ix += incx, iy += incy) s += x[ix] * y[iy];
  return s;
}

// Unlike Axpy, this accepts only positive steps; any other leaves x unchanged.
void Scal(int n, long double a, long double* x, int incx) {
  if (n <= 0 || incx <= 0) return;
  for (int i = 0; i < n; ++i) x[i * incx] = a * x[i * incx];
}

void Swap(int n, long double* x, int incx, long double* y, int incy) {
  if (n <= 0) return;
  int ix = incx < 0 ? (1 - n) * incx : 0;
  int iy = incy < 0 ? (1 - n) * incy : 0;
  for (int i = 0; i < n; ++i, ix += incx, iy += incy) {
    long double t = x[ix];
    x[ix] = y[iy];
    y[iy] = t;
  }
}

void Copy(int n, const long double* x, int incx, long double* y, int incy) {
  if (n <= 0) return;
  int ix = incx < 0 ? (1 - n) * incx : 0;
  int iy = incy < 0 ? (1 - n) * incy : 0;
  for (int i = 0; i < n; ++i, ix += incx, iy += incy) y[iy] = x[ix];
}

int Iamax(int n, const long double* x, int incx) {
  if (n < 1 || incx <= 0) return 0;
  int best = 1;
  long double big = std::fabs(x[0]);
  for (int i = 2; i <= n; ++i) {
    long double v = std::fabs(x[(i - 1) * incx]);
    // The strict comparison keeps the first of equal values: 3, -7, 7 gives 2. Sifa's choice of
    // pivot, and so the digits of the result, depends on this.
    if (v > big) {
      big = v;
      best = i;
    }
  }
  return best;
}

namespace {

// |a| with the sign of b.
inline long double Sign(long double a, long double b) {
  // A zero b counts as positive.
  return b >= 0 ? std::fabs(a) : -std::fabs(a);
}

// The 2 x 2 block solve shared by the estimate and the solve: the block's
// entries (k-1, k-1), (k-1, k), (k, k) and the right-hand pair.
inline void SolveBlock(long double akk, long double akm1k, long double akm1km1,
                       long double& zk, long double& zkm1) {
  // Everything is divided by the off-diagonal entry first, so that entry must not be 0. With a
  // zero diagonal, off-diagonal 2 and right-hand sides zk = 4, zkm1 = 6, bk is 2, bkm1 is 3 and
  // denom is -1, which gives zk = 3 and zkm1 = 2.
  long double ak = akk / akm1k;
  long double akm1 = akm1km1 / akm1k;
  long double bk = zk / akm1k;
  long double bkm1 = zkm1 / akm1k;
  // Sifa takes a 2 x 2 block only when the product of its diagonal entries is below alpha squared,
  // about 0.41, times the squared off-diagonal. denom therefore stays near -1 and cannot vanish.
  long double denom = ak * akm1 - 1.0L;
  zk = (akm1 * bk - bkm1) / denom;
  zkm1 = (ak * bkm1 - bk) / denom;
}

}  // namespace

// One-based, column-major access; both macros need variables named a, lda and kpvt in scope. With
// lda = 3, A(2, 3) is a[7].
#define A(i, j) a[((i) - 1) + static_cast<long>((j) - 1) * lda]
#define KPVT(i) kpvt[(i) - 1]

namespace {

// Interchanges row and column p with row and column col of the symmetric
// matrix held in its upper triangle: the column heads above p, then the
// stretch between them read across and down. last is col for a 1 x 1 step.
void SymmetricSwap(long double* a, int lda, int p, int col, int last) {
  // The head swap includes row p, so A(p, p) and A(p, col) change places first, and the loop
  // completes the corner. It must run from last down to p. For p = 1, col = 2 and entries a, b, c
  // at (1,1), (1,2), (2,2), the steps leave c, b, a.
  Swap(p, &A(1, p), 1, &A(1, col), 1);
  for (int jj = p; jj <= last; ++jj) {
    int j = last + p - jj;
    long double t = A(j, col);
    A(j, col) = A(p, j);
    A(p, j) = t;
  }
}

}  // namespace

// Works from the last column to the first. Each step picks a 1 x 1 or 2 x 2 pivot, subtracts its
// effect from the leading block and stores the multipliers in the pivot's own columns. Row numbers
// are kept in kpvt as short, so n must not exceed 32767.
int Sifa(long double* a, int lda, int n, short* kpvt) {
  // About 0.6404, the usual bound of this pivoting method, which balances the growth of entries
  // between one 2 x 2 step and two 1 x 1 steps.
  const long double alpha = (1.0L + std::sqrt(17.0L)) / 8.0L;
  int info = 0;
  int k = n;
  while (k > 0) {
    if (k == 1) {
      KPVT(1) = 1;
      if (A(1, 1) == 0) info = 1;
      break;
    }
    int km1 = k - 1;
    long double absakk = std::fabs(A(k, k));
    int imax = Iamax(k - 1, &A(1, k), 1);
    long double colmax = std::fabs(A(imax, k));
    int kstep = 1;
    bool swap = false;
    // A diagonal entry that is large enough beside its column is used as it stands. With 1 on the
    // diagonal and colmax 2 the limit is about 1.28, so row imax has to be examined.
    if (absakk < alpha * colmax) {
      long double rowmax = 0;
      // Only the upper triangle exists, so row imax is read across to column k here and down its
      // own column below. The stretch includes A(imax, k), so rowmax is at least colmax and the
      // later division by it is sound.
      for (int j = imax + 1; j <= k; ++j) rowmax = std::fmax(rowmax, std::fabs(A(imax, j)));
      if (imax != 1) {
        int jmax = Iamax(imax - 1, &A(1, imax), 1);
        rowmax = std::fmax(rowmax, std::fabs(A(jmax, imax)));
      }
      if (std::fabs(A(imax, imax)) >= alpha * rowmax) {
        swap = true;
      } else if (absakk >= alpha * colmax * (colmax / rowmax)) {
        swap = false;
      } else {
        kstep = 2;
        // When the largest entry is already in row k - 1, the block is in place and needs no
        // interchange.
        swap = imax != km1;
      }
    }
    if (std::fmax(absakk, colmax) == 0) {
      // The column is zero: no elimination, a singular pivot.
      KPVT(k) = static_cast<short>(k);
      // Factoring goes on after a zero pivot. As k falls, a later one overwrites info, which ends
      // as the smallest such index.
      info = k;
    } else if (kstep == 1) {
      if (swap) SymmetricSwap(a, lda, imax, k, k);
      // j must run downwards: the update of column j reads A(1..j, k), and each of those entries
      // is replaced by its multiplier only after its last use.
      for (int jj = 1; jj <= km1; ++jj) {
        int j = k - jj;
        long double mulk = -A(j, k) / A(k, k);
        Axpy(j, mulk, &A(1, k), 1, &A(1, j), 1);
        A(j, k) = mulk;
      }
      KPVT(k) = static_cast<short>(swap ? imax : k);
    } else {
      if (swap) {
        SymmetricSwap(a, lda, imax, k - 1, km1);
        // SymmetricSwap stays within the leading k - 1 columns, so the entry in column k has to be
        // exchanged separately. It brings the largest off-diagonal entry to A(k - 1, k), the
        // divisor below.
        long double t = A(k - 1, k);
        A(k - 1, k) = A(imax, k);
        A(imax, k) = t;
      }
      int km2 = k - 2;
      if (km2 != 0) {
        long double ak = A(k, k) / A(k - 1, k);
        long double akm1 = A(k - 1, k - 1) / A(k - 1, k);
        long double denom = 1.0L - ak * akm1;
        // Both pivot columns keep their original entries above j until used, which again requires
        // j to fall.
        for (int jj = 1; jj <= km2; ++jj) {
          int j = km1 - jj;
          long double bk = A(j, k) / A(k - 1, k);
          long double bkm1 = A(j, k - 1) / A(k - 1, k);
          long double mulk = (akm1 * bk - bkm1) / denom;
          long double mulkm1 = (ak * bkm1 - bk) / denom;
          Axpy(j, mulk, &A(1, k), 1, &A(1, j), 1);
          Axpy(j, mulkm1, &A(1, k - 1), 1, &A(1, j), 1);
          A(j, k) = mulk;
          A(j, k - 1) = mulkm1;
        }
      }
      // The absolute value names the row exchanged with k - 1; without an interchange it is k - 1
      // itself. Both entries get the same negative number, so a sweep recognizes the block from
      // either end.
      KPVT(k) = static_cast<short>(swap ? -imax : 1 - k);
      KPVT(k - 1) = KPVT(k);
    }
    k -= kstep;
  }
  return info;
}

namespace {

// Divides z(k) by the 1 x 1 pivot, first scaling the whole vector down when
// the quotient would grow; scale collects the factors.
inline void DividePivot(long double* z, int n, int k, long double akk, long double& scale) {
  // With z(k) = 6 and a pivot of 2, the whole vector shrinks by 1/3 and the quotient becomes 1. A
  // zero pivot under a nonzero z(k) wipes the vector and sets z(k) to 1, and scale becomes 0.
  if (std::fabs(At(z, k)) > std::fabs(akk)) {
    long double s = std::fabs(akk) / std::fabs(At(z, k));
    Scal(n, s, z, 1);
    scale = s * scale;
  }
  if (akk != 0) At(z, k) = At(z, k) / akk;
  if (akk == 0) At(z, k) = 1.0L;
}

// The transposed unit-triangular sweep from the first column on.
void SweepUp(const long double* a, int lda, int n, const short* kpvt, long double* z) {
  int k = 1;
  while (k <= n) {
    int ks = KPVT(k) < 0 ? 2 : 1;
    if (k != 1) {
      // The dot products come before the interchange, the reverse of the backward sweep's order,
      // because this applies the transposed transformations. The second product reads only
      // z(1..k-1), which the first leaves alone.
      At(z, k) = At(z, k) + Dot(k - 1, &A(1, k), 1, z, 1);
      if (ks == 2) At(z, k + 1) = At(z, k + 1) + Dot(k - 1, &A(1, k + 1), 1, z, 1);
      int kp = std::abs(KPVT(k));
      if (kp != k) {
        long double t = At(z, k);
        At(z, k) = At(z, kp);
        At(z, kp) = t;
      }
    }
    k += ks;
  }
}

}  // namespace

// The norm must be taken before Sifa overwrites a. Four triangular sweeps then build a vector that
// the inverse magnifies strongly, and its growth gives the estimate without forming the inverse.
long double Sico(long double* a, int lda, int n, short* kpvt, long double* z, int* info) {
  // The 1-norm from the upper triangle.
  for (int j = 1; j <= n; ++j) {
    // Each entry above the diagonal counts in two column sums, its own and that of its mirror
    // image. z(i) is already set when it is added to, since i < j.
    At(z, j) = Asum(j, &A(1, j), 1);
    for (int i = 1; i <= j - 1; ++i) At(z, i) = At(z, i) + std::fabs(A(i, j));
  }
  long double anorm = 0;
  for (int j = 1; j <= n; ++j) anorm = std::fmax(anorm, At(z, j));

  *info = Sifa(a, lda, n, kpvt);

  // Solve U D W = E, choosing E's signs to make W grow.
  long double ek = 1.0L;
  for (int j = 1; j <= n; ++j) At(z, j) = 0;
  int k = n;
  while (k != 0) {
    int ks = KPVT(k) < 0 ? 2 : 1;
    int kp = std::abs(KPVT(k));
    // The row that was interchanged: k for a single pivot, k - 1 for a pair. With k = 5 and ks = 2
    // it is 4.
    int kps = k + 1 - ks;
    if (kp != kps) {
      long double t = At(z, kps);
      At(z, kps) = At(z, kp);
      At(z, kp) = t;
    }
    // ek takes the sign of z(k), so the addition enlarges the entry and never cancels it.
    if (At(z, k) != 0) ek = Sign(ek, At(z, k));
    At(z, k) = At(z, k) + ek;
    Axpy(k - ks, At(z, k), &A(1, k), 1, z, 1);
    if (ks == 2) {
      if (At(z, k - 1) != 0) ek = Sign(ek, At(z, k - 1));
      At(z, k - 1) = At(z, k - 1) + ek;
      Axpy(k - ks, At(z, k - 1), &A(1, k - 1), 1, z, 1);
    }
    if (ks == 1) {
      // ek is passed as the scale so that later additions shrink along with the vector.
      DividePivot(z, n, k, A(k, k), ek);
    } else {
      SolveBlock(A(k, k), A(k - 1, k), A(k - 1, k - 1), At(z, k), At(z, k - 1));
    }
    k -= ks;
  }
  long double s = 1.0L / Asum(n, z, 1);
  Scal(n, s, z, 1);

  // Solve trans(U) Y = W.
  SweepUp(a, lda, n, kpvt, z);
  s = 1.0L / Asum(n, z, 1);
  Scal(n, s, z, 1);
  // From here on each scaling is also multiplied into ynorm, because the growth from Y to Z is
  // what is measured; the earlier scalings only kept the numbers in range.
  long double ynorm = 1.0L;

  // Solve U D V = Y.
  k = n;
  while (k != 0) {
    int ks = KPVT(k) < 0 ? 2 : 1;
    // The topmost pivot has no rows above it and, within itself, nothing to interchange, so only
    // the division remains.
    if (k != ks) {
      int kp = std::abs(KPVT(k));
      int kps = k + 1 - ks;
      if (kp != kps) {
        long double t = At(z, kps);
        At(z, kps) = At(z, kp);
        At(z, kp) = t;
      }
      Axpy(k - ks, At(z, k), &A(1, k), 1, z, 1);
      if (ks == 2) Axpy(k - ks, At(z, k - 1), &A(1, k - 1), 1, z, 1);
    }
    if (ks == 1) {
      DividePivot(z, n, k, A(k, k), ynorm);
    } else {
      SolveBlock(A(k, k), A(k - 1, k), A(k - 1, k - 1), At(z, k), At(z, k - 1));
    }
    k -= ks;
  }
  s = 1.0L / Asum(n, z, 1);
  Scal(n, s, z, 1);
  ynorm = s * ynorm;

  // Solve trans(U) Z = V.
  SweepUp(a, lda, n, kpvt, z);
  s = 1.0L / Asum(n, z, 1);
  Scal(n, s, z, 1);
  ynorm = s * ynorm;

  // Y had norm 1 and Z was scaled back to norm 1, so ynorm is roughly one over the norm of the
  // inverse. A zero matrix returns 0 instead of dividing by its norm.
  return anorm != 0 ? ynorm / anorm : 0.0L;
}

// Needs a and kpvt as Sifa or Sico left them, with 0 as the factorization's result, because the
// pivots are divisors here. The factors are not changed, so one factorization serves many
// right-hand sides.
void Sisl(const long double* a, int lda, int n, const short* kpvt, long double* b) {
  // Backward: apply the transformations and D inverse.
  int k = n;
  while (k != 0) {
    if (KPVT(k) >= 0) {
      if (k != 1) {
        int kp = KPVT(k);
        if (kp != k) {
          long double t = At(b, k);
          // On the way back the interchange comes before the elimination, in the order in which
          // Sifa applied them.
          At(b, k) = At(b, kp);
          At(b, kp) = t;
        }
        Axpy(k - 1, At(b, k), &A(1, k), 1, b, 1);
      }
      At(b, k) = At(b, k) / A(k, k);
      k -= 1;
    } else {
      if (k != 2) {
        int kp = std::abs(KPVT(k));
        // In a 2 x 2 block row k - 1 was the one interchanged, so the comparison is with k - 1 and
        // not with k.
        if (kp != k - 1) {
          long double t = At(b, k - 1);
          At(b, k - 1) = At(b, kp);
          At(b, kp) = t;
        }
        Axpy(k - 2, At(b, k), &A(1, k), 1, b, 1);
        Axpy(k - 2, At(b, k - 1), &A(1, k - 1), 1, b, 1);
      }
      SolveBlock(A(k, k), A(k - 1, k), A(k - 1, k - 1), At(b, k), At(b, k - 1));
      k -= 2;
    }
  }
  // Forward: apply the transposed transformations.
  k = 1;
  while (k <= n) {
    if (KPVT(k) >= 0) {
      if (k != 1) {
        // Going forward, the product comes first and the interchange second, undoing the backward
        // pass in mirror order.
        At(b, k) = At(b, k) + Dot(k - 1, &A(1, k), 1, b, 1);
        int kp = KPVT(k);
        if (kp != k) {
          long double t = At(b, k);
          At(b, k) = At(b, kp);
          At(b, kp) = t;
        }
      }
      k += 1;
    } else {
      if (k != 1) {
        At(b, k) = At(b, k) + Dot(k - 1, &A(1, k), 1, b, 1);
        At(b, k + 1) = At(b, k + 1) + Dot(k - 1, &A(1, k + 1), 1, b, 1);
        // k is now the first row of the block, the one Sifa called k - 1, so kpvt(k) names its
        // partner directly.
        int kp = std::abs(KPVT(k));
        if (kp != k) {
          long double t = At(b, k);
          At(b, k) = At(b, kp);
          At(b, kp) = t;
        }
      }
      k += 2;
    }
  }
}

namespace {

// Column col of the inverse above the diagonal from the inverse built so far.
void InvertColumn(long double* a, int lda, int km1, int col, long double* work) {
  // The multipliers are copied because the column is overwritten while they are still needed. The
  // loop multiplies the finished inverse by them using its upper triangle alone: Dot covers rows
  // up to j, and Axpy adds the mirrored part above.
  Copy(km1, &A(1, col), 1, work, 1);
  for (int j = 1; j <= km1; ++j) {
    A(j, col) = Dot(j, &A(1, j), 1, work, 1);
    Axpy(j - 1, At(work, j), &A(1, j), 1, &A(1, col), 1);
  }
  // Adds the product of the multipliers with the new column to the pivot's inverse, which must
  // therefore already be on the diagonal.
  A(col, col) = A(col, col) + Dot(km1, work, 1, &A(1, col), 1);
}

}  // namespace

// Grows the inverse from the top left: when column k is reached, the leading k - 1 columns already
// hold the inverse of their part. All pivots must be nonzero, so it needs a factorization that
// returned 0.
void SidiInverse(long double* a, int lda, int n, const short* kpvt, long double* work) {
  int k = 1;
  while (k <= n) {
    int km1 = k - 1;
    int kstep;
    if (KPVT(k) >= 0) {
      A(k, k) = 1.0L / A(k, k);
      if (km1 >= 1) InvertColumn(a, lda, km1, k, work);
      kstep = 1;
    } else {
      // Scaling by the off-diagonal's size keeps the determinant in range. For a zero diagonal and
      // off-diagonal 2, t = 2 and d = -2, so the inverse has a zero diagonal and 0.5 beside it.
      long double t = std::fabs(A(k, k + 1));
      long double ak = A(k, k) / t;
      long double akp1 = A(k + 1, k + 1) / t;
      long double akkp1 = A(k, k + 1) / t;
      long double d = t * (ak * akp1 - 1.0L);
      A(k, k) = akp1 / d;
      A(k + 1, k + 1) = ak / d;
      A(k, k + 1) = -akkp1 / d;
      if (km1 >= 1) {
        // Column k + 1 goes first, while column k still holds its multipliers: the cross term on
        // the next line needs the old column k and the new column k + 1.
        InvertColumn(a, lda, km1, k + 1, work);
        A(k, k + 1) = A(k, k + 1) + Dot(km1, &A(1, k), 1, &A(1, k + 1), 1);
        InvertColumn(a, lda, km1, k, work);
      }
      kstep = 2;
    }
    int ks = std::abs(KPVT(k));
    // The interchange is undone only after the columns are complete, since the multipliers refer
    // to the interchanged order.
    if (ks != k) {
      SymmetricSwap(a, lda, ks, k, k);
      if (kstep != 1) {
        // SymmetricSwap ends at column k, so the two entries in column k + 1 are exchanged here.
        long double temp = A(ks, k + 1);
        A(ks, k + 1) = A(k, k + 1);
        A(k, k + 1) = temp;
      }
    }
    k += kstep;
  }
}

#undef A
#undef KPVT

}  // namespace gp::linalg
