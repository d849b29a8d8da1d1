#include "kernel/module_loader.h"

#include "kernel/module_hooks.h"
#include "kernel/module_registry.h"
#include "kernel/module_search.h"
#include "kernel/object_table.h"

#include <w16/diag.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace w16 {
namespace {

enum : WORD {
  kErrNotFound = 2,
  kErrOutOfMemory = 8,
  kErrNotAModule = 11,
  kErrInitFailed = 20,
  kLowestHandle = 32,
};

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Absolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

void FillIdentity(Module& m) {
  struct stat st;
  if (stat(m.hostPath.c_str(), &st) == 0) {
    m.dev = st.st_dev;
    m.ino = st.st_ino;
  }
}

// The file a descriptor was mapped from.
std::string FileOf(const ModuleDescriptor* d) {
  Dl_info info{};
  if (dladdr(d, &info) && info.dli_fname) return info.dli_fname;
  return {};
}

// Why dlopen refused a file we found: a dependency that is not there, a
// failed allocation, or a file that is not a module we can map.
WORD ClassifyDlError(const char* text) {
  if (!text) return kErrNotAModule;
  if (std::strstr(text, "cannot open shared object file")) return kErrNotFound;
  if (std::strstr(text, "Cannot allocate memory") || std::strstr(text, "out of memory"))
    return kErrOutOfMemory;
  return kErrNotAModule;
}

// The files of the objects a mapped object names as its dependencies and
// that are mapped.
std::vector<std::string> NeededFiles(void* dl) {
  std::vector<std::string> out;
  link_map* map = nullptr;
  if (!dl || dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_ld) return out;
  const char* strtab = nullptr;
  for (const ElfW(Dyn)* d = map->l_ld; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag != DT_STRTAB) continue;
    ElfW(Addr) a = d->d_un.d_ptr;
    // The host loader relocates a writable dynamic section in place; a
    // read-only one still holds the unrelocated address.
    if (a < map->l_addr) a += map->l_addr;
    strtab = reinterpret_cast<const char*>(a);
  }
  if (!strtab) return out;
  for (const ElfW(Dyn)* d = map->l_ld; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag != DT_NEEDED) continue;
    void* h = dlopen(strtab + d->d_un.d_val, RTLD_LAZY | RTLD_NOLOAD);
    if (!h) continue;
    link_map* dep = nullptr;
    if (dlinfo(h, RTLD_DI_LINKMAP, &dep) == 0 && dep && dep->l_name && *dep->l_name)
      out.emplace_back(dep->l_name);
    dlclose(h);
  }
  return out;
}

}  // namespace

bool Module::Answers(std::string_view upperName) const {
  if (upperName == descriptor->name) return true;
  for (const char* const* a = descriptor->aliases; a && *a; ++a)
    if (upperName == *a) return true;
  return false;
}

void (*Module::Export(std::string_view upperName, WORD ordinal) const)() {
  for (unsigned i = 0; i < descriptor->exportCount; ++i) {
    const ExportEntry& e = descriptor->exports[i];
    if (!e.name) continue;
    if (ordinal ? e.ordinal == ordinal : upperName == e.name) return e.address;
  }
  return nullptr;
}

ModuleLoader& ModuleLoader::Get() {
  // Lives until exit: modules still mapped then are left to the host.
  static ModuleLoader* loader = new ModuleLoader;
  return *loader;
}

const std::string& ModuleLoader::ExecutablePath() {
  if (exePath_.empty()) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) exePath_ = exe.string();
  }
  return exePath_;
}

Module* ModuleLoader::Add(std::unique_ptr<Module> m) {
  // A module handle must be 32 or more, since smaller values are load
  // errors; the table shares its low values with files, so those that come
  // our way are kept as empty entries and never handed out.
  WORD h = 0;
  while ((h = ModuleFileTable().Add({KernelKind::Module, nullptr})) != 0 && h < kLowestHandle) {
  }
  if (!h) return nullptr;
  ModuleFileTable().Get(h)->object = m.get();
  m->handle = HINSTANCE(h);
  modules_.push_back(std::move(m));
  return modules_.back().get();
}

void ModuleLoader::Remove(Module* m) {
  ModuleFileTable().Remove(static_cast<WORD>(m->handle));
  auto it = std::find_if(modules_.begin(), modules_.end(),
                         [m](const std::unique_ptr<Module>& p) { return p.get() == m; });
  if (it != modules_.end()) modules_.erase(it);
}

void ModuleLoader::AdoptLinked() {
  for (const ModuleDescriptor* d : TakeRegisteredModules()) {
    auto m = std::make_unique<Module>();
    m->descriptor = d;
    m->linked = true;
    m->hostPath = d->kind == ModuleKind::Program ? ExecutablePath() : Absolute(FileOf(d));
    FillIdentity(*m);
    if (!Add(std::move(m))) Log("no handle left for module %s", d->name);
  }
}

Module* ModuleLoader::Find(HINSTANCE handle) {
  AdoptLinked();
  if (!handle) return Program();
  return LookupKernelObject<Module>(static_cast<WORD>(handle), KernelKind::Module);
}

Module* ModuleLoader::FindByName(std::string_view name) {
  AdoptLinked();
  std::string upper = Upper(name);
  for (auto& m : modules_)
    if (m->Answers(upper)) return m.get();
  return nullptr;
}

Module* ModuleLoader::FindByFile(const std::string& hostPath) {
  AdoptLinked();
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return nullptr;
  for (auto& m : modules_)
    if (m->ino == st.st_ino && m->dev == st.st_dev) return m.get();
  return nullptr;
}

Module* ModuleLoader::Program() {
  AdoptLinked();
  for (auto& m : modules_)
    if (m->descriptor->kind == ModuleKind::Program) return m.get();
  return nullptr;
}

std::vector<Module*> ModuleLoader::LinkedLibraries() {
  AdoptLinked();
  std::vector<Module*> out;
  for (auto& m : modules_)
    if (m->linked && m->descriptor->kind == ModuleKind::Library) out.push_back(m.get());
  return out;
}

UINT ModuleLoader::SetErrorMode(UINT mode) { return std::exchange(errorMode_, mode); }

WORD ModuleLoader::Load(std::string_view name) {
  AdoptLinked();
  if (name.empty()) return kErrNotFound;
  if (!IsDosPath(name)) {
    std::string moduleName = ModuleNameOf(name);
    if (Module* m = moduleName.empty() ? nullptr : FindByName(moduleName)) {
      ++m->uses;
      return static_cast<WORD>(m->handle);
    }
  }
  ModuleFileSearch found = FindModuleFile(name);
  if (found.hostPath.empty()) return static_cast<WORD>(found.error);
  if (Module* m = FindByFile(found.hostPath)) {
    ++m->uses;
    return static_cast<WORD>(m->handle);
  }

  dlerror();
  void* dl = dlopen(found.hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  std::vector<const ModuleDescriptor*> fresh = TakeRegisteredModules();
  if (!dl) {
    const char* why = dlerror();
    Log("cannot load %s: %s", found.hostPath.c_str(), why ? why : "unknown error");
    return ClassifyDlError(why);
  }
  link_map* map = nullptr;
  std::string mapped = dlinfo(dl, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name
                           ? std::string(map->l_name)
                           : found.hostPath;

  // The requested file's descriptor; the others came in with its
  // dependencies, which registered first.
  const ModuleDescriptor* own = nullptr;
  std::vector<std::pair<const ModuleDescriptor*, std::string>> depFiles;
  for (const ModuleDescriptor* d : fresh) {
    std::string file = FileOf(d);
    if (file == mapped && !own)
      own = d;
    else
      depFiles.emplace_back(d, std::move(file));
  }
  if (!own) {
    Log("%s is not a module of this platform", found.hostPath.c_str());
    dlclose(dl);
    return kErrNotAModule;
  }

  // Records in registration order, so that LibMain runs dependencies first.
  std::vector<Module*> added;
  bool complete = true;
  for (auto& [d, file] : depFiles) {
    auto m = std::make_unique<Module>();
    m->descriptor = d;
    m->hostPath = Absolute(file);
    // Our own reference, so that the dependency can outlive the module that
    // brought it in when it is also loaded by itself.
    m->dl = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    FillIdentity(*m);
    void* depDl = m->dl;
    Module* rec = Add(std::move(m));
    if (!rec) {
      if (depDl) dlclose(depDl);
      complete = false;
      break;
    }
    added.push_back(rec);
  }
  Module* self = nullptr;
  if (complete) {
    auto m = std::make_unique<Module>();
    m->descriptor = own;
    m->hostPath = found.hostPath;
    m->dl = dl;
    FillIdentity(*m);
    self = Add(std::move(m));
  }
  if (!self) {
    Log("no handle left for module %s", own->name);
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
      void* depDl = (*it)->dl;
      Remove(*it);
      if (depDl) dlclose(depDl);
    }
    dlclose(dl);
    return kErrOutOfMemory;
  }
  self->deps = added;
  added.push_back(self);
  // A module that a new one needs and that was loaded before gains a use,
  // so that it is not ended while the new one still calls it.
  std::vector<Module*> heldOld;
  for (Module* m : added) {
    for (const std::string& file : NeededFiles(m->dl)) {
      Module* dep = FindByFile(file);
      if (!dep || std::find(added.begin(), added.end(), dep) != added.end()) continue;
      ++dep->uses;
      m->deps.push_back(dep);
      heldOld.push_back(dep);
    }
  }

  char empty[] = "";
  for (size_t i = 0; i < added.size(); ++i) {
    Module* m = added[i];
    auto libMain = m->descriptor->libMain;
    if (!libMain || libMain(m->handle, 0, 0, empty)) continue;
    Log("LibMain of %s failed; the module is not loaded", m->descriptor->name);
    // Unwind this load: the failed module and those started before it.
    RunModuleUnloadHooks(m->handle);
    for (size_t j = i; j-- > 0;) {
      RunModuleUnloadHooks(added[j]->handle);
      if (added[j]->descriptor->wep) added[j]->descriptor->wep(WEP_FREE_DLL);
    }
    for (Module* dep : heldOld) --dep->uses;
    std::vector<void*> handles;
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
      if ((*it)->dl) handles.push_back((*it)->dl);
      Remove(*it);
    }
    for (void* h : handles) dlclose(h);
    return kErrInitFailed;
  }
  return static_cast<WORD>(self->handle);
}

void ModuleLoader::Free(HINSTANCE handle) {
  if (!handle) return;
  if (Module* m = Find(handle)) Release(m);
}

void ModuleLoader::Release(Module* m) {
  if (m->linked) {
    // The program's own reference never goes away.
    if (m->uses > 1) --m->uses;
    return;
  }
  if (--m->uses > 0) return;
  Unload(m);
}

void ModuleLoader::Unload(Module* m) {
  RunModuleUnloadHooks(m->handle);
  if (m->descriptor->wep) m->descriptor->wep(WEP_FREE_DLL);
  void* dl = m->dl;
  std::vector<Module*> deps = std::move(m->deps);
  Remove(m);
  if (dl) dlclose(dl);
  // A dependency may have been unloaded meanwhile by a hook or a WEP.
  for (auto it = deps.rbegin(); it != deps.rend(); ++it) {
    Module* dep = *it;
    bool live = std::any_of(modules_.begin(), modules_.end(),
                            [dep](const std::unique_ptr<Module>& p) { return p.get() == dep; });
    if (live) Release(dep);
  }
}

}  // namespace w16
