// The module calls of the API over the loader. No exception leaves them: a
// failed allocation is the call's failure value.
#include "kernel/module_loader.h"
#include "kernel/module_search.h"

#include <w16/dos.h>
#include <w16/modules.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr WORD kLoadOutOfMemory = 8;
const HTASK kTheTask = HTASK(WORD(1));

// The loader matches names in upper case; the inner cast keeps bytes above 127 from reaching
// toupper as negative values, for which it is undefined.
std::string Upper(const char* s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

extern "C" {

HINSTANCE LoadLibrary(LPCSTR lpLibFileName) {
  try {
    if (!lpLibFileName) return HINSTANCE(WORD(2));
    // One WORD carries both outcomes: values below 32 are error codes, and the loader hands out no
    // module handle in that range.
    return HINSTANCE(w16::ModuleLoader::Get().Load(lpLibFileName));
  } catch (...) {
    return HINSTANCE(kLoadOutOfMemory);
  }
}

void FreeLibrary(HINSTANCE hLibModule) {
  try {
    w16::ModuleLoader::Get().Free(hLibModule);
  } catch (...) {
  }
}

FARPROC GetProcAddress(HINSTANCE hModule, LPCSTR lpProcName) {
  try {
    w16::Module* m = w16::ModuleLoader::Get().Find(hModule);
    if (!m || !lpProcName) return nullptr;
    auto value = reinterpret_cast<uintptr_t>(lpProcName);
    // A pointer value below 0x10000 is an ordinal and must not be read as a string: 5 looks up
    // ordinal 5, while a real name goes in with ordinal 0, which selects comparison by name.
    void (*address)() =
        value < 0x10000 ? m->Export({}, static_cast<WORD>(value)) : m->Export(Upper(lpProcName), 0);
    return reinterpret_cast<FARPROC>(address);
  } catch (...) {
    return nullptr;
  }
}

// Unlike LoadLibrary, this adds no use, so the result lasts only as long as something else keeps
// the module loaded.
HMODULE GetModuleHandle(LPCSTR lpModuleName) {
  try {
    if (!lpModuleName || !*lpModuleName) return nullptr;
    w16::ModuleLoader& loader = w16::ModuleLoader::Get();
    w16::Module* m = nullptr;
    if (w16::IsDosPath(lpModuleName)) {
      std::string path = w16::WithDefaultExtension(lpModuleName);
      // FindByFile compares device and inode, so different spellings of a path reach the same
      // module.
      if (auto host = w16::dos::ToHost(path)) m = loader.FindByFile(*host);
    } else {
      std::string name = Upper(lpModuleName);
      // "TABRIN" is a module name; "TABRIN.DLL" names it by its file.
      if (size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
      m = loader.FindByName(name);
    }
    return m ? m->handle : nullptr;
  } catch (...) {
    return nullptr;
  }
}

int GetModuleFileName(HINSTANCE hModule, LPSTR lpFileName, int nSize) {
  try {
    if (!lpFileName || nSize <= 0) return 0;
    // Emptied first, so that the later failures leave a valid empty string.
    lpFileName[0] = '\0';
    w16::ModuleLoader& loader = w16::ModuleLoader::Get();
    const std::string* host = nullptr;
    if (w16::Module* m = loader.Find(hModule))
      host = &m->hostPath;
    else if (!hModule)
      host = &loader.ExecutablePath();  // a program without a descriptor (a test)
    if (!host || host->empty()) return 0;
    auto dos = w16::dos::FromHost(*host);
    // A path that does not fit is refused, not cut short: 12 characters need an nSize of 13 for
    // the terminator, and the result is then 12.
    if (!dos || dos->size() + 1 > static_cast<size_t>(nSize)) return 0;
    std::memcpy(lpFileName, dos->c_str(), dos->size() + 1);
    return static_cast<int>(dos->size());
  } catch (...) {
    return 0;
  }
}

int GetModuleUsage(HINSTANCE hModule) {
  try {
    // Find resolves a null handle to the program, so that reports the program's own count.
    w16::Module* m = w16::ModuleLoader::Get().Find(hModule);
    return m ? m->uses : 0;
  } catch (...) {
    return 0;
  }
}

// Code needs no thunk here: a procedure instance is the procedure itself.
FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE) { return lpProc; }
void FreeProcInstance(FARPROC) {}

HTASK GetCurrentTask(void) { return kTheTask; }

UINT SetErrorMode(UINT fuErrorMode) {
  try {
    return w16::ModuleLoader::Get().SetErrorMode(fuErrorMode);
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
