// Diagnostic lines and code addresses (platform extension).
#ifndef W16_DIAG_H
#define W16_DIAG_H

#include <w16/types.h>

#endif  // W16_DIAG_H
