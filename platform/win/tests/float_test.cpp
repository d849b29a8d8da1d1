#include <w16float.h>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <unistd.h>
#include <vector>

namespace {

class Float87 : public ::testing::Test {
 protected:
  void SetUp() override { _fpreset(); }
  void TearDown() override {
    _fpsignal(nullptr);
    _fpreset();
  }
};

volatile double g_zero = 0.0;
volatile long double g_big = std::numeric_limits<long double>::max();

TEST_F(Float87, StatusReportsAndClearClearsExceptions) {
  EXPECT_EQ(_status87(), 0u);
  volatile double q = 1.0 / g_zero;
  EXPECT_TRUE(q > 0);  // infinity: the exception stays masked
  EXPECT_TRUE(_status87() & SW_ZERODIVIDE);

  volatile long double o = g_big * 2;
  (void)o;
  unsigned sw = _clear87();  // returns the status from before the clearing
  EXPECT_TRUE(sw & SW_ZERODIVIDE);
  EXPECT_TRUE(sw & SW_OVERFLOW);
  EXPECT_EQ(_status87(), 0u);

  volatile double n = g_zero / g_zero;
  EXPECT_TRUE(n != n);
  EXPECT_TRUE(_status87() & SW_INVALID);
}

TEST_F(Float87, ControlWordKeepsUnmaskedExceptionsOffTheHardware) {
  EXPECT_EQ(_control87(0, 0), unsigned(CW_DEFAULT));
  // A caller unmasks zero-divide: the word says so ...
  unsigned cw = _control87(0, EM_ZERODIVIDE);
  EXPECT_EQ(cw & EM_ZERODIVIDE, 0u);
  EXPECT_EQ(_control87(0, 0), cw);
  // ... but a division by zero still gives infinity and only sets the flag.
  volatile double q = -1.0 / g_zero;
  EXPECT_TRUE(q < 0);
  EXPECT_TRUE(_status87() & SW_ZERODIVIDE);

  // Masking everything and restoring, as a guarded evaluation does.
  unsigned saved = _control87(0, 0);
  EXPECT_EQ(_control87(MCW_EM, MCW_EM) & MCW_EM, unsigned(MCW_EM));
  _control87(saved, 0xFFFF);
  EXPECT_EQ(_control87(0, 0), saved);
}

TEST_F(Float87, RoundingAndPrecisionReachTheHardware) {
  struct Row {
    unsigned rc;
    long long expected;  // of 2.5 and -2.5 rounded by rint
    long long expected_negative;
  };
  const std::vector<Row> rows = {
      {RC_NEAR, 2, -2}, {RC_DOWN, 2, -3}, {RC_UP, 3, -2}, {RC_CHOP, 2, -2}};
  volatile double pos = 2.5, neg = -2.5;
  volatile long double lpos = 2.5L;
  for (const Row& r : rows) {
    EXPECT_EQ(_control87(r.rc, MCW_RC) & MCW_RC, r.rc);
    EXPECT_EQ(std::llrint(pos), r.expected) << r.rc;  // SSE unit
    EXPECT_EQ(std::llrint(neg), r.expected_negative) << r.rc;
    EXPECT_EQ(std::llrintl(lpos), r.expected) << r.rc;  // 80-bit unit
  }
  _control87(RC_NEAR, MCW_RC);

  _control87(PC_24, MCW_PC);
  EXPECT_EQ(_control87(0, 0) & MCW_PC, unsigned(PC_24));
  volatile long double third = 1.0L;
  third = third / 3.0L;
  EXPECT_EQ(static_cast<float>(third), third);  // only 24 bits of mantissa
  _fpreset();
  EXPECT_EQ(_control87(0, 0), unsigned(CW_DEFAULT));
  third = 1.0L;
  third = third / 3.0L;
  EXPECT_NE(static_cast<double>(third), third);  // full 64 bits again
}

int g_signal = 0;
int g_code = 0;
void Record(int sig, int code) {
  g_signal = sig;
  g_code = code;
}
void Other(int, int) {}

TEST_F(Float87, RaiseCallsTheStoredHandler) {
  EXPECT_EQ(_fpraise(FPE_ZERODIVIDE), 0);  // no handler: nothing happens
  EXPECT_EQ(_fpsignal(Record), nullptr);
  EXPECT_EQ(_fpraise(FPE_ZERODIVIDE), 1);
  EXPECT_EQ(g_signal, SIGFPE);
  EXPECT_EQ(g_code, FPE_ZERODIVIDE);
  EXPECT_EQ(g_code - 122, 9);  // the transform library's numbering
  // Saving and restoring the handler around a guarded piece of work.
  FPSIGNALPROC previous = _fpsignal(Other);
  EXPECT_EQ(previous, &Record);
  EXPECT_EQ(_fpsignal(previous), &Other);
  _fpreset();  // keeps the handler
  EXPECT_EQ(_fpraise(FPE_OVERFLOW), 1);
  EXPECT_EQ(g_code, FPE_OVERFLOW);
}

TEST_F(Float87, HandlerIsNeverBoundToTheHostSignal) {
  struct sigaction before {
  }, after{};
  sigaction(SIGFPE, nullptr, &before);
  _fpsignal(Record);
  sigaction(SIGFPE, nullptr, &after);
  EXPECT_EQ(before.sa_handler, after.sa_handler);
  EXPECT_NE(reinterpret_cast<void*>(after.sa_handler), reinterpret_cast<void*>(&Record));
}

// Were the handler bound to the host signal, the child would end here with
// status 0 (instead of looping on the faulting division), failing the test.
void ExitCleanly(int, int) { _exit(0); }

[[gnu::noipa, gnu::no_sanitize("integer-divide-by-zero")]] int Divide(int a, int b) {
  return a / b;
}

void DivideByZeroWithHandler() {
  _fpsignal(ExitCleanly);
  volatile int one = 1;
  volatile int zero = 0;
  volatile int result = Divide(one, zero);
  std::exit(result & 0);
}

using Float87DeathTest = Float87;

// The integer division traps as on any host; the handler of the
// floating-point signal never sees it, so nothing returns into the faulting
// instruction and the process ends.
TEST_F(Float87DeathTest, IntegerDivisionByZeroEndsTheProgramInsteadOfLooping) {
  EXPECT_DEATH(DivideByZeroWithHandler(), "");
}

}  // namespace
