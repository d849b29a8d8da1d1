/*
 * Keeps one record per module handle, built on first use, and answers find, load and free requests
 * from it. A find turns an index entry into a handle value in the memory table; a load checks that
 * value, then copies the entry's bytes into a global block shared by later loads. A second map
 * leads from a block back to its module and entry, so both maps must change together. Unloading a
 * module releases its blocks and values.
 */
#include "res_api_store.h"

#include "kernel/module_loader.h"
#include "kernel/memory_table.h"
#include "res_module.h"

#include <w16/hooks.h>
#include <w16/kernel_memory.h>

#include <cstring>

// The platform's own blob, compiled into this library between these
// symbols. They are hidden, so each module file's pair stays its own.
extern "C" const unsigned char w16_res_begin[] __attribute__((weak, visibility("hidden")));
// Weak, so the library still links without a blob; both symbols are then null.
extern "C" const unsigned char w16_res_end[] __attribute__((weak, visibility("hidden")));

namespace w16::res {
namespace {

const ModuleDescriptor& PlatformDescriptor() {
  static const ModuleDescriptor descriptor = {"WIN16",
                                              nullptr,
                                              nullptr,
                                              0,
                                              nullptr,
                                              nullptr,
                                              w16_res_begin,
                                              w16_res_end,
                                              ModuleKind::Library};
  return descriptor;
}

KernelMemory& Memory() { return KernelMemory::Instance(); }

}  // namespace

ResourceStore& ResourceStore::Get() {
  // Lives until exit, like the loader whose unload hook reaches it.
  static ResourceStore* store = new ResourceStore;
  return *store;
}

ResourceStore::ResourceStore() {
  // Without this hook a module's blocks and values would outlive it.
  OnModuleUnload([](HINSTANCE module) { ResourceStore::Get().Drop(module); });
}

// Finds or builds the record for a handle, with 0 meaning the platform's own resources. The
// descriptor is looked up even when a record exists, because a handle can be reused after an
// unload, and only a matching descriptor proves the record still fits.
ResourceStore::ModuleResources* ResourceStore::Of(HINSTANCE module) {
  WORD key = static_cast<WORD>(module);
  const ModuleDescriptor* descriptor = &PlatformDescriptor();
  if (key) {
    Module* m = ModuleLoader::Get().Find(module);
    if (!m) return nullptr;
    descriptor = m->descriptor;
  }
  auto it = modules_.find(key);
  if (it != modules_.end()) {
    if (it->second->descriptor == descriptor) return it->second.get();
    // The handle now names another module.
    Release(*it->second);
    modules_.erase(it);
  }
  auto fresh = std::make_unique<ModuleResources>();
  fresh->descriptor = descriptor;
  fresh->index = IndexModuleBlob(*descriptor);
  // The map holds pointers, so a rehash does not move a record and pointers into its index stay
  // good.
  return modules_.emplace(key, std::move(fresh)).first->second.get();
}

const ResourceIndex* ResourceStore::Index(HINSTANCE module) {
  ModuleResources* m = Of(module);
  return m ? &m->index : nullptr;
}

HRSRC ResourceStore::Find(HINSTANCE module, const ResKey& type, const ResKey& name) {
  ModuleResources* m = Of(module);
  const ResEntry* e = m ? m->index.Find(type, name) : nullptr;
  if (!e) return HRSRC();
  auto it = m->found.find(e);
  if (it != m->found.end()) return HRSRC(it->second->value);
  // Allocated on its own because the memory table keeps its raw address; moving the owning pointer
  // into the map leaves that address unchanged.
  auto found = std::make_unique<Found>(Found{static_cast<WORD>(module), e});
  found->value = Memory().AddObject(MemoryKind::Resource, found.get());
  if (!found->value) return HRSRC();
  // Copied now, since found is given away below while both the return and the catch block still
  // need the value.
  WORD value = found->value;
  try {
    m->found.emplace(e, std::move(found));
  } catch (...) {
    // Otherwise the table would keep a pointer to a destroyed object.
    Memory().RemoveObject(value, MemoryKind::Resource);
    throw;
  }
  return HRSRC(value);
}

// Accepts a value only if the memory table knows it, it was made for this module, and the module's
// record still owns that very object.
const ResEntry* ResourceStore::Entry(HINSTANCE module, HRSRC resource) {
  ModuleResources* m = Of(module);
  if (!m) return nullptr;
  auto* f = static_cast<Found*>(Memory().Object(static_cast<WORD>(resource), MemoryKind::Resource));
  if (!f || f->module != static_cast<WORD>(module)) return nullptr;
  auto it = m->found.find(f->entry);
  return it != m->found.end() && it->second.get() == f ? f->entry : nullptr;
}

HGLOBAL ResourceStore::Load(HINSTANCE module, HRSRC resource) {
  const ResEntry* e = Entry(module, resource);
  if (!e) return HGLOBAL();
  // Cannot be null: Entry has just succeeded for the same module.
  ModuleResources& m = *Of(module);
  WORD key = static_cast<WORD>(module);
  if (auto it = m.loaded.find(e); it != m.loaded.end()) {
    // Two loads of one entry share a block and need two frees.
    ++it->second.uses;
    return it->second.block;
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(e->data.size()));
  if (!block) return HGLOBAL();
  if (!e->data.empty()) {
    void* p = GlobalLock(block);
    if (!p) {
      GlobalFree(block);
      return HGLOBAL();
    }
    std::memcpy(p, e->data.data(), e->data.size());
    GlobalUnlock(block);
  }
  try {
    blocks_.emplace(static_cast<WORD>(block), LoadedAt{key, e});
    m.loaded.emplace(e, Loaded{block, 1});
  } catch (...) {
    // Undoes the first insertion when the second fails, so blocks_ never names a freed block; if
    // the first one failed, there is nothing to erase.
    blocks_.erase(static_cast<WORD>(block));
    GlobalFree(block);
    throw;
  }
  return block;
}

bool ResourceStore::Free(HGLOBAL block) {
  auto at = blocks_.find(static_cast<WORD>(block));
  if (at == blocks_.end()) return false;
  auto m = modules_.find(at->second.module);
  if (m != modules_.end()) {
    auto l = m->second->loaded.find(at->second.entry);
    if (l != m->second->loaded.end() && l->second.block == block) {
      // Other loads still use the block: with two uses, the first free only lowers the count to 1.
      if (--l->second.uses > 0) return true;
      m->second->loaded.erase(l);
    }
  }
  blocks_.erase(at);
  GlobalFree(block);
  return true;
}

void ResourceStore::Release(ModuleResources& m) {
  for (auto& [entry, loaded] : m.loaded) {
    blocks_.erase(static_cast<WORD>(loaded.block));
    GlobalFree(loaded.block);
  }
  m.loaded.clear();
  // The table's raw pointers must go before clear() destroys the objects they name.
  for (auto& [entry, found] : m.found) Memory().RemoveObject(found->value, MemoryKind::Resource);
  m.found.clear();
}

void ResourceStore::Drop(HINSTANCE module) {
  auto it = modules_.find(static_cast<WORD>(module));
  if (it == modules_.end()) return;
  Release(*it->second);
  modules_.erase(it);
}

}  // namespace w16::res
