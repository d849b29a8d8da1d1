// Registration must work from static constructors that run before main, so
// the list is a function-local static built on first use.
#include "kernel/module_registry.h"

#include <utility>

namespace w16 {
namespace {

std::vector<const ModuleDescriptor*>& Pending() {
  static auto* pending = new std::vector<const ModuleDescriptor*>;
  return *pending;
}

}  // namespace

std::vector<const ModuleDescriptor*> TakeRegisteredModules() {
  return std::exchange(Pending(), {});
}

}  // namespace w16

extern "C" void w16RegisterModule(const w16::ModuleDescriptor* descriptor) {
  if (!descriptor) return;
  try {
    w16::Pending().push_back(descriptor);
  } catch (...) {
    // Out of memory while a module is being mapped: the load then finds no
    // descriptor and fails as "not one of our modules".
  }
}
