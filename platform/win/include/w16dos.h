// The C run time's DOS directory and file calls.
#ifndef W16_W16DOS_H
#define W16_W16DOS_H

#include <w16/types.h>

#endif  // W16_W16DOS_H
