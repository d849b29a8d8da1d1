// The DOS namespace: drives, paths and wildcard matching (platform extension).
#ifndef W16_DOS_H
#define W16_DOS_H

#include <w16/types.h>

#endif  // W16_DOS_H
