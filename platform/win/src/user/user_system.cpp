#include "user/user_system.h"

#include "gdi/gdi_objects.h"
#include "kernel/module_loader.h"

#include "user/dialog_internal.h"
#include "user/paint_update.h"

#include <w16/diag.h>
#include <w16/hooks.h>

#include <dlfcn.h>

#include <memory>

namespace w16::user {
namespace {

constexpr int kMaxSendDepth = 1000;

std::unique_ptr<UserSystem>& Instance() {
  // Lives until exit: windows may still be destroyed by static destructors.
  static auto* system = new std::unique_ptr<UserSystem>();
  return *system;
}

}  // namespace

UserSystem& UserSystem::Get() {
  auto& p = Instance();
  if (!p) {
    p = std::make_unique<UserSystem>();
    RegisterControlClasses();
  }
  return *p;
}

void UserSystem::Reset() {
  auto& p = Instance();
  if (p) p->windows.DestroyAll();
  p.reset();
  gdi::SysColor::ResetDefaults();  // a fresh system has the default colours
  p = std::make_unique<UserSystem>();
  RegisterControlClasses();
}

LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  UserSystem& s = System();
  if (s.sendDepth >= kMaxSendDepth) {
    // A message loop between windows would otherwise overflow the stack.
    Log("SendMessage nested more than %d deep: message 0x%04X to window 0x%04X dropped",
        kMaxSendDepth, msg, unsigned(WORD(hwnd)));
    return 0;
  }
  ++s.sendDepth;
  struct Leave {
    ~Leave() { --System().sendDepth; }
  } leave;
  return proc(hwnd, msg, wParam, lParam);
}

LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = System().windows.Find(hwnd);
  if (!w) return 0;
  return CallProc(w->proc, hwnd, msg, wParam, lParam);
}

void Beep(UINT type) {
  UserSystem& s = System();
  ++s.beeps;
  Log("beep (%u)", type);
  if (s.beepSink) s.beepSink(type);
}

}  // namespace w16::user

namespace w16::user {
namespace {

// Whether code lies in the file mapped for the module: a timer or hook
// procedure there would be called after the code is gone.
bool CodeIn(const void* code, HINSTANCE module) {
  Module* m = ModuleLoader::Get().Find(module);
  if (!code || !m || !m->descriptor || m->linked) return false;
  Dl_info at{}, of{};
  return dladdr(code, &at) && dladdr(m->descriptor, &of) && at.dli_fbase &&
         at.dli_fbase == of.dli_fbase;
}

}  // namespace

void ModuleUnloading(HINSTANCE module) {
  if (!module || !Instance()) return;  // no window was ever made
  UserSystem& s = System();
  auto inModule = [module](const void* code) { return CodeIn(code, module); };
  s.windows.UnloadModule(module);
  s.hooks.RemoveModule(module, inModule);
  s.timers.KillProcs(inModule);
  s.icons.UnloadModule(module);
}

namespace {
// A module's windows, classes and hooks go before its code does.
const bool kUnloadHookRegistered = (OnModuleUnload(&ModuleUnloading), true);
}  // namespace

void UserSystem::SetScreen(int width, int height) {
  metrics.SetScreen(width, height);
  windows.SetScreen(width, height);
  paint::InvalidateWhole(windows.Desktop());
}
}  // namespace w16::user
