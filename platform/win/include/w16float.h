// Floating-point status and the floating-point error signal.
#ifndef W16_W16FLOAT_H
#define W16_W16FLOAT_H

#include <w16/types.h>

#endif  // W16_W16FLOAT_H
