// Code addresses in the system's form: which module a pointer lies in and at
// what offset, found through the dynamic linker's map of loaded objects.
#include <w16/diag.h>

#include <dlfcn.h>

#include <cstdint>

namespace w16 {

DWORD LogicalCodeAddress(const void* p) {
  Dl_info info{};
  if (!p || !dladdr(p, &info) || !info.dli_fbase) return 0;
  uintptr_t off = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(info.dli_fbase);
  return static_cast<DWORD>(MAKELONG(off & 0xFFFF, 1 + (off >> 16)));
}

}  // namespace w16
