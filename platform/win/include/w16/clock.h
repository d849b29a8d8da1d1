// The platform clock (platform extension): milliseconds since start, read by
// GetTickCount, timers, double clicks and caret blinking. Under tests it is a
// virtual clock that only moves when told.
#ifndef W16_CLOCK_H
#define W16_CLOCK_H

#include <w16/types.h>

namespace w16::clock {

DWORD Now();

// Switches to a virtual clock starting at `start` ms; Advance moves it.
void UseVirtual(DWORD start = 0);
void Advance(DWORD ms);
bool IsVirtual();
// Back to the real clock (the end of a test's virtual time).
void UseReal();

}  // namespace w16::clock

#endif  // W16_CLOCK_H
