// The polynomial regression engine: points go one at a time into an
// accumulator that keeps only sums, accumulators of several tuples merge, and
// a solve gives the coefficients, the reciprocal condition estimate, the
// variance polynomial of the fitted value and the band factor that scales it.
// Every real is the ten bytes of an 80-bit real; the arithmetic is long double.
#ifndef GP_REGRESSION_H
#define GP_REGRESSION_H

#include <windows.h>

#include <qz_real.h>

// States of an accumulator.
#define REGR_STATE_EMPTY 0
#define REGR_STATE_ACCUMULATING 1
#define REGR_STATE_SOLVED 2

// Option bits.
#define REGR_OPT_NO_CONSTANT 0x0001  // b0 fixed at 0
#define REGR_OPT_BANDS_99 0x0002     // bands at 99 % instead of 95 %

// The highest order the power-sum arrays hold.
#define REGR_MAX_ORDER 10

// Results; 0 is success.
#define REGR_E_MEMORY 0x8F01    // no room for a solve's work arrays
#define REGR_E_STATE 0x8F02     // not allowed in the accumulator's state
#define REGR_E_NULL 0x8F03      // null accumulator or required output
#define REGR_E_NODATA 0x8F04    // too few points, or y without variation
#define REGR_E_ARGUMENT 0x8F05  // unknown id or mode, order out of range or unequal

// Value ids of RegrGetValue.
#define REGR_VALUE_COUNT 1
#define REGR_VALUE_ORDER 2
#define REGR_VALUE_MIN_X 3
#define REGR_VALUE_MIN_Y 4
#define REGR_VALUE_MAX_X 5
#define REGR_VALUE_MAX_Y 6
#define REGR_VALUE_SUM_Y 7
#define REGR_VALUE_SUM_Y2 8
#define REGR_VALUE_MEAN_Y_SQUARE 9
#define REGR_VALUE_SUM_X 10
#define REGR_VALUE_SUM_X2 11
#define REGR_VALUE_MEAN_X_SQUARE 12
#define REGR_VALUE_POWER_SUM 100  // + j, j = 0 ... 21
#define REGR_VALUE_CROSS_SUM 200  // + j, j = 0 ... 11

#pragma pack(push, 1)
// Packed in this order, 450 bytes: a tuple keeps it at the start of its
// regression block, and the block is copied whole.
typedef struct RegrAccumulator {
  WORD state;
  WORD options;
  WORD order;
  DWORD count;
  QZREAL minX, maxX;
  QZREAL minY, maxY;
  QZREAL sumX, sumY, sumX2, sumY2;
  QZREAL meanXSquare;
  QZREAL meanYSquare;
  QZREAL powerSums[22];  // [j] = sum of x^(j-1); [0] holds the missing value
  QZREAL crossSums[12];  // [j] = sum of x^(j-1) * y; [0] holds the missing value
} RegrAccumulator;
#pragma pack(pop)
typedef RegrAccumulator FAR* LPREGRACCUMULATOR;
typedef const RegrAccumulator FAR* LPCREGRACCUMULATOR;

static_assert(sizeof(RegrAccumulator) == 450, "the accumulator's packed layout");
static_assert(sizeof(RegrAccumulator) <= 454, "fits a tuple's regression block");

extern "C" {

// Empties the accumulator for a fit of the given order (0 ... 10).
WORD RegrInit(LPREGRACCUMULATOR acc, WORD order);
// mode -1: options = bits; 0: clear the bits; 1: set them.
WORD RegrSetOptions(LPREGRACCUMULATOR acc, WORD bits, int mode);
// The options among bits (0 for a null accumulator).
WORD RegrTestOptions(LPCREGRACCUMULATOR acc, WORD bits);
// One point; callers pass finite numbers only.
WORD RegrAddPoint(LPREGRACCUMULATOR acc, long double x, long double y);
// Adds the source's sums into the target; the orders must agree.
WORD RegrMerge(LPREGRACCUMULATOR target, LPCREGRACCUMULATOR source);
// One quantity by its id. Ids 9 and 12 recompute the mean square first.
WORD RegrGetValue(LPREGRACCUMULATOR acc, WORD id, LPQZREAL out);
// Solves the normal equations. coefficients: order + 1 reals; condition: one;
// variance: 2 * order + 2 reals (22 is always enough); band: one, written only
// with coefficients and variance. A singular system writes nothing, moves the
// state to solved and answers 0.
WORD RegrSolve(LPREGRACCUMULATOR acc, LPQZREAL coefficients, LPQZREAL condition,
               LPQZREAL variance, LPQZREAL band);
// R squared of a solved fit with the given coefficients (order + 1 reals).
WORD RegrRSquared(LPREGRACCUMULATOR acc, LPCQZREAL coefficients, LPQZREAL out);

}  // extern "C"

#endif  // GP_REGRESSION_H
