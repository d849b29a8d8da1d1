// The numeric, statistical, generating and table built-ins: element-wise
// functions, reductions and running values, the sequence and random
// generators, lookup, histogram, interpolation, polynomials and sorting.
#include "evaluator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace formiq {

namespace {

DWORD RowLimit() { return State().rowLimit; }
// Without a current context the factor is 1, so trigonometric inputs and results pass through
// unscaled.
long double TrigFactor() { return Current() ? Current()->trigFactor : 1.0L; }
// A NaN is the one value that differs from itself, so this is true for NaN and false for
// everything else, infinities included. Compiling with floating-point options that assume no NaNs
// would break it, and with it the missing-value handling throughout.
bool Missing(long double v) { return v != v; }
long double Number(const DWCell& cell) { return CellNumber(cell); }

// A computed number as a cell: any not-a-number is the missing cell.
DWCell ValueCell(long double v) { return Missing(v) ? MissingCell() : NumberCell(v); }

// Goes through ValueCell, so a function may hand over a NaN as its result and the missing cell is
// written. The returned error must be passed on, as the callers here do.
WORD Put(EVNode* cell, long double v) { return EVPutNextValue(ValueCell(v), cell); }

// Flags the error on the function's own cell and returns its code, so a caller can end with a
// single return statement.
WORD WrongCount(EVNode* cell, LPCSTR function) {
  return EVFlagArgError(cell, EVCAT_EVALUATE, EVERR_PARAMETERCOUNT, function);
}
WORD Domain(EVNode* cell, LPCSTR function) {
  return EVFlagArgError(cell, EVCAT_EVALUATE, EVERR_DOMAIN, function);
}

// Evaluates the n-th argument (absent: null and no error).
WORD Evaluate(EVNode* cell, int n, EVNode*& arg) {
  // The argument is null both when it is absent and when the caller gives a number past the last
  // one, so optional arguments are tested by the pointer and not by the return value.
  arg = EVGetArg(cell, n);
  if (!arg) return 0;
  return EvaluateNode(arg);
}

// A scalar argument's number: absent or missing reads as the missing value.
WORD Scalar(EVNode* cell, int n, LPCSTR text, long double& value) {
  value = MissingValue();
  EVNode* arg = nullptr;
  if (WORD e = Evaluate(cell, n, arg)) return e;
  if (!arg) return 0;
  // The text names the argument in the message, which is why callers pass strings such as "nth:
  // step".
  if (!EVIsSingle(arg)) return EVFlagArgError(cell, EVCAT_EVALUATE, EVERR_MUSTBESCALAR, text);
  // The range is reset before the read, so the first value is taken whatever was read earlier, and
  // again afterwards, so a later reader of the same argument starts at its beginning.
  EVResetRange(arg);
  value = Number(*EVGetNextValue(arg, 0));
  EVResetRange(arg);
  return 0;
}

// Every value of a range, from its start.
std::vector<DWCell> Cells(EVNode* range) {
  std::vector<DWCell> cells;
  if (!range) return cells;
  EVResetRange(range);
  cells.reserve(RangeSize(range));
  // The loop reads before it tests, so a range that is not null gives at least one cell.
  do cells.push_back(*EVGetNextValue(range, 0));
  while (EVRangeHasMore(range));
  EVResetRange(range);
  return cells;
}

// Keeps one number per cell, with NaN in the missing places, so indexes still match those of Cells
// for the same range.
std::vector<long double> Numbers(EVNode* range) {
  std::vector<long double> numbers;
  for (const DWCell& c : Cells(range)) numbers.push_back(Number(c));
  return numbers;
}

// The result cell becomes a new temporary block, its positions at its
// first cell.
WORD TempBlockResult(EVNode* cell, DWORD width, DWORD height, WORD& first) {
  // The allocation comes first: if it fails, the cell keeps its former kind and positions.
  if (WORD e = EVAllocTempColumns(width, &first)) return e;
  cell->valueKind = EVR_TEMPBLOCK;
  WORD* w = Words(cell);
  w[kStartCol] = w[kWriteCol] = w[kReadCol] = first;
  w[kBlockStartRow] = w[kWriteRow] = w[kBlockReadRow] = 0;
  // The end column and end row are exclusive. Three columns starting at column 20 give an end of
  // 23. The sum is formed in 32 bits and capped, so it cannot wrap round in a WORD.
  w[kEndCol] = static_cast<WORD>(std::min<DWORD>(DWORD(first) + width, 0xFFFF));
  w[kBlockEndRow] = static_cast<WORD>(std::min<DWORD>(height, 0xFFFF));
  return 0;
}

// ---- Element-wise, one argument ----

bool NumericCell(const DWCell& cell) { return DWISNUMERIC(&cell) != 0; }
// Accepts a cell by its converted number, while NumericCell goes by the cell's own type. The
// choice between the two decides which cells Unary hands to the function and which it copies
// through.
bool PresentNumber(const DWCell& cell) { return !Missing(Number(cell)); }

// Applies f to each cell that passes the test and copies the others unchanged, so a cell the test
// rejects appears in the result as it was. The argument is evaluated before the result is set up,
// because the result's shape is taken from it.
template <class Test, class F>
WORD Unary(EVNode* cell, Test test, F f) {
  EVNode* x = nullptr;
  if (WORD e = Evaluate(cell, 1, x)) return e;
  if (WORD e = EVMakeBlockResult(cell, x, nullptr, nullptr, nullptr)) return e;
  do {
    DWCell v = *EVGetNextValue(x, 0);
    DWCell out = test(v) ? ValueCell(f(Number(v))) : v;
    if (WORD e = EVPutNextValue(out, cell)) return e;
  } while (EVRangeHasMore(x));
  return 0;
}

// Treats the largest finite number as the mark of an overflow and turns it into infinity. Other
// values, NaN among them, are returned as they are.
long double Overflowed(long double v) { return v == LDBL_MAX ? HUGE_VALL : v; }

WORD Abs(EVNode* c) { return Unary(c, NumericCell, [](long double x) { return fabsl(x); }); }
// Inverse functions give the user's unit; acos and asin only in [-1, 1].
template <long double (*F)(long double), bool Bounded>
WORD Inverse(EVNode* c) {
  // A NaN fails both comparisons, so a bounded function gives missing for it without calling F.
  // For arctan Bounded is false and every number reaches F. The result is divided by the same
  // factor that Forward multiplies by, so sin followed by arcsin returns to the user's unit.
  return Unary(c, NumericCell, [](long double x) {
    return !Bounded || (x >= -1.0L && x <= 1.0L) ? F(x) / TrigFactor() : MissingValue();
  });
}
// Forward trigonometric and hyperbolic functions take the user's unit.
template <long double (*F)(long double)>
WORD Forward(EVNode* c) {
  return Unary(c, NumericCell, [](long double x) { return F(x * TrigFactor()); });
}
WORD Exp(EVNode* c) {
  return Unary(c, PresentNumber, [](long double x) { return Overflowed(math::Exp(x)); });
}
// Zero and positive infinity are answered here, before F is called, so their results do not depend
// on how the math function treats them. Negative numbers and NaN still go to F.
template <long double (*F)(long double)>
long double Logarithm(long double x) {
  if (x == 0.0L) return -HUGE_VALL;
  if (x == HUGE_VALL) return HUGE_VALL;
  return F(x);
}
WORD Ln(EVNode* c) { return Unary(c, PresentNumber, &Logarithm<&math::Log>); }
WORD Log(EVNode* c) { return Unary(c, PresentNumber, &Logarithm<&math::Log10>); }
WORD Int(EVNode* c) { return Unary(c, NumericCell, [](long double x) { return math::Floor(x); }); }
WORD FactorialOf(EVNode* c) { return Unary(c, NumericCell, &Factorial); }

// The root is taken first; a root that is not a number keeps a non-numeric
// input as it was.
WORD Sqrt(EVNode* cell) {
  EVNode* x = nullptr;
  if (WORD e = Evaluate(cell, 1, x)) return e;
  if (WORD e = EVMakeBlockResult(cell, x, nullptr, nullptr, nullptr)) return e;
  do {
    DWCell v = *EVGetNextValue(x, 0);
    long double root = math::Sqrt(Number(v));
    DWCell out = v;
    // A numeric input without a real root becomes missing. A cell that is not numeric keeps its
    // content, since out already holds a copy of it.
    if (Missing(root)) {
      if (NumericCell(v)) out = MissingCell();
    } else {
      out = NumberCell(Overflowed(root));
    }
    if (WORD e = EVPutNextValue(out, cell)) return e;
  } while (EVRangeHasMore(x));
  return 0;
}

// ---- Element-wise, two arguments ----

template <class F>
WORD Binary(EVNode* cell, F f) {
  EVNode *x = nullptr, *y = nullptr;
  if (WORD e = Evaluate(cell, 1, x)) return e;
  if (WORD e = Evaluate(cell, 2, y)) return e;
  WORD height = 0;
  // The height set here is handed to both reads below, so x and y are stepped with the same column
  // height as the result they fill.
  if (WORD e = EVMakeBlockResult(cell, x, y, nullptr, &height)) return e;
  do {
    DWCell a = *EVGetNextValue(x, height);
    DWCell b = *EVGetNextValue(y, height);
    if (WORD e = EVPutNextValue(f(a, b), cell)) return e;
  } while (EVEitherHasMore(x, y));
  return 0;
}

// The floored quotient gives the result the sign of the divisor: mod(-7, 3) is -7 - (-3 * 3) = 2,
// and mod(7, -3) is 7 - (-3 * -3) = -2. A missing operand is returned as its own cell, x before y.
// A zero divisor gives infinity with the sign of x, and 0 over 0 is missing.
DWCell ModOf(const DWCell& a, const DWCell& b) {
  long double x = Number(a), y = Number(b);
  if (Missing(x)) return a;
  if (Missing(y)) return b;
  if (std::isinf(x)) return NumberCell(x);
  if (y != 0.0L) return ValueCell(x - math::Floor(x / y) * y);
  if (x > 0.0L) return NumberCell(HUGE_VALL);
  if (x < 0.0L) return NumberCell(-HUGE_VALL);
  return MissingCell();
}

}  // namespace

// n over k with the larger of k and n - k cancelled, so the products have
// the fewer factors; +infinity as soon as the numerator overflows. The
// smaller of the two counts the factors: it is exact where n - (n - k)
// may not be (1e30 - 1 rounds to 1e30).
long double Choose(long double n, long double k) {
  // The range test uses the values as given, and the fractions are cut afterwards, so 5.7 over 2.2
  // counts as 5 over 2.
  if (Missing(n) || Missing(k) || n < 0.0L || k < 0.0L || n < k) return MissingValue();
  n = floorl(n);
  k = floorl(k);
  if (k == 0.0L || k == n) return 1.0L;
  const long double smaller = std::min(k, n - k);
  const uint64_t factors = WholePart<uint64_t>(smaller);
  // The numerator is the product of first + 1 up to n. For 5 over 2 or 5 over 3, smaller is 2 and
  // first is 3, so d is 4 * 5 = 20 and the result is 20 / 2 = 10.
  const long double first = n - smaller;
  long double d = 1.0L;
  for (uint64_t i = 1; i <= factors; ++i) {
    d *= first + static_cast<long double>(i);
    // Leaving here also bounds the loop: with a huge n and k the product overflows long before the
    // factor count is reached.
    if (std::isinf(d)) return HUGE_VALL;
  }
  long double c = 1.0L;
  // This factorial cannot overflow once the numerator is finite, because each of its factors i is
  // no larger than the matching first + i.
  for (uint64_t i = 2; i <= factors; ++i) c *= static_cast<long double>(i);
  return d / c;
}

namespace {

WORD Mod(EVNode* c) { return Binary(c, &ModOf); }
WORD ChooseOf(EVNode* c) {
  return Binary(c, [](const DWCell& a, const DWCell& b) {
    return ValueCell(Choose(Number(a), Number(b)));
  });
}

// "round" and "prec": the second argument is read once per value of x.
template <class F>
WORD Rounding(EVNode* cell, F f) {
  EVNode *x = nullptr, *n = nullptr;
  if (WORD e = Evaluate(cell, 1, x)) return e;
  if (WORD e = Evaluate(cell, 2, n)) return e;
  if (WORD e = EVMakeBlockResult(cell, x, nullptr, nullptr, nullptr)) return e;
  do {
    long double v = Number(*EVGetNextValue(x, 0));
    // Places are floored to a whole number, so 2.7 acts as 2 and -1.5 as -2.
    long double places = math::Floor(Number(*EVGetNextValue(n, 0)));
    // Zero is answered directly because PrecisionOf would otherwise take the logarithm of 0.
    long double r = Missing(v) || Missing(places) ? MissingValue() : v == 0.0L ? 0.0L : f(v, places);
    if (WORD e = Put(cell, r)) return e;
  } while (EVRangeHasMore(x));
  return 0;
}

long double RoundTo(long double x, long double n) {
  if (n > 0.0L) {
    long double p = math::Pow(10.0L, n);
    return math::Floor(x * p + 0.5L) / p;
  }
  long double p = math::Pow(10.0L, -n);
  return math::Floor(x / p + 0.5L) * p;
}

// Rounds to n significant digits by finding the power of ten of the last digit kept. For 1234 and
// n = 2, the logarithm floors to 3, k is 3 - 2 + 1 = 2 and p is 100, so the result is floor(12.84)
// * 100 = 1200. The absolute value lets negative x through the logarithm.
long double PrecisionOf(long double x, long double n) {
  long double k = math::Floor(math::Log10(fabsl(x))) - n + 1.0L;
  long double p = math::Pow(10.0L, k);
  return math::Floor(x / p + 0.5L) * p;
}

WORD Round(EVNode* c) { return Rounding(c, &RoundTo); }
WORD Prec(EVNode* c) { return Rounding(c, &PrecisionOf); }

// Averages across its arguments, position by position, and not down a range: the columns 1, 2 and
// 3, 6 give 2, 4. The divisor is the number of arguments, and a missing value in any of them makes
// the sum NaN and that position missing.
WORD Avg(EVNode* cell) {
  const int m = EVCountArgs(cell);
  if (m < 1) return WrongCount(cell, "avg");
  std::vector<EVNode*> args;
  DWORD width = 0, height = 0;
  bool anyBlock = false, anyColumn = false;
  for (int i = 1; i <= m; ++i) {
    EVNode* a = nullptr;
    if (WORD e = Evaluate(cell, i, a)) return e;
    args.push_back(a);
    if (IsBlock(a)) {
      anyBlock = true;
      const WORD* w = Words(a);
      width = std::max<DWORD>(width, DWORD(w[kEndCol]) - w[kStartCol]);
      height = std::max<DWORD>(height, DWORD(w[kBlockEndRow]) - w[kBlockStartRow]);
    } else if (IsColumn(a)) {
      anyColumn = true;
    }
  }
  // One block among the arguments makes the result a block, as wide as the widest and as high as
  // the highest of them. The sizes are therefore collected over all arguments before it is
  // allocated.
  if (anyBlock) {
    WORD column = 0;
    if (WORD e = TempBlockResult(cell, width, height, column)) return e;
  }
  const WORD override = static_cast<WORD>(std::min<DWORD>(height, 0xFFFF));
  bool more = false;
  do {
    long double sum = 0.0L;
    more = false;
    for (EVNode* a : args) {
      sum += Number(*EVGetNextValue(a, override));
      if (anyBlock && anyColumn && IsBlock(a))
        more = more && Words(a)[kReadCol] == Words(a)[kStartCol];
      else
        more = more || EVRangeHasMore(a);
    }
    if (WORD e = Put(cell, sum / m)) return e;
  } while (more);
  return 0;
}

// A single condition picks one branch and evaluates that one alone, so an error in the other
// branch does not surface. A condition with several values evaluates both branches and chooses at
// each position. In both forms a missing condition counts as false.
WORD If(EVNode* cell) {
  const int count = EVCountArgs(cell);
  if (count < 2 || count > 3) return WrongCount(cell, "if");
  EVNode* condition = nullptr;
  if (WORD e = Evaluate(cell, 1, condition)) return e;
  if (EVIsSingle(condition)) {
    EVResetRange(condition);
    long double c = Number(*EVGetNextValue(condition, 0));
    EVResetRange(condition);
    int chosen = !Missing(c) && c != 0.0L ? 2 : 3;
    EVNode* arg = nullptr;
    if (WORD e = Evaluate(cell, chosen, arg)) return e;
    if (arg)
      CopyRange(cell, arg);
    else
      EVEmptyColumnResult(cell);
    return 0;
  }
  EVNode *then = nullptr, *otherwise = nullptr;
  if (WORD e = Evaluate(cell, 2, then)) return e;
  if (WORD e = Evaluate(cell, 3, otherwise)) return e;
  if (WORD e = EVMakeBlockResult(cell, condition, nullptr, nullptr, nullptr)) return e;
  do {
    long double c = Number(*EVGetNextValue(condition, 0));
    if (!Missing(c) && c != 0.0L) {
      if (WORD e = EVPutNextValue(*EVGetNextValue(then, 0), cell)) return e;
      // The branch not chosen is read as well and its value dropped, so both stay in step with the
      // condition. Without this read, the third position would pick up an earlier value of the
      // branch.
      EVGetNextValue(otherwise, 0);
    } else {
      // Without a third argument nothing is put for a false position.
      if (otherwise)
        if (WORD e = EVPutNextValue(*EVGetNextValue(otherwise, 0), cell)) return e;
      EVGetNextValue(then, 0);
    }
  } while (EVRangeHasMore(condition));
  return 0;
}

// ---- Reductions ----

struct Tally {
  DWORD present = 0, missing = 0;
  long double sum = 0, squares = 0;
  // The limits start at the opposite infinities, so the first present value replaces both. They
  // mean nothing while present is 0, which is why Max and Min test it first.
  long double low = HUGE_VALL, high = -HUGE_VALL;
};

// Gathers in one pass what the reductions need. Missing values are counted but kept out of the
// sums and limits, where a single NaN would spoil the totals.
WORD Reduce(EVNode* cell, Tally& t) {
  EVNode* r = nullptr;
  if (WORD e = Evaluate(cell, 1, r)) return e;
  do {
    long double v = Number(*EVGetNextValue(r, 0));
    if (Missing(v)) {
      ++t.missing;
      // In a do-while loop this jumps to the condition, so the range is still tested for its end.
      continue;
    }
    ++t.present;
    t.sum += v;
    t.squares += v * v;
    t.low = std::min(t.low, v);
    t.high = std::max(t.high, v);
  } while (EVRangeHasMore(r));
  return 0;
}

// Sample deviation from the two sums. For 2, 4, 6 the sum is 12 and the squares are 56, so (56 - 3
// * 4 * 4) / 2 = 4 and the result is 2. The absolute value catches a difference that rounding has
// pushed just below zero. A single value is divided by 1 instead of 0.
long double StdDev(const Tally& t) {
  if (t.present == 0) return MissingValue();
  const long double n = t.present;
  const long double m = t.sum / n;
  const long double d = t.present <= 1 ? 1.0L : n - 1.0L;
  return math::Sqrt(fabsl(t.squares - n * m * m) / d);
}

// The function sees the finished tally and its NaN results are stored as missing, so each
// reduction writes exactly one value when no error occurs.
template <class F>
WORD Reduction(EVNode* cell, F f) {
  Tally t;
  if (WORD e = Reduce(cell, t)) return e;
  return Put(cell, f(t));
}

WORD Count(EVNode* c) { return Reduction(c, [](const Tally& t) -> long double { return t.present; }); }
WORD MissingCount(EVNode* c) {
  return Reduction(c, [](const Tally& t) -> long double { return t.missing; });
}
WORD Max(EVNode* c) {
  return Reduction(c, [](const Tally& t) { return t.present ? t.high : MissingValue(); });
}
WORD Min(EVNode* c) {
  return Reduction(c, [](const Tally& t) { return t.present ? t.low : MissingValue(); });
}
// Divides by the present values alone, unlike Avg, so one missing entry does not make the mean
// missing.
WORD Mean(EVNode* c) {
  return Reduction(c, [](const Tally& t) { return t.present ? t.sum / t.present : MissingValue(); });
}
WORD Total(EVNode* c) {
  return Reduction(c, [](const Tally& t) { return t.present ? t.sum : MissingValue(); });
}
WORD StdDevOf(EVNode* c) { return Reduction(c, &StdDev); }
// The deviation over the root of the count: 2, 4, 6 give 2 / sqrt(3), about 1.155. The test for
// present values comes first and keeps the division from being made with a zero count.
WORD StdErr(EVNode* c) {
  return Reduction(c, [](const Tally& t) {
    return t.present ? StdDev(t) / math::Sqrt(static_cast<long double>(t.present)) : MissingValue();
  });
}
// Counts positions, missing ones included, so it can exceed what Count returns for the same range.
WORD Size(EVNode* cell) {
  EVNode* r = nullptr;
  if (WORD e = Evaluate(cell, 1, r)) return e;
  return Put(cell, static_cast<long double>(RangeSize(r)));
}

// ---- Running values ----

WORD Sum(EVNode* cell) {
  EVNode* r = nullptr;
  if (WORD e = Evaluate(cell, 1, r)) return e;
  long double t = 0;
  do {
    long double v = Number(*EVGetNextValue(r, 0));
    if (!Missing(v)) t += v;
    // A missing entry stays missing in its place while the total carries on past it: 1, missing, 2
    // gives 1, missing, 3.
    if (WORD e = Put(cell, Missing(v) ? v : t)) return e;
  } while (EVRangeHasMore(r));
  return 0;
}

WORD Diff(EVNode* cell) {
  EVNode* r = nullptr;
  if (WORD e = Evaluate(cell, 1, r)) return e;
  // Starting from 0 makes the first difference the first value itself: 3, 5, 9 gives 3, 2, 4. A
  // missing entry leaves p alone, so 3, missing, 9 gives 3, missing, 6.
  long double p = 0;
  do {
    long double v = Number(*EVGetNextValue(r, 0));
    if (WORD e = Put(cell, Missing(v) ? v : v - p)) return e;
    if (!Missing(v)) p = v;
  } while (EVRangeHasMore(r));
  return 0;
}

WORD Nth(EVNode* cell) {
  long double step = 0;
  if (WORD e = Scalar(cell, 2, "nth: step", step)) return e;
  // The sign of the step is ignored, and a step below 1 becomes 1, which also keeps the remainder
  // below from dividing by zero. A step of 3 keeps positions 0, 3, 6 and so on, so the first value
  // is part of the result.
  DWORD k = WholePart<WORD>(fabsl(step));
  if (k == 0) k = 1;
  EVNode* r = nullptr;
  if (WORD e = Evaluate(cell, 1, r)) return e;
  DWORD p = 0;
  do {
    DWCell v = *EVGetNextValue(r, 0);
    if (p++ % k == 0)
      if (WORD e = EVPutNextValue(v, cell)) return e;
  } while (EVRangeHasMore(r));
  return 0;
}

// The value at a 0-based position of a range, blocks down each column.
const DWCell* ElementOf(EVNode* r, DWORD index) {
  if (IsBlock(r)) {
    const WORD* w = Words(r);
    DWORD h = DWORD(w[kBlockEndRow]) - w[kBlockStartRow];
    // A block without rows would divide by zero in the next line. Otherwise, with a height of 4,
    // index 9 is column 2, row 1, both relative to the block.
    if (h == 0) return EVIndexedGet(r, 0, 0);
    return EVIndexedGet(r, index / h, index % h);
  }
  return EVIndexedGet(r, 0, index);
}

WORD RunAvg(EVNode* cell) {
  long double window = 0;
  if (WORD e = Scalar(cell, 2, "runavg: window", window)) return e;
  EVNode* r = nullptr;
  if (WORD e = Evaluate(cell, 1, r)) return e;
  const DWORD n = RangeSize(r);
  long double w = fabsl(window);
  // A window wider than the range is cut to its size, which bounds the inner loop.
  if (w > n) w = n;
  // The window reaches h positions to each side, so its real width is 2h + 1: a window of 3 gives
  // h = 1, and windows of 4 and 5 both give h = 2 and cover five values.
  const long h = WholePart<long>(w / 2);
  if (WORD e = EVMakeBlockResult(cell, r, nullptr, nullptr, nullptr)) return e;
  long p = 0;
  do {
    long double sum = 0;
    // Volatile keeps the division below from being folded or dropped, so it really takes place and
    // can raise its floating-point status.
    volatile long double count = 0;
    for (long i = -h; i <= h; ++i) {
      long double v;
      if (i == 0) {
        // The centre value is the one read that steps the range, so the range advances once per
        // result. The neighbours are fetched by index.
        v = Number(*EVGetNextValue(r, 0));
      } else {
        long q = p + i;
        // Positions off either end repeat the end value. With 10, 20, 30 and a window of 3, the
        // first mean is (10 + 10 + 20) / 3, about 13.33.
        DWORD at = q < 0 ? 0 : DWORD(q) < n ? DWORD(q) : (n ? n - 1 : 0);
        v = Number(*ElementOf(r, at));
      }
      if (!Missing(v)) {
        sum += v;
        count = count + 1;
      }
    }
    // A window with nothing present divides 0 by 0: the capture records
    // it, and the position is missing.
    volatile long double mean = sum / count;
    if (WORD e = Put(cell, count == 0 ? MissingValue() : static_cast<long double>(mean))) return e;
    ++p;
  } while (EVRangeHasMore(r));
  return 0;
}

// ---- Paths ----

struct Walk {
  EVNode* x = nullptr;
  EVNode* y = nullptr;
};

WORD Points(EVNode* cell, Walk& w) {
  if (WORD e = Evaluate(cell, 1, w.x)) return e;
  return Evaluate(cell, 2, w.y);
}

// Walks until both ranges are used up, so the longer one sets the number of points. The callback
// has no way to stop the walk.
template <class F>
void EachPair(Walk& w, F f) {
  do {
    long double x = Number(*EVGetNextValue(w.x, 0));
    long double y = Number(*EVGetNextValue(w.y, 0));
    f(x, y);
  } while (EVRangeHasMore(w.x) || EVRangeHasMore(w.y));
}

// Writes the path length so far at each point. For (0,0), (3,4), (3,8) it gives missing, 5, 9,
// since the first point has nothing before it. An incomplete point gives missing and is bridged:
// the next distance runs from the last complete point.
WORD PartDist(EVNode* cell) {
  Walk w;
  if (WORD e = Points(cell, w)) return e;
  long double px = MissingValue(), py = MissingValue(), total = 0;
  WORD error = 0;
  EachPair(w, [&](long double x, long double y) {
    // After a failed write the remaining points are read but nothing more is written, so the first
    // error is the one returned.
    if (error) return;
    bool present = !Missing(x) && !Missing(y);
    if (present && !Missing(px) && !Missing(py)) {
      total += math::Sqrt((x - px) * (x - px) + (y - py) * (y - py));
      error = Put(cell, total);
    } else {
      error = Put(cell, MissingValue());
    }
    if (present) px = x, py = y;
  });
  return error;
}

WORD Dist(EVNode* cell) {
  Walk w;
  if (WORD e = Points(cell, w)) return e;
  long double px = MissingValue(), py = MissingValue(), total = 0;
  bool any = false;
  EachPair(w, [&](long double x, long double y) {
    // The start is seeded from the first present x and the first present y. When both belong to
    // the same point, that point adds a distance of 0, so a single point gives 0 and not missing.
    if (Missing(px) && !Missing(x)) px = x;
    if (Missing(py) && !Missing(y)) py = y;
    if (Missing(x) || Missing(y)) return;
    total += math::Sqrt((x - px) * (x - px) + (y - py) * (y - py));
    px = x, py = y;
    any = true;
  });
  return Put(cell, any ? total : MissingValue());
}

// Shoelace formula: each edge adds half the cross product of its two ends, and a last term closes
// the path back to the first point. The square (0,0), (2,0), (2,2), (0,2) adds 0, -2, -2 and a
// closing 0, so the area is 4. The absolute value makes the direction of travel irrelevant; loops
// that run in opposite directions cancel each other.
WORD Area(EVNode* cell) {
  Walk w;
  if (WORD e = Points(cell, w)) return e;
  long double fx = MissingValue(), fy = MissingValue(), px = fx, py = fy, a = 0;
  bool any = false;
  EachPair(w, [&](long double x, long double y) {
    if (Missing(fx) && !Missing(x)) fx = px = x;
    if (Missing(fy) && !Missing(y)) fy = py = y;
    if (Missing(x) || Missing(y)) return;
    a += (x * py - px * y) / 2;
    px = x, py = y;
    any = true;
  });
  if (!any) return Put(cell, MissingValue());
  a += (fx * py - fy * px) / 2;
  return Put(cell, fabsl(a));
}

// ---- Generators ----

WORD PutGenerated(EVNode* cell, DWORD n, long double (*next)(void*), void* state) {
  // No value at all still has to be a result, so the cell is made an empty column explicitly. The
  // callback takes its state as a pointer because it is a plain function pointer, and the lambdas
  // passed to it must therefore capture nothing.
  if (n == 0) {
    EVEmptyColumnResult(cell);
    return 0;
  }
  for (DWORD i = 0; i < n; ++i)
    if (WORD e = Put(cell, next(state))) return e;
  return 0;
}

// The number of values a generator writes for a count: the row limit at
// most, none below 1.
DWORD GeneratedCount(long double c) {
  if (c >= static_cast<long double>(RowLimit())) return RowLimit();
  // Written as a negation so that NaN, which fails every comparison, also gives 0 and does not
  // reach the conversion below.
  if (!(c >= 1.0L)) return 0;
  return WholePart<DWORD>(c);
}

// Gives the values from start towards stop, in a direction set by the two ends and not by the sign
// of the step. data(1, 10, 4) has a count of 9 / 4 + 1 = 3.25, cut to 3, and yields 1, 5, 9.
WORD Data(EVNode* cell) {
  const int count = EVCountArgs(cell);
  if (count < 2 || count > 3) return WrongCount(cell, "data");
  long double start = 0, stop = 0, step = 0;
  if (WORD e = Scalar(cell, 1, "data: start value", start)) return e;
  if (WORD e = Scalar(cell, 2, "data: stop value", stop)) return e;
  if (WORD e = Scalar(cell, 3, "data: step value", step)) return e;
  if (Missing(step)) step = 1;
  long double c;
  if (start != stop) {
    c = fabsl((stop - start) / (step == 0.0L ? 1.0L : step)) + 1.0L;
  } else {
    // With equal ends the third argument is the number of repeats: data(5, 5, 3) gives 5, 5, 5.
    c = step;
    step = 0;
  }
  step = start > stop ? -fabsl(step) : fabsl(step);
  const DWORD n = GeneratedCount(c);
  struct Sequence {
    long double start, stop, step;
    DWORD n, i;
  } s{start, stop, step, n, 0};
  return PutGenerated(cell, n, [](void* p) {
    auto& q = *static_cast<Sequence*>(p);
    // Each value is computed from its index and not added to the one before, so rounding errors do
    // not build up along a long sequence.
    long double v = q.start + static_cast<long double>(q.i) * q.step;
    if (++q.i == q.n) {
      // Rounding may carry the last value slightly past stop, and here it is brought back to it.
      if (q.step > 0 ? v > q.stop : v < q.stop) v = q.stop;
    }
    return v;
  }, &s);
}

// The generator, shared by both random functions and kept while the
// library is loaded.
struct Generator {
  // Each function keeps its own seed and toggle, but both draw from the one table and state below.
  // Every successful argument read reseeds, which refills that table for the call.
  long double randomSeed = 0.457834537L;
  long double gaussianSeed = 0.272067655976872L;
  bool randomToggle = false;
  bool gaussianToggle = false;
  long double state = 0;
  long double table[101] = {};
};
Generator g_generator;

// Brings a seed into 0 to 1 by dropping its sign and inverting what is above 1, so 4 and -4 both
// become 0.25. A missing seed keeps the stored one, which is stepped all the same, so successive
// calls without a seed go on to new values. The step gives a nonzero result, and the last call
// therefore refills the table.
void Reseed(long double& stored, long double seed) {
  if (!Missing(seed)) stored = seed;
  if (stored < 0) stored = -stored;
  if (stored > 1) stored = 1 / stored;
  stored = EVRandomStep(stored);
  EVShuffledRandom(stored);
}

struct RandomArgs {
  DWORD n = 0;
  long double a = 0, b = 0;
};

WORD RandomArguments(EVNode* cell, LPCSTR function, const LPCSTR texts[4], long double& stored,
                     long double defaultA, long double defaultB, RandomArgs& out) {
  if (EVCountArgs(cell) > 4) return WrongCount(cell, function);
  // All four arguments are read before anything is changed, so an error in one of them leaves the
  // stored seed and the table as they were.
  long double v[4];
  for (int i = 0; i < 4; ++i)
    if (WORD e = Scalar(cell, i + 1, texts[i], v[i])) return e;
  // A missing count stands for one value, whereas a given count below 1 stands for none.
  out.n = GeneratedCount(Missing(v[0]) ? 1.0L : v[0]);
  Reseed(stored, v[1]);
  out.a = Missing(v[2]) ? defaultA : v[2];
  out.b = Missing(v[3]) ? defaultB : v[3];
  return 0;
}

WORD Random(EVNode* cell) {
  static const LPCSTR texts[4] = {"random: count", "random: seed", "random: low", "random: high"};
  RandomArgs a;
  if (WORD e = RandomArguments(cell, "random", texts, g_generator.randomSeed, 0, 1, a)) return e;
  return PutGenerated(cell, a.n, [](void* p) {
    auto& q = *static_cast<RandomArgs*>(p);
    long double u = EVShuffledRandom(0);
    // Every second draw is mirrored to 1 - u. The toggle lives in the shared generator and is not
    // reset by a seed, so it carries over from one call to the next.
    if (g_generator.randomToggle) u = 1 - u;
    g_generator.randomToggle = !g_generator.randomToggle;
    return u * (q.b - q.a) + q.a;
  }, &a);
}

WORD Gaussian(EVNode* cell) {
  static const LPCSTR texts[4] = {"gaussian: count", "gaussian: seed", "gaussian: mean",
                                  "gaussian: deviation"};
  RandomArgs a;
  if (WORD e = RandomArguments(cell, "gaussian", texts, g_generator.gaussianSeed, 0, 1, a)) return e;
  return PutGenerated(cell, a.n, [](void* p) {
    auto& q = *static_cast<RandomArgs*>(p);
    // Twelve uniform draws have a mean of 6 and a variance of 12 / 12 = 1. Their sum less 6 is
    // thus close to a standard normal value and stays between -6 and 6. Twelve is even, so each
    // value leaves the toggle as it found it.
    long double s = 0;
    for (int i = 0; i < 12; ++i) {
      long double u = g_generator.gaussianToggle ? EVShuffledRandom(0) : 1 - EVShuffledRandom(0);
      s += u;
      g_generator.gaussianToggle = !g_generator.gaussianToggle;
    }
    return (s - 6) * q.b + q.a;
  }, &a);
}

// ---- Tables ----

// The running maxima of a table, a missing entry counting as above every
// value: the first entry a value does not exceed is the first maximum it
// does not exceed, found by a binary search.
std::vector<long double> RunningMaxima(const std::vector<long double>& table) {
  // The table 1, 5, 3, 9 becomes 1, 5, 5, 9. The maxima do not decrease even if the table does,
  // which is the order the binary search in FirstNotExceeded depends on.
  std::vector<long double> maxima(table.size());
  long double m = -HUGE_VALL;
  for (size_t i = 0; i < table.size(); ++i) {
    long double t = Missing(table[i]) ? HUGE_VALL : table[i];
    if (Missing(table[i])) m = HUGE_VALL;
    m = std::max(m, t);
    maxima[i] = m;
  }
  return maxima;
}

// The 0-based index of the first entry x does not exceed; the size when
// x exceeds them all. A missing x exceeds nothing.
size_t FirstNotExceeded(const std::vector<long double>& maxima, long double x) {
  // Needed before the search, because NaN has no place in the ordering.
  if (Missing(x)) return 0;
  return static_cast<size_t>(std::lower_bound(maxima.begin(), maxima.end(), x) - maxima.begin());
}

WORD Lookup(EVNode* cell) {
  const int count = EVCountArgs(cell);
  if (count < 2 || count > 3) return WrongCount(cell, "lookup");
  EVNode *values = nullptr, *table = nullptr, *results = nullptr;
  if (WORD e = Evaluate(cell, 1, values)) return e;
  if (WORD e = Evaluate(cell, 2, table)) return e;
  if (WORD e = Evaluate(cell, 3, results)) return e;
  // The sizes must agree because a table index is used directly as an index into the results.
  if (results && RangeSize(table) != RangeSize(results))
    return EVFlagArgError(cell, EVCAT_EVALUATE, EVERR_UNEQUALRANGES, "lookup");
  const std::vector<long double> maxima = RunningMaxima(Numbers(table));
  const std::vector<DWCell> paired = Cells(results);
  // With the table 1, 5, 9, a value of 4 finds index 1 and gives the position 2, or the second
  // result if results are given. A value above the whole table gives the last result, or missing
  // when there are no results. A missing value finds the first entry.
  do {
    long double x = Number(*EVGetNextValue(values, 0));
    size_t i = FirstNotExceeded(maxima, x);
    DWCell out;
    if (results)
      out = paired.empty() ? MissingCell() : paired[std::min(i, paired.size() - 1)];
    else
      out = i < maxima.size() ? NumberCell(static_cast<long double>(i + 1)) : MissingCell();
    if (WORD e = EVPutNextValue(out, cell)) return e;
  } while (EVRangeHasMore(values));
  return 0;
}

WORD Histogram(EVNode* cell) {
  EVNode *data = nullptr, *bins = nullptr;
  if (WORD e = Evaluate(cell, 2, bins)) return e;
  std::vector<long double> uppers;
  bool equal = EVIsSingle(bins);
  if (equal) {
    EVResetRange(bins);
    long double n = Number(*EVGetNextValue(bins, 0));
    EVResetRange(bins);
    // The count must be whole and at least 1. The check also rules out NaN, and the upper limit is
    // tested before the bins are allocated.
    if (Missing(n) || n != floorl(n) || n < 1 || n > static_cast<long double>(RowLimit()) - 1)
      return Domain(cell, "histogram");
    uppers.resize(WholePart<DWORD>(n));
  } else {
    uppers = Numbers(bins);
  }
  if (WORD e = Evaluate(cell, 1, data)) return e;
  const std::vector<long double> values = Numbers(data);
  if (equal) {
    // Equal bins run from the smallest to the largest present value. For data from 0 to 10 and
    // five bins the upper bounds are 2, 4, 6, 8, 10, and a value equal to a bound belongs to the
    // bin that ends there. If no value is present the bounds are not usable, but then nothing is
    // counted either and the bins stay 0.
    long double lo = HUGE_VALL, hi = -HUGE_VALL;
    for (long double v : values)
      if (!Missing(v)) lo = std::min(lo, v), hi = std::max(hi, v);
    const long double w = (hi - lo) / static_cast<long double>(uppers.size());
    long double upper = lo;
    for (long double& u : uppers) u = upper = upper + w;
  }
  const std::vector<long double> maxima = RunningMaxima(uppers);
  // Bounds given by the caller need one more bin for the values above the last of them. Equal bins
  // already reach the largest value.
  std::vector<DWORD> counts(equal ? uppers.size() : uppers.size() + 1);
  for (long double v : values) {
    if (Missing(v)) continue;
    size_t i = FirstNotExceeded(maxima, v);
    // Adding the width repeatedly can leave the last equal bound slightly below the largest value,
    // which would then fall past the end; it is counted in the last bin.
    if (i >= counts.size()) i = counts.size() - 1;
    ++counts[i];
  }
  for (DWORD c : counts)
    if (WORD e = Put(cell, static_cast<long double>(c))) return e;
  return 0;
}

WORD Interpolate(EVNode* cell) {
  EVNode *xs = nullptr, *ys = nullptr, *nx = nullptr;
  if (WORD e = Evaluate(cell, 1, xs)) return e;
  if (WORD e = Evaluate(cell, 2, ys)) return e;
  if (WORD e = Evaluate(cell, 3, nx)) return e;
  auto height = [](const EVNode* b) {
    return DWORD(Words(b)[kBlockEndRow]) - Words(b)[kBlockStartRow];
  };
  // Two blocks must also have the same height. Otherwise the values, read down each column, would
  // pair an x with a y from another row.
  if (EVIsSingle(xs) || RangeSize(xs) != RangeSize(ys) ||
      (IsBlock(xs) && (!IsBlock(ys) || height(xs) != height(ys))))
    return Domain(cell, "interpolate");
  const std::vector<long double> x = Numbers(xs);
  const std::vector<long double> y = Numbers(ys);
  if (x.size() < 2 || x[0] == x[1]) return Domain(cell, "interpolate");
  const bool ascending = x[1] > x[0];
  for (size_t i = 2; i < x.size(); ++i)
    if (ascending ? !(x[i] > x[i - 1]) : x[i] > x[i - 1]) return Domain(cell, "interpolate");
  const long double low = ascending ? x.front() : x.back();
  const long double high = ascending ? x.back() : x.front();
  // Comparing in the direction of the x values lets one search serve both rising and falling
  // tables.
  auto before = [ascending](long double o, long double c) { return ascending ? o < c : o > c; };
  if (WORD e = EVMakeBlockResult(cell, nx, nullptr, nullptr, nullptr)) return e;
  size_t at = 0;
  long double previous = MissingValue();
  bool first = true;
  do {
    long double c = Number(*EVGetNextValue(nx, 0));
    long double r = MissingValue();
    if (!Missing(c) && c >= low && c <= high) {
      // The search goes on from the last position while the new values advance in table order, and
      // starts again at 0 when one repeats or turns back. Missing and out-of-range values leave
      // the position as it is.
      if (first || !before(previous, c)) at = 0;
      first = false;
      previous = c;
      while (at + 1 < x.size() && before(x[at], c)) ++at;
      // Here x[at] is the first table point not before c. For x = 1, 2, 4 and y = 10, 20, 40, a c
      // of 3 stops at 4 and gives 40 - (4 - 3) / (4 - 2) * 20 = 30. At index 0 there is no earlier
      // point, so its y is taken as it stands.
      const long double o = x[at], yo = y[at];
      if (o == c || at == 0)
        r = yo;
      else
        r = yo - (o - c) / (o - x[at - 1]) * (yo - y[at - 1]);
    }
    if (WORD e = Put(cell, r)) return e;
  } while (EVRangeHasMore(nx));
  return 0;
}

WORD Polynomial(EVNode* cell) {
  const int count = EVCountArgs(cell);
  // Twelve arguments are x and eleven coefficients, so the degree is at most 10. The range form
  // keeps to the same limit of eleven.
  if (count < 2 || count > 12) return WrongCount(cell, "polynomial");
  EVNode* second = nullptr;
  if (WORD e = Evaluate(cell, 2, second)) return e;
  std::vector<long double> coefficients;
  if (EVIsSingle(second)) {
    for (int i = 2; i <= count; ++i) {
      long double c = 0;
      if (WORD e = Scalar(cell, i, "polynomial: coefficient", c)) return e;
      coefficients.push_back(c);
    }
  } else {
    if (count != 2) return WrongCount(cell, "polynomial");
    for (long double c : Numbers(second)) {
      // Missing entries are left out and the later ones move down a power: 1, missing, 3 stands
      // for 1 + 3x. A coefficient given as a separate argument is not skipped, and a missing one
      // makes every result missing.
      if (Missing(c)) continue;
      if (coefficients.size() == 11) return Domain(cell, "polynomial");
      coefficients.push_back(c);
    }
  }
  EVNode* x = nullptr;
  if (WORD e = Evaluate(cell, 1, x)) return e;
  if (WORD e = EVMakeBlockResult(cell, x, nullptr, nullptr, nullptr)) return e;
  do {
    long double v = Number(*EVGetNextValue(x, 0));
    // Coefficients run from the constant term upwards, with q holding the current power of v. For
    // 1, 2, 3 at x = 2 the sum is 1 + 4 + 12 = 17.
    long double s = 0, q = 1;
    for (long double c : coefficients) {
      s += c * q;
      q *= v;
    }
    // A value that cannot be stored fails the call.
    if (WORD e = Put(cell, Missing(v) ? v : s)) return e;
  } while (EVRangeHasMore(x));
  return 0;
}

}  // namespace

// ---- Sorting ----

namespace {
// One region for the whole library, not one per context: each keyed sort overwrites it.
SwapRegion g_swapRegion;
}

void SetSwapRegion(const SwapRegion* region) {
  // A null pointer leaves the stored region unchanged.
  if (region) g_swapRegion = *region;
}

int GetSwapRegion(SwapRegion* region) {
  // The comma operator reports the bad parameter first and then makes -1 the value returned.
  if (!region) return QZReportBadParameters("GetSwapRegion"), -1;
  *region = g_swapRegion;
  return 0;
}

namespace {

HDW TempSheet() { return Current() ? Current()->tempWorksheet : 0; }

WORD SortRect(WORD key, WORD left, WORD top, WORD right, WORD bottom) {
  // The sort works on the worksheet itself, so written values must have reached it before the
  // call.
  if (WORD e = FlushWrites()) return e;
  DropAllReads();
  WORD e = DWSORTRECT(TempSheet(), key, left, top, right, bottom, 0);
  // The rows have moved, so reads held from before the sort no longer match the sheet. They are
  // dropped even when the sort fails.
  DropAllReads();
  return e;
}

WORD Sort(EVNode* cell) {
  const int count = EVCountArgs(cell);
  if (count < 1 || count > 2) return WrongCount(cell, "sort");
  EVNode* r = nullptr;
  if (WORD e = Evaluate(cell, 1, r)) return e;
  // Anything but a block is first copied into the result and then sorted there, so the source
  // range keeps its order.
  if (!IsBlock(r)) {
    do
      if (WORD e = EVPutNextValue(*EVGetNextValue(r, 0), cell)) return e;
    while (EVRangeHasMore(r));
    if (cell->valueKind != EVR_TEMPCOLUMN) return 0;
    const WORD* w = Words(cell);
    if (w[kEndRow] <= w[kStartRow]) return 0;
    // The rectangle's edges are inclusive while the end row of a range is exclusive, hence the 1
    // taken off.
    return SortRect(w[kColumn], w[kColumn], w[kStartRow], w[kColumn], w[kEndRow] - 1);
  }
  const WORD* rw = Words(r);
  const DWORD width = DWORD(rw[kEndCol]) - rw[kStartCol];
  const DWORD height = DWORD(rw[kBlockEndRow]) - rw[kBlockStartRow];
  EVNode* key = nullptr;
  bool keyInside = false;
  DWORD keyOffset = 0;
  if (count == 2) {
    if (WORD e = Evaluate(cell, 2, key)) return e;
    if (!IsColumn(key)) return EVFlagArgError(cell, EVCAT_EVALUATE, EVERR_BADRANGE, "sort");
    // A key names a column of the block only on the block's own worksheet.
    const bool sameSheet = (key->valueKind == EVR_TEMPCOLUMN) == (r->valueKind == EVR_TEMPBLOCK);
    const WORD column = Words(key)[kColumn];
    // For a block with start column 3 and end column 6, a key in column 4 is inside at offset 1.
    // If the result starts at column 20, the sort key is then column 21.
    keyInside = sameSheet && column >= rw[kStartCol] && column < rw[kEndCol];
    keyOffset = keyInside ? DWORD(column) - rw[kStartCol] : 0;
  }
  WORD copied = 0;
  if (key && !keyInside) {
    // An outside key is copied to a column of its own, allocated just before the result block. The
    // rectangle sorted later runs from this column to the last result column, so the two
    // allocations must stay next to each other and in this order.
    if (WORD e = EVAllocTempColumns(1, &copied)) return e;
    EVResetRange(key);
    for (DWORD row = 0; row < height; ++row)
      if (WORD e = WriteTempCell(cell, copied, row, *EVGetNextValue(key, 0))) return e;
  }
  WORD first = 0;
  if (WORD e = TempBlockResult(cell, width, height, first)) return e;
  EVResetRange(r);
  for (DWORD k = 0; k < width * height; ++k) {
    if (WORD e = EVPutNextValue(*EVGetNextValue(r, 0), cell)) return e;
    if (!EVRangeHasMore(r)) EVResetRange(r);
  }
  EVResetRange(cell);
  // An empty block is done here. Going on would take 1 from a zero height or width and wrap round.
  if (height == 0 || width == 0) return 0;
  const WORD last = static_cast<WORD>(DWORD(first) + width - 1);
  if (key) {
    // With a key, whole rows move together under one rectangle. An outside key column is part of
    // it and is sorted along, but it lies to the left of the result and does not show in it.
    SwapRegion region;
    region.key = keyInside ? static_cast<WORD>(first + keyOffset) : copied;
    region.startRow = 0;
    region.endRow = static_cast<WORD>(height - 1);
    region.firstColumn = keyInside ? first : copied;
    region.endColumn = last;
    SetSwapRegion(&region);
    if (GetSwapRegion(&region) != 0) return EVERR_INTERNAL;
    return SortRect(region.key, region.firstColumn, region.startRow, region.endColumn,
                    region.endRow);
  }
  // Without a key each column is sorted by itself, so values that shared a row are separated.
  for (WORD c = first; c <= last; ++c)
    if (WORD e = SortRect(c, c, 0, c, static_cast<WORD>(height - 1))) return e;
  return 0;
}

// The 58 names in order: the parser's table.
const EVBuiltin kBuiltins[] = {
    {"cell", 2, &BuiltinCell},          {"col", 0, &BuiltinCol},
    {"block", 0, &BuiltinBlock},        {"abs", 1, &Abs},
    {"acos", 1, &Inverse<&math::Acos, true>},                 {"arccos", 1, &Inverse<&math::Acos, true>},
    {"arcsin", 1, &Inverse<&math::Asin, true>},               {"arctan", 1, &Inverse<&math::Atan, false>},
    {"area", 2, &Area},                 {"asin", 1, &Inverse<&math::Asin, true>},
    {"atan", 1, &Inverse<&math::Atan, false>},                 {"avg", 0, &Avg},
    {"cos", 1, &Forward<&math::Cos>},                   {"cosh", 1, &Forward<&math::Cosh>},
    {"count", 1, &Count},               {"choose", 2, &ChooseOf},
    {"data", 0, &Data},                 {"diff", 1, &Diff},
    {"dist", 2, &Dist},                 {"partdist", 2, &PartDist},
    {"exp", 1, &Exp},                   {"factorial", 1, &FactorialOf},
    {"gaussian", 0, &Gaussian},         {"histogram", 2, &Histogram},
    {"if", 0, &If},                     {"int", 1, &Int},
    {"interpolate", 3, &Interpolate},   {"ln", 1, &Ln},
    {"log", 1, &Log},                   {"lookup", 0, &Lookup},
    {"max", 1, &Max},                   {"mean", 1, &Mean},
    {"min", 1, &Min},                   {"missing", 1, &MissingCount},
    {"mod", 2, &Mod},                   {"nth", 2, &Nth},
    {"polynomial", 0, &Polynomial},     {"prec", 2, &Prec},
    {"random", 0, &Random},             {"rand", 0, &Random},
    {"rnd", 0, &Random},                {"round", 2, &Round},
    {"runavg", 2, &RunAvg},             {"sin", 1, &Forward<&math::Sin>},
    {"sinh", 1, &Forward<&math::Sinh>},                 {"size", 1, &Size},
    {"sort", 0, &Sort},                 {"sqrt", 1, &Sqrt},
    {"stddev", 1, &StdDevOf},           {"stderr", 1, &StdErr},
    {"sum", 1, &Sum},                   {"tan", 1, &Forward<&math::Tan>},
    {"tanh", 1, &Forward<&math::Tanh>},                 {"total", 1, &Total},
    {"makeblock", 3, &BuiltinMakeBlock}, {"blockwidth", 1, &BuiltinBlockWidth},
    {"blockheight", 1, &BuiltinBlockHeight}, {"subblock", 0, &BuiltinSubBlock},
    {nullptr, 0, nullptr},
};

}  // namespace

long double EVRandomStep(long double x) {
  // For x from 0 to 1, a is at most 566927 and the product below stays under the signed 32-bit
  // limit, so b is between 0 and 566926. The added half then keeps the result strictly between 0
  // and 1. An a of 0 gives 5701.5 / 566927, about 0.01006.
  const int32_t a = WholePart<int32_t>(x * 566927.0L);
  // 32-bit signed arithmetic: wraps as the integers of the generator do.
  const int32_t b = static_cast<int32_t>(static_cast<uint32_t>(a) * 3612u + 5701u) % 566927;
  return (static_cast<long double>(b) + 0.5L) / 566927.0L;
}

// A nonzero x restarts the generator and fills the table before drawing; 0 means just draw. One
// step picks a table slot, the slot's value is returned and a second step refills it, so the order
// of the output is shuffled against that of the steps.
long double EVShuffledRandom(long double x) {
  Generator& g = g_generator;
  if (x != 0) {
    g.state = x;
    for (long double& entry : g.table) entry = g.state = EVRandomStep(g.state);
  }
  g.state = EVRandomStep(g.state);
  // The state times 101 picks one of 101 slots, and the clamp keeps the index inside the table.
  const int j = std::clamp(WholePart<int>(101.0L * g.state), 0, 100);
  const long double result = g.table[j];
  g.state = EVRandomStep(g.state);
  g.table[j] = g.state;
  return result;
}

namespace testing {
// Puts back the initial seeds, toggles and an empty table, so a sequence of calls can be repeated
// from the same start.
void ResetGenerator() { g_generator = Generator(); }
}  // namespace testing

const EVBuiltin* BuiltinTable() { return kBuiltins; }

// The closing null entry is not counted.
int BuiltinCount() { return static_cast<int>(std::size(kBuiltins)) - 1; }

// The comparison ignores case, so "SUM" finds "sum". The pointer returned refers to the static
// table and must not be freed. The loop relies on the null name that ends the table.
const EVBuiltin* FindBuiltin(LPCSTR name) {
  if (!name) return nullptr;
  for (const EVBuiltin* b = kBuiltins; b->name; ++b)
    if (lstrcmpi(b->name, name) == 0) return b;
  return nullptr;
}

bool IsAssignable(LPCSTR builtinName) {
  // Compares addresses, not text, so the name must be the pointer taken from the table, as
  // FindBuiltin's result holds it; an equal string stored elsewhere gives false. It also ties
  // cell, col and block to the first three places of the table.
  return builtinName == kBuiltins[0].name || builtinName == kBuiltins[1].name ||
         builtinName == kBuiltins[2].name;
}

}  // namespace formiq
