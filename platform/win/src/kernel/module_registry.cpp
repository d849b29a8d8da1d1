// The list of module descriptors registered by the modules' static
// constructors, in load order (a module's dependencies register first).
#include <w16/module.h>

#include <vector>

namespace w16 {

std::vector<const ModuleDescriptor*>& RegisteredModules() {
  static std::vector<const ModuleDescriptor*> modules;
  return modules;
}

}  // namespace w16

extern "C" void w16RegisterModule(const w16::ModuleDescriptor* descriptor) {
  if (descriptor) w16::RegisteredModules().push_back(descriptor);
}
