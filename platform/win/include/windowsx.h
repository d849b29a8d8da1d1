// Macro helpers.
#ifndef W16_WINDOWSX_H
#define W16_WINDOWSX_H

#include <w16/types.h>

#endif  // W16_WINDOWSX_H
