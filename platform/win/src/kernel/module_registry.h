// The descriptors that modules' static constructors have registered and the
// loader has not yet claimed, in registration order (a module's dependencies
// register before it).
#ifndef W16_KERNEL_MODULE_REGISTRY_H
#define W16_KERNEL_MODULE_REGISTRY_H

#include <w16/module.h>

#include <vector>

namespace w16 {

// Hands over the descriptors registered since the last call.
std::vector<const ModuleDescriptor*> TakeRegisteredModules();

}  // namespace w16

#endif  // W16_KERNEL_MODULE_REGISTRY_H
