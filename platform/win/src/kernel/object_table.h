// The kernel's table for modules and open files: one family of handle values,
// so that an HINSTANCE and an HFILE never share a value. Entries do not own
// their objects; the module loader and the file layer do.
#ifndef W16_KERNEL_OBJECT_TABLE_H
#define W16_KERNEL_OBJECT_TABLE_H

#include <w16/handle_table.h>

namespace w16 {

enum class KernelKind : unsigned char { Module, File };

struct KernelObject {
  KernelKind kind;
  void* object;
};

// Values start at 5: 0 to 4 are the DOS standard handles.
inline HandleTable<KernelObject>& ModuleFileTable() {
  static HandleTable<KernelObject> table(5, 0xFFFE);
  return table;
}

// The object behind a value, or nullptr when it is stale or of another kind.
template <class T>
T* LookupKernelObject(WORD value, KernelKind kind) {
  KernelObject* o = ModuleFileTable().Get(value);
  return o && o->kind == kind ? static_cast<T*>(o->object) : nullptr;
}

}  // namespace w16

#endif  // W16_KERNEL_OBJECT_TABLE_H
