// The floating-point control and status words over the host's environment.
// Exception masks live only in the word reported to callers: the hardware
// keeps every exception masked (see w16float.h).
#include <w16float.h>

#include <cfenv>

namespace w16 {
namespace {

// The x87 control word holds rounding and precision in the same bits as the
// target's control word.
constexpr unsigned kHardwareBits = MCW_RC | MCW_PC;

class FloatUnit {
 public:
  static FloatUnit& Instance() {
    static FloatUnit unit;
    return unit;
  }

  unsigned Control(unsigned value, unsigned mask) {
    unsigned word = (Read() & ~mask) | (value & mask);
    soft_bits_ = word & (MCW_EM | MCW_IC);
    Apply(word & kHardwareBits);
    return Read();
  }

  static unsigned Status() {
    int flags = std::fetestexcept(FE_ALL_EXCEPT);
    unsigned sw = 0;
    if (flags & FE_INVALID) sw |= SW_INVALID;
    if (flags & FE_DIVBYZERO) sw |= SW_ZERODIVIDE;
    if (flags & FE_OVERFLOW) sw |= SW_OVERFLOW;
    if (flags & FE_UNDERFLOW) sw |= SW_UNDERFLOW;
    if (flags & FE_INEXACT) sw |= SW_INEXACT;
    return sw;
  }

  void Reset() {
    std::fesetenv(FE_DFL_ENV);  // clears the flags, masks all, nearest, 64 bits
    soft_bits_ = CW_DEFAULT & (MCW_EM | MCW_IC);
  }

  FPSIGNALPROC SetHandler(FPSIGNALPROC h) {
    FPSIGNALPROC previous = handler_;
    handler_ = h;
    return previous;
  }
  FPSIGNALPROC Handler() const { return handler_; }

 private:
  unsigned Read() const {
    std::fenv_t env;
    std::fegetenv(&env);
    return soft_bits_ | (env.__control_word & kHardwareBits);
  }

  static void Apply(unsigned bits) {
    std::fenv_t env;
    std::fegetenv(&env);
    // Both units round as asked; precision is the 80-bit unit's alone. All
    // exceptions stay masked in both.
    env.__control_word =
        static_cast<unsigned short>((env.__control_word & ~kHardwareBits) | bits | MCW_EM);
    constexpr unsigned kMxcsrRounding = 0x6000;
    constexpr unsigned kMxcsrMasks = 0x1F80;
    env.__mxcsr = (env.__mxcsr & ~kMxcsrRounding) | ((bits & MCW_RC) << 3) | kMxcsrMasks;
    std::fesetenv(&env);
  }

  unsigned soft_bits_ = CW_DEFAULT & (MCW_EM | MCW_IC);
  FPSIGNALPROC handler_ = nullptr;
};

}  // namespace
}  // namespace w16

extern "C" {

unsigned int _control87(unsigned int value, unsigned int mask) {
  return w16::FloatUnit::Instance().Control(value, mask);
}

unsigned int _status87(void) { return w16::FloatUnit::Status(); }

unsigned int _clear87(void) {
  unsigned sw = w16::FloatUnit::Status();
  std::feclearexcept(FE_ALL_EXCEPT);
  return sw;
}

void _fpreset(void) { w16::FloatUnit::Instance().Reset(); }

FPSIGNALPROC _fpsignal(FPSIGNALPROC handler) {
  return w16::FloatUnit::Instance().SetHandler(handler);
}

int _fpraise(int code) {
  FPSIGNALPROC h = w16::FloatUnit::Instance().Handler();
  if (!h) return 0;
  h(SIGFPE, code);
  return 1;
}

}  // extern "C"
