// Tool-helper calls.
#ifndef W16_TOOLHELP_API_H
#define W16_TOOLHELP_API_H

#include <w16/types.h>

#endif  // W16_TOOLHELP_API_H
