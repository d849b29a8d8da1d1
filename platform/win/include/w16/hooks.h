// Start-up and module-unload hooks (platform extension), so that the window
// manager, GDI and the display backends can take part in the program's start
// and in unloading a module without the kernel knowing them.
#ifndef W16_HOOKS_H
#define W16_HOOKS_H

#include <w16/types.h>

namespace w16 {

// Run by main, in registration order, after the kernel and the drives are set
// up and before WinMain. A hook that returns non-zero ends the program with
// that exit code (it has said why itself).
using StartupHook = int (*)();
void OnStartup(StartupHook hook);

// Run when a module's use count drops to 0, before its WEP and unloading, so
// that its classes, hooks and timers can be dropped.
using ModuleUnloadHook = void (*)(HINSTANCE module);
void OnModuleUnload(ModuleUnloadHook hook);

// Creates the maker's shared profile file and WIN.INI in C:\WINDOWS on first
// run (WIN.INI only when absent).
void SeedWindowsDirectory();

}  // namespace w16

#endif  // W16_HOOKS_H
