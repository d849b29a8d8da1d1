// Hooks are registered from static constructors too, so the lists are
// function-local statics that live until exit.
#include "kernel/module_hooks.h"

#include <vector>

namespace w16 {
namespace {

std::vector<StartupHook>& StartupHooks() {
  static auto* hooks = new std::vector<StartupHook>;
  return *hooks;
}

std::vector<ModuleUnloadHook>& UnloadHooks() {
  static auto* hooks = new std::vector<ModuleUnloadHook>;
  return *hooks;
}

}  // namespace

void OnStartup(StartupHook hook) {
  if (hook) StartupHooks().push_back(hook);
}

void OnModuleUnload(ModuleUnloadHook hook) {
  if (hook) UnloadHooks().push_back(hook);
}

int RunStartupHooks() {
  for (StartupHook hook : StartupHooks())
    if (int code = hook()) return code;
  return 0;
}

void RunModuleUnloadHooks(HINSTANCE module) {
  for (ModuleUnloadHook hook : UnloadHooks()) hook(module);
}

}  // namespace w16
