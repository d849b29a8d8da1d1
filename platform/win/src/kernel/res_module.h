// What the resource API needs of a module's blob before any memory is
// involved: the checked index, and LoadString's copy.
#ifndef W16_KERNEL_RES_MODULE_H
#define W16_KERNEL_RES_MODULE_H

#include <w16/module.h>

#include "res_index.h"

#include <optional>

namespace w16::res {

// Checks and indexes a registering module's blob. A module without a blob
// has an empty index; a bad blob gives an empty index and one diagnostic
// line naming the module and the fault.
ResourceIndex IndexModuleBlob(const ModuleDescriptor& module);

// LoadString's copy: at most max - 1 characters and a NUL, the count
// returned. A missing id gives 0 and an empty buffer; a null buffer or a max
// below 1 gives 0 and writes nothing.
int CopyResourceString(const ResourceIndex& index, UINT id, LPSTR buffer, int max);

}  // namespace w16::res

#endif  // W16_KERNEL_RES_MODULE_H
