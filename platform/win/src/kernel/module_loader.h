// The module loader: the modules of the process (the program, the modules
// linked into it and those LoadLibrary mapped), their handles, names, files
// and use counts. One object for the process.
#ifndef W16_KERNEL_MODULE_LOADER_H
#define W16_KERNEL_MODULE_LOADER_H

#include <w16/module.h>

#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace w16 {

struct Module {
  const ModuleDescriptor* descriptor = nullptr;
  HINSTANCE handle;
  void* dl = nullptr;  // our dlopen handle; null for the program and linked modules
  std::string hostPath;
  dev_t dev = 0;
  ino_t ino = 0;
  int uses = 1;
  bool linked = false;  // the program or linked into it: never unloaded
  // The modules that came in with this one as its dependencies; this module
  // holds one use of each.
  std::vector<Module*> deps;

  // Whether upperName is the module's name or one of its aliases.
  bool Answers(std::string_view upperName) const;
  // The export of an upper-case name, or of an ordinal when name is null.
  void (*Export(std::string_view upperName, WORD ordinal) const)();
};

class ModuleLoader {
 public:
  static ModuleLoader& Get();

  // Takes in the descriptors registered outside a load: the program's and
  // those of the modules linked into it. Every call below does it first.
  void AdoptLinked();

  // A module handle, or a load error below 32.
  WORD Load(std::string_view name);
  void Free(HINSTANCE handle);

  // nullptr for a stale or garbage handle; a null handle is the program.
  Module* Find(HINSTANCE handle);
  Module* FindByName(std::string_view name);
  Module* FindByFile(const std::string& hostPath);
  Module* Program();
  // The libraries linked into the program, in registration order.
  std::vector<Module*> LinkedLibraries();

  // The host path of the running executable.
  const std::string& ExecutablePath();

  UINT SetErrorMode(UINT mode);

 private:
  ModuleLoader() = default;
  Module* Add(std::unique_ptr<Module> m);
  void Remove(Module* m);
  void Release(Module* m);
  void Unload(Module* m);

  std::vector<std::unique_ptr<Module>> modules_;  // in load order
  std::string exePath_;
  UINT errorMode_ = 0;
};

}  // namespace w16

#endif  // W16_KERNEL_MODULE_LOADER_H
