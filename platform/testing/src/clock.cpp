#include <w16/testing/clock.h>

#include <w16/clock.h>

namespace w16::testing {

VirtualClock::VirtualClock(DWORD start)
    : was_virtual_(clock::IsVirtual()), previous_(clock::Now()) {
  clock::UseVirtual(start);
}

VirtualClock::~VirtualClock() {
  if (was_virtual_) {
    clock::UseVirtual(previous_);
  } else {
    clock::UseReal();
  }
}

DWORD VirtualClock::Now() const { return clock::Now(); }

void VirtualClock::Advance(DWORD ms) { clock::Advance(ms); }

void VirtualClock::AdvanceTo(DWORD t) {
  DWORD now = clock::Now();
  // Compared as the wrapping tick count is: t lies ahead when the distance
  // to it is less than half the range.
  DWORD ahead = t - now;
  if (ahead != 0 && ahead < 0x80000000u) clock::Advance(ahead);
}

}  // namespace w16::testing
