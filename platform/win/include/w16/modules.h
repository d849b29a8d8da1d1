// Modules: loading, exports, file names, the task.
#ifndef W16_MODULES_H
#define W16_MODULES_H

#include <w16/types.h>

#endif  // W16_MODULES_H
