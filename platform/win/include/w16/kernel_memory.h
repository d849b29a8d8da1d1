// Global and local memory.
#ifndef W16_KERNEL_MEMORY_H
#define W16_KERNEL_MEMORY_H

#include <w16/types.h>

#endif  // W16_KERNEL_MEMORY_H
