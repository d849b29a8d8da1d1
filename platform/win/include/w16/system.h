// System information, the clock and debugging output.
#ifndef W16_SYSTEM_H
#define W16_SYSTEM_H

#include <w16/types.h>

#endif  // W16_SYSTEM_H
