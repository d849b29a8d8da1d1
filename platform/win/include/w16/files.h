// DOS files: OpenFile and the _l calls.
#ifndef W16_FILES_H
#define W16_FILES_H

#include <w16/types.h>

#endif  // W16_FILES_H
