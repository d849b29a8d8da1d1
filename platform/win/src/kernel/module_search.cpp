/*
 * Resolves the name given for a module to a host file. A name with a separator is looked up once
 * as a DOS path; a bare name is tried in each search folder in turn, and the first regular file
 * wins. Both routes go through dos::ToHost and end in a ModuleFileSearch that holds either a path
 * or a load error.
 */
#include "kernel/module_search.h"

#include <w16/diag.h>
#include <w16/dos.h>

#include <cctype>
#include <sys/stat.h>

namespace w16 {
namespace {

bool IsRegularFile(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string_view LastComponent(std::string_view name) {
  size_t cut = name.find_last_of("\\/:");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

}  // namespace

bool IsDosPath(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos;
}

std::string WithDefaultExtension(std::string_view name) {
  std::string out(name);
  // Only the last component counts, so the dot in "C:\LIB.OLD\TABRIN" does not stop ".DLL" from
  // being added.
  if (LastComponent(name).find('.') == std::string_view::npos) out += ".DLL";
  return out;
}

std::string ModuleNameOf(std::string_view bareName) {
  std::string upper;
  for (char c : bareName) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The last dot decides: "a.b.dll" gives "A.B", while "a.drv" gives an empty name.
  size_t dot = upper.rfind('.');
  if (dot == std::string::npos) return upper;
  if (upper.compare(dot, std::string::npos, ".DLL") != 0) return {};
  upper.resize(dot);
  return upper;
}

std::vector<std::string> ModuleSearchFolders() {
  std::vector<std::string> folders;
  if (!dos::ProgramFolderHost().empty()) folders.push_back(dos::ProgramFolderHost());
  for (std::string& f : dos::ModuleFoldersHost()) folders.push_back(std::move(f));
  return folders;
}

ModuleFileSearch FindModuleFile(std::string_view name) {
  std::string file = WithDefaultExtension(name);
  ModuleFileSearch result;
  if (IsDosPath(name)) {
    int error = dos::kErrFileNotFound;
    auto host = dos::ToHost(file, &error);
    if (!host) {
      // Only a missing path becomes 3; every other failure to resolve the name is reported as 2.
      result.error = error == dos::kErrPathNotFound ? 3 : 2;
    } else if (!IsRegularFile(*host)) {
      result.error = 2;
    } else {
      result.hostPath = std::move(*host);
    }
    return result;
  }
  // Each folder goes through the DOS namespace so that the name is found
  // without case, as the same name given as a DOS path would be.
  for (const std::string& folder : ModuleSearchFolders()) {
    auto dosFolder = dos::FromHost(folder);
    if (!dosFolder) continue;
    std::string dosPath = *dosFolder;
    // A drive root such as "C:\" already ends in a backslash and must not get a second one.
    if (dosPath.back() != '\\') dosPath += '\\';
    dosPath += file;
    auto host = dos::ToHost(dosPath);
    if (host && IsRegularFile(*host)) {
      result.hostPath = std::move(*host);
      return result;
    }
  }
  result.error = 2;
  return result;
}

}  // namespace w16
