// The floating-point error code: the status check after a node, the signal,
// the capture's restore, the math functions' error hook and the conversion
// of reals into fields.
#include "formiq_fixture.h"

#include <w16float.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

using namespace formiq;

// Keeps a computation from being folded at compile time.
long double Opaque(long double x) {
  // Without the volatile read the compiler could work out the overflows and divisions below
  // itself, and no status flag would be raised at run time.
  volatile long double v = x;
  return v;
}

// The rows with two flags fix the priority: overflow with divide must give the overflow code, and
// divide with invalid the divide code.
TEST_F(FormiqTest, TheStatusCheckMapsOverflowThenDivideThenInvalid) {
  OpenSelected();
  struct Case {
    const char* what;
    unsigned flags;  // raised by computations below
    WORD code;       // 0: the code stays and the flags are cleared
  } cases[] = {
      {"overflow", SW_OVERFLOW, EVFPE_RANGEOVERFLOW},
      {"divide", SW_ZERODIVIDE, EVFPE_ZERODIVIDE},
      {"invalid", SW_INVALID, EVFPE_INVALID},
      {"overflow and divide", SW_OVERFLOW | SW_ZERODIVIDE, EVFPE_RANGEOVERFLOW},
      {"divide and invalid", SW_ZERODIVIDE | SW_INVALID, EVFPE_ZERODIVIDE},
      {"inexact only", SW_INEXACT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FpCapture capture;
    // 99 is a marker that none of the mapped rows expect, so a code that was left alone still
    // reads 99.
    EVSETFPERROR(99);
    volatile long double sink = 0;
    // Status flags accumulate, so a row with two bits leaves both flags standing when
    // CheckFpStatus runs. The volatile sink keeps these otherwise unused results from being
    // dropped.
    if (c.flags & SW_OVERFLOW) sink = Opaque(LDBL_MAX) * 2;
    if (c.flags & SW_ZERODIVIDE) sink = Opaque(1) / Opaque(0);
    if (c.flags & SW_INVALID) sink = Opaque(0) / Opaque(0);
    if (c.flags & SW_INEXACT) sink = Opaque(1) / Opaque(3);
    (void)sink;
    CheckFpStatus();
    EXPECT_EQ(EVGETFPERROR(), c.code ? c.code : 99);
    if (!c.code) {
      // A status that maps to no code must still be wiped, or the inexact flag from 1/3 would
      // remain for whoever reads the status next.
      EXPECT_EQ(_status87() & (SW_INEXACT | SW_OVERFLOW | SW_ZERODIVIDE | SW_INVALID), 0u);
    }
  }
}

void RecordingHandler(int, int) {}

TEST_F(FormiqTest, TheSignalStoresItsCodeAndTheCaptureRestoresTheCallersState) {
  OpenSelected();
  // The handler and a mask with only overflow masked are chosen to differ from what the capture
  // sets up, so that the checks after the block can tell a real restore from no change.
  _fpsignal(&RecordingHandler);
  _control87(EM_OVERFLOW, MCW_EM);
  {
    FpCapture capture;
    EXPECT_EQ(_control87(0, 0) & MCW_EM, unsigned(MCW_EM)) << "every exception is masked";
    for (int code = FPE_INVALID; code <= FPE_STACKUNDERFLOW; ++code) {
      ASSERT_EQ(_fpraise(code), 1);
      // Subtracting 122 turns the run-time signal number 129 into 7, the same shift that
      // EVSETFPERROR applies.
      EXPECT_EQ(EVGETFPERROR(), code - 122) << code;
    }
  }
  EXPECT_EQ(_fpsignal(nullptr), &RecordingHandler) << "the caller's handler is back";
  EXPECT_EQ(_control87(0, 0) & MCW_EM, unsigned(EM_OVERFLOW)) << "and its control word";
  // Puts the default control word back, since the one set above leaves most exceptions unmasked
  // and would trap in later tests.
  _fpreset();
}

TEST_F(FormiqTest, SetFpErrorShiftsTheRunTimesNumbers) {
  EXPECT_EQ(EVGETFPERROR(), 0) << "no context";
  OpenSelected();
  struct Case {
    WORD given, stored;
  } cases[] = {{129, 7}, {139, 17}, {128, 128}, {5, 5}, {0, 0}};
  // The shift starts at 129: 129 - 122 = 7 and 139 - 122 = 17, while 128 and smaller numbers are
  // stored unchanged.
  for (const Case& c : cases) {
    EXPECT_EQ(EVSETFPERROR(c.given), 0);
    EXPECT_EQ(EVGETFPERROR(), c.stored) << c.given;
  }
}

// Each function's answer and the code it leaves, starting from 99.
struct MathCase {
  // The calls are plain function pointers, which lambdas without captures convert to, so each row
  // carries its own computation and runs it only after the code has been set to 99.
  const char* what;
  long double (*call)();
  long double value;  // NaN: the missing value is expected
  WORD code;
};

long double Missing() { return MissingValue(); }

TEST_F(FormiqTest, MathFunctionsGiveTheHooksResultsAndCodes) {
  OpenSelected();
  const long double inf = HUGE_VALL;
  const long double nan = std::nanl("");
  const MathCase cases[] = {
      // Domain errors: the missing value and code 1.
      {"sqrt(-1)", [] { return math::Sqrt(Opaque(-1)); }, nan, EVFPE_DOMAIN},
      {"log(-1)", [] { return math::Log(Opaque(-1)); }, nan, EVFPE_DOMAIN},
      {"log10(-2)", [] { return math::Log10(Opaque(-2)); }, nan, EVFPE_DOMAIN},
      {"asin(2)", [] { return math::Asin(Opaque(2)); }, nan, EVFPE_DOMAIN},
      {"acos(-1.5)", [] { return math::Acos(Opaque(-1.5)); }, nan, EVFPE_DOMAIN},
      {"pow(-8, 0.5)", [] { return math::Pow(Opaque(-8), Opaque(0.5)); }, nan, EVFPE_DOMAIN},
      // Singularities keep the pole's infinity.
      {"log(0)", [] { return math::Log(Opaque(0)); }, -inf, EVFPE_SINGULARITY},
      {"log10(0)", [] { return math::Log10(Opaque(0)); }, -inf, EVFPE_SINGULARITY},
      {"pow(0, -1)", [] { return math::Pow(Opaque(0), Opaque(-1)); }, inf, EVFPE_SINGULARITY},
      {"pow(-0, -3)", [] { return math::Pow(Opaque(-0.0L), Opaque(-3)); }, -inf, EVFPE_SINGULARITY},
      {"pow(-0, -2)", [] { return math::Pow(Opaque(-0.0L), Opaque(-2)); }, inf, EVFPE_SINGULARITY},
      // Overflow: IEEE infinities of either sign.
      {"exp(20000)", [] { return math::Exp(Opaque(20000)); }, inf, EVFPE_OVERFLOW},
      {"pow(10, 5000)", [] { return math::Pow(Opaque(10), Opaque(5000)); }, inf, EVFPE_OVERFLOW},
      {"sinh(-20000)", [] { return math::Sinh(Opaque(-20000)); }, -inf, EVFPE_OVERFLOW},
      {"cosh(20000)", [] { return math::Cosh(Opaque(20000)); }, inf, EVFPE_OVERFLOW},
      // Underflow: zero from non-zero arguments.
      {"exp(-20000)", [] { return math::Exp(Opaque(-20000)); }, 0, EVFPE_UNDERFLOW},
      {"pow(10, -5000)", [] { return math::Pow(Opaque(10), Opaque(-5000)); }, 0, EVFPE_UNDERFLOW},
      // Ordinary and exact results report nothing.
      {"sqrt(4)", [] { return math::Sqrt(Opaque(4)); }, 2, 99},
      {"pow(-8, 3)", [] { return math::Pow(Opaque(-8), Opaque(3)); }, -512, 99},
      {"fmod(4, 2)", [] { return math::Fmod(Opaque(4), Opaque(2)); }, 0, 99},
      {"floor(0.5)", [] { return math::Floor(Opaque(0.5)); }, 0, 99},
      {"exp(-inf)", [] { return math::Exp(Opaque(-HUGE_VALL)); }, 0, 99},
      {"atan(inf)", [] { return math::Atan(Opaque(HUGE_VALL)); }, atanl(HUGE_VALL), 99},
      {"cos(0)", [] { return math::Cos(Opaque(0)); }, 1, 99},
      {"tanh(1)", [] { return math::Tanh(Opaque(1)); }, tanhl(1), 99},
      {"log(e)", [] { return math::Log(Opaque(expl(1))); }, 1, 99},
  };
  for (const MathCase& c : cases) {
    SCOPED_TRACE(c.what);
    EVSETFPERROR(99);
    long double r = c.call();
    // A NaN is never equal to itself, so the expected missing value is recognised by its bit
    // pattern instead of by comparison.
    if (std::isnan(c.value)) {
      EXPECT_TRUE(QZIsRealIndefinite(QZRealFromLongDouble(r)));
    } else {
      EXPECT_EQ(r, c.value);
    }
    EXPECT_EQ(EVGETFPERROR(), c.code);
  }
  // A subnormal result underflows too.
  EVSETFPERROR(99);
  // LDBL_MIN / 1024 lies ten binary places below the smallest normal number, and the sine of so
  // small an argument is practically the argument. The result is therefore tiny but not zero,
  // which shows that underflow is not reported for zero results alone.
  long double r = math::Sin(Opaque(LDBL_MIN / 1024));
  EXPECT_EQ(std::fpclassify(r), FP_SUBNORMAL);
  EXPECT_EQ(EVGETFPERROR(), EVFPE_UNDERFLOW);
}

TEST_F(FormiqTest, ANotANumberArgumentIsPassedThroughWithTheCodeCleared) {
  OpenSelected();
  const long double missing = Missing();
  QZREAL quiet = QZRealFromLongDouble(std::nanl(""));
  // Compares the ten bytes of the extended format, because two NaNs never compare equal and the
  // missing value differs from a quiet NaN only in its bits. Unlike an ordinary result, which
  // leaves 99 standing, a NaN argument sets the code to 0.
  auto check = [&](const char* what, long double (*call)(long double), long double argument) {
    SCOPED_TRACE(what);
    EVSETFPERROR(99);
    QZREAL got = QZRealFromLongDouble(call(argument));
    QZREAL want = QZRealFromLongDouble(argument);
    EXPECT_EQ(std::memcmp(got.bytes, want.bytes, 10), 0) << "the argument's own bytes";
    EXPECT_EQ(EVGETFPERROR(), 0);
  };
  check("sqrt(missing)", &math::Sqrt, missing);
  check("log(missing)", &math::Log, missing);
  check("sin(nan)", &math::Sin, QZRealToLongDouble(quiet));
  EVSETFPERROR(99);
  // A negative base with a fractional exponent would be a domain error, but a missing exponent is
  // handed through before that question arises.
  QZREAL got = QZRealFromLongDouble(math::Pow(Opaque(-2), missing));
  EXPECT_TRUE(QZIsRealIndefinite(got)) << "the second argument when the first is a number";
  EXPECT_EQ(EVGETFPERROR(), 0);
}

TEST_F(FormiqTest, ADomainErrorKeepsCodeOneThroughTheNodesStatusCheck) {
  OpenSelected();
  // The unary plus turns each lambda into a function pointer; without it the three would have
  // different types and could not share one list.
  for (auto call : {+[] { return math::Sqrt(Opaque(-4)); }, +[] { return math::Log(Opaque(0)); },
                    +[] { return math::Asin(Opaque(3)); }}) {
    FpCapture capture;
    EVSETFPERROR(0);
    call();
    WORD code = EVGETFPERROR();
    // If sqrt(-4) left the invalid flag raised, this check would replace EVFPE_DOMAIN with
    // EVFPE_INVALID; likewise log(0) must leave no divide flag behind.
    CheckFpStatus();
    EXPECT_EQ(EVGETFPERROR(), code) << "no status flag was left to overwrite it";
    EXPECT_TRUE(code == EVFPE_DOMAIN || code == EVFPE_SINGULARITY) << code;
  }
}

// The fraction is cut off toward zero, so -2.9 gives -2, and what does not fit goes to the nearest
// limit of the type: -5 becomes 0 in a WORD instead of wrapping to 65531. NaNs, the missing value
// among them, give 0.
TEST_F(FormiqTest, RealsBecomeFieldsByTheirWholePartSaturated) {
  const long double inf = HUGE_VALL;
  EXPECT_EQ(WholePart<short>(2.9L), 2);
  EXPECT_EQ(WholePart<short>(-2.9L), -2);
  EXPECT_EQ(WholePart<short>(1e30L), SHRT_MAX);
  EXPECT_EQ(WholePart<short>(-1e30L), SHRT_MIN);
  EXPECT_EQ(WholePart<short>(std::nanl("")), 0);
  EXPECT_EQ(WholePart<short>(Missing()), 0);
  EXPECT_EQ(WholePart<WORD>(-5.0L), 0);
  EXPECT_EQ(WholePart<WORD>(65535.9L), 65535);
  EXPECT_EQ(WholePart<WORD>(70000.0L), 65535);
  EXPECT_EQ(WholePart<WORD>(inf), 65535);
  EXPECT_EQ(WholePart<DWORD>(1e30L), 0xFFFFFFFFu);
  EXPECT_EQ(WholePart<long>(-inf), LONG_MIN);
  EXPECT_EQ(WholePart<int>(2147483647.5L), INT_MAX);
}

}  // namespace
