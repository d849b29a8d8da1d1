// Where a module name leads: the host file LoadLibrary maps.
#ifndef W16_KERNEL_MODULE_SEARCH_H
#define W16_KERNEL_MODULE_SEARCH_H

#include <string>
#include <string_view>
#include <vector>

namespace w16 {

// A name with '\', '/' or ':' is a DOS path; anything else is a bare name.
bool IsDosPath(std::string_view name);

// The name with ".DLL" added when its last component has no extension.
std::string WithDefaultExtension(std::string_view name);

// The module name a bare file name stands for ("tabrin.dll" -> "TABRIN");
// empty when its extension is not .DLL, since then only a file can match.
std::string ModuleNameOf(std::string_view bareName);

// The folders a bare name is searched in: the program's folder, then the
// absolute folders of PEXAL_MODULE_PATH. Relative entries are left out: they
// would make the search depend on the current directory.
std::vector<std::string> ModuleSearchFolders();

struct ModuleFileSearch {
  std::string hostPath;  // set when found
  int error = 0;         // else the load error (2 or 3)
};

// Finds the file of a module name (with its default extension added).
ModuleFileSearch FindModuleFile(std::string_view name);

}  // namespace w16

#endif  // W16_KERNEL_MODULE_SEARCH_H
