// The platform clock: real milliseconds since the library started, or a
// virtual count that only moves when told, so that tests of timers, double
// clicks and timeouts are deterministic. Both wrap at 2^32 ms like the
// target's tick count.
#include <w16/clock.h>

#include <chrono>

namespace w16::clock {
namespace {

class Clock {
 public:
  static Clock& Instance() {
    static Clock clock;
    return clock;
  }

  DWORD Now() const { return virtual_ ? virtual_now_ : RealNow(); }
  void UseVirtual(DWORD start) {
    virtual_ = true;
    virtual_now_ = start;
  }
  void UseReal() { virtual_ = false; }
  void Advance(DWORD ms) { virtual_now_ += ms; }
  bool IsVirtual() const { return virtual_; }

 private:
  using Steady = std::chrono::steady_clock;

  DWORD RealNow() const {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start_);
    return static_cast<DWORD>(ms.count());
  }

  Steady::time_point start_ = Steady::now();
  bool virtual_ = false;
  DWORD virtual_now_ = 0;
};

// Starts the count when the library is loaded rather than at the first read.
[[maybe_unused]] const bool kStarted = (Clock::Instance(), true);

}  // namespace

DWORD Now() { return Clock::Instance().Now(); }
void UseVirtual(DWORD start) { Clock::Instance().UseVirtual(start); }
void UseReal() { Clock::Instance().UseReal(); }
void Advance(DWORD ms) { Clock::Instance().Advance(ms); }
bool IsVirtual() { return Clock::Instance().IsVirtual(); }

}  // namespace w16::clock
