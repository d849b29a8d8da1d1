// The platform clock, virtual under tests (platform extension).
#ifndef W16_CLOCK_H
#define W16_CLOCK_H

#include <w16/types.h>

#endif  // W16_CLOCK_H
