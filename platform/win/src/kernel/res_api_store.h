// The resources of the process's modules as the API sees them: each module's
// index (made when the module first asks), the HRSRC values of the entries
// found, and the loaded copies with their use counts. One object for the
// process; a module's part goes when the module is unloaded.
#ifndef W16_KERNEL_RES_API_STORE_H
#define W16_KERNEL_RES_API_STORE_H

#include <w16/module.h>

#include "res_index.h"

#include <memory>
#include <unordered_map>

namespace w16::res {

class ResourceStore {
 public:
  static ResourceStore& Get();

  // The index of a module, the platform's own for a null handle; nullptr for
  // a handle that is no module.
  const ResourceIndex* Index(HINSTANCE module);

  // FindResource: one value per entry and module, made on first use.
  HRSRC Find(HINSTANCE module, const ResKey& type, const ResKey& name);
  // The entry of a value found in module; nullptr for a stale value or one
  // of another module.
  const ResEntry* Entry(HINSTANCE module, HRSRC resource);

  // LoadResource and FreeResource.
  HGLOBAL Load(HINSTANCE module, HRSRC resource);
  bool Free(HGLOBAL block);

  // Frees what the module's resources hold: its loaded blocks and its HRSRC
  // values.
  void Drop(HINSTANCE module);

 private:
  struct Found {
    WORD module;
    const ResEntry* entry;
    WORD value = 0;  // its HRSRC
  };
  struct Loaded {
    HGLOBAL block;
    int uses = 0;
  };
  struct ModuleResources {
    const ModuleDescriptor* descriptor = nullptr;
    ResourceIndex index;
    std::unordered_map<const ResEntry*, std::unique_ptr<Found>> found;  // by entry
    std::unordered_map<const ResEntry*, Loaded> loaded;
  };
  struct LoadedAt {
    WORD module;
    const ResEntry* entry;
  };

  ResourceStore();
  ModuleResources* Of(HINSTANCE module);
  void Release(ModuleResources& m);

  std::unordered_map<WORD, std::unique_ptr<ModuleResources>> modules_;  // by handle
  std::unordered_map<WORD, LoadedAt> blocks_;  // loaded blocks by their handle
};

}  // namespace w16::res

#endif  // W16_KERNEL_RES_API_STORE_H
