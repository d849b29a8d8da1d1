// Windows-1252 strings and wsprintf.
#ifndef W16_STRINGS_H
#define W16_STRINGS_H

#include <w16/types.h>

#endif  // W16_STRINGS_H
