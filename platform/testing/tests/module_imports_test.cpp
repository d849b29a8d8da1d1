// Every module of the system names, in its file, the modules it links: the
// loader loads a module's static imports from that list, and the system
// reaches many of them only by name or ordinal at run time, so a linker that
// drops an import whose symbols are never referenced leaves it unloaded.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ModuleEntry {
  std::string folder;
  std::string file;
  bool testOnly = false;
  std::set<std::string> imports;
};

std::vector<ModuleEntry> ReadImportList() {
  std::vector<ModuleEntry> entries;
  std::ifstream in(W16_IMPORT_LIST);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    ModuleEntry e;
    std::string kind, imports;
    std::getline(fields, e.folder, '\t');
    std::getline(fields, e.file, '\t');
    std::getline(fields, kind, '\t');
    std::getline(fields, imports);
    e.testOnly = kind == "test";
    std::istringstream names(imports);
    for (std::string name; std::getline(names, name, ',');)
      if (!name.empty()) e.imports.insert(name);
    entries.push_back(e);
  }
  return entries;
}

// The NEEDED entries of an ELF file's dynamic section, as readelf lists them.
std::set<std::string> RecordedDependencies(const std::string& path) {
  std::set<std::string> needed;
  std::string command = "readelf -d --wide '" + path + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return needed;
  char buf[4096];
  while (fgets(buf, sizeof buf, pipe)) {
    std::string line = buf;
    if (line.find("(NEEDED)") == std::string::npos) continue;
    size_t open = line.find('['), close = line.find(']');
    if (open != std::string::npos && close != std::string::npos && close > open)
      needed.insert(line.substr(open + 1, close - open - 1));
  }
  pclose(pipe);
  return needed;
}

bool IsElfFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  return in.gcount() == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

std::string Join(const std::set<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "(none)" : out;
}

TEST(ModuleImports, EveryModuleRecordsExactlyTheModulesItLinks) {
  auto entries = ReadImportList();
  ASSERT_FALSE(entries.empty()) << "no module list at " << W16_IMPORT_LIST;
  std::set<std::string> moduleFiles;
  for (const auto& e : entries) moduleFiles.insert(e.file);
  int checked = 0;
  for (const auto& e : entries) {
    std::string path = e.folder + "/" + e.file;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    std::set<std::string> recorded;
    for (const auto& n : RecordedDependencies(path))
      if (moduleFiles.count(n)) recorded.insert(n);
    EXPECT_EQ(recorded, e.imports) << e.file << " records " << Join(recorded)
                                   << " but links " << Join(e.imports);
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(ModuleImports, TheImageFileLibraryRecordsBothImageKits) {
  // Reached only through GetModuleHandle and GetProcAddress: the case that
  // once left every image load failing in the release build.
  auto needed = RecordedDependencies(std::string(W16_PROGRAM_FOLDER) + "/pictal.dll");
  EXPECT_TRUE(needed.count("imageman.dll")) << Join(needed);
  EXPECT_TRUE(needed.count("imgx.dll")) << Join(needed);
}

TEST(ModuleImports, TheProgramFolderHoldsNoModuleMadeForTests) {
  auto entries = ReadImportList();
  const std::filesystem::path bin = W16_PROGRAM_FOLDER;
  std::map<std::string, const ModuleEntry*> inBin;
  for (const auto& e : entries) {
    if (std::filesystem::path(e.folder) != bin) continue;
    EXPECT_FALSE(e.testOnly) << e.file << " is made for tests but placed in " << bin;
    inBin[e.file] = &e;
  }
  // Every other executable file there is a host library of the platform or
  // another name of a module beside it; data files may lie there too.
  for (const auto& item : std::filesystem::directory_iterator(bin)) {
    std::string name = item.path().filename().string();
    if (inBin.count(name) || name.rfind("lib", 0) == 0 || !IsElfFile(item.path())) continue;
    if (item.is_symlink()) {
      std::string target = std::filesystem::read_symlink(item.path()).filename().string();
      EXPECT_TRUE(inBin.count(target)) << name << " names " << target;
      continue;
    }
    ADD_FAILURE() << name << " in " << bin << " is no module of the system";
  }
}

}  // namespace
