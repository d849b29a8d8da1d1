// Rectangle helpers.
#ifndef W16_RECT_H
#define W16_RECT_H

#include <w16/types.h>

#endif  // W16_RECT_H
