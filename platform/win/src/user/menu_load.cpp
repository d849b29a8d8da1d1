// Menus and accelerator tables from a module's resources.
#include "kernel/memory_guard.h"
#include "user/accel_table.h"
#include "user/menu_object.h"

#include <windows.h>

#include <span>

namespace {

// Finds, loads and locks a resource, hands its exact bytes to `make` and
// gives the resource back on every path.
template <class H, class Make>
H FromResource(HINSTANCE instance, LPCSTR name, LPCSTR type, Make make) {
  HRSRC found = FindResource(instance, name, type);
  if (!found) return H();
  HGLOBAL block = LoadResource(instance, found);
  if (!block) return H();
  H result{};
  if (const auto* bytes = static_cast<const BYTE*>(LockResource(block))) {
    result = make(std::span<const BYTE>(bytes, SizeofResource(instance, found)));
    GlobalUnlock(block);
  }
  FreeResource(block);
  return result;
}

}  // namespace

extern "C" {

HMENU LoadMenu(HINSTANCE hInstance, LPCSTR lpszMenuName) {
  return w16::GuardedCall(HMENU(), [&] {
    return FromResource<HMENU>(hInstance, lpszMenuName, RT_MENU, w16::user::MenuFromTemplate);
  });
}

HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpszTableName) {
  return w16::GuardedCall(HACCEL(), [&] {
    return FromResource<HACCEL>(hInstance, lpszTableName, RT_ACCELERATOR,
                                w16::user::AccelFromTable);
  });
}

}  // extern "C"
