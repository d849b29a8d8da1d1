// Start-up and module-unload hooks (platform extension).
#ifndef W16_HOOKS_H
#define W16_HOOKS_H

#include <w16/types.h>

#endif  // W16_HOOKS_H
