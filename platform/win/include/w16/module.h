// What every module file carries about itself: its names, its export table,
// its entry points and its resources. The build generates one descriptor per
// module from the module's .def file; a static constructor registers it.
#ifndef W16_MODULE_H
#define W16_MODULE_H

#include <w16/types.h>

#ifndef RC_INVOKED

namespace w16 {

struct ExportEntry {
  const char* name;  // upper case
  WORD ordinal;      // 0 when the .def gave none
  void (*address)();
};

enum class ModuleKind : int { Library, Program };

struct ModuleDescriptor {
  const char* name;             // module name, upper case
  const char* const* aliases;   // further module names, null-terminated
  const ExportEntry* exports;
  unsigned exportCount;
  int (*libMain)(HINSTANCE, WORD, WORD, LPSTR);  // null when the module has none
  int (*wep)(int);                               // null when the module has none
  const unsigned char* resBegin;                 // the module's resource blob
  const unsigned char* resEnd;
  ModuleKind kind;
};

}  // namespace w16

extern "C" {
// Called by each module's generated registrar while the module is loaded.
void w16RegisterModule(const w16::ModuleDescriptor* descriptor);

// A module's entry points. Declared here so that a definition in the
// module's code gets C linkage; they are never exported.
__attribute__((visibility("hidden"))) int LibMain(HINSTANCE hInstance, WORD wDataSeg,
                                                  WORD cbHeapSize, LPSTR lpszCmdLine);
__attribute__((visibility("hidden"))) int WEP(int nExitType);
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow);
}

#endif  // RC_INVOKED

#define WEP_SYSTEM_EXIT 1
#define WEP_FREE_DLL 0

#endif  // W16_MODULE_H
