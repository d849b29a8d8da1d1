// The virtual clock for tests: while a VirtualClock lives, GetTickCount,
// timers and everything else that reads the platform clock see a time that
// only moves when the test says so.
#ifndef W16_TESTING_CLOCK_H
#define W16_TESTING_CLOCK_H

#include <w16/types.h>

namespace w16::testing {

class VirtualClock {
 public:
  // Switches to the virtual clock, starting at start ms.
  explicit VirtualClock(DWORD start = 0);
  // Back to the clock in use before (the real one, or an outer guard's).
  ~VirtualClock();
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  DWORD Now() const;
  void Advance(DWORD ms);
  // Moves the clock forward to t (ms); never backwards.
  void AdvanceTo(DWORD t);

 private:
  bool was_virtual_;
  DWORD previous_;
};

}  // namespace w16::testing

#endif  // W16_TESTING_CLOCK_H
