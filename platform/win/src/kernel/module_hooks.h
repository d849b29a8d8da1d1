// Running the start-up and module-unload hooks that other areas register
// through w16/hooks.h.
#ifndef W16_KERNEL_MODULE_HOOKS_H
#define W16_KERNEL_MODULE_HOOKS_H

#include <w16/hooks.h>

namespace w16 {

// Runs the start-up hooks in registration order; the first non-zero result
// stops them and is returned.
int RunStartupHooks();

void RunModuleUnloadHooks(HINSTANCE module);

}  // namespace w16

#endif  // W16_KERNEL_MODULE_HOOKS_H
