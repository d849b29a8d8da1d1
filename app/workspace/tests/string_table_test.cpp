// The program has one string table, written by many parts: an id may be
// written more than once, but always with the same text.
#include "workspace_fixture.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace {

// Returns the whole file as one string, because the table pattern has to match across line ends.
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Works in two passes: the headers give the number behind each name and the scripts are only
// listed, then the scripts' entries are turned into ids and compared.
TEST(StringTableTest, NoIdIsWrittenWithTwoTexts) {
  const std::filesystem::path app = PEXAL_APP_DIR;
  std::map<std::string, long> values;
  const std::regex define(R"(#define\s+(\w+)\s+(\d+))");
  // Scripts wait until the walk is over, since directory order is not fixed and a script may turn
  // up before the header that defines its names.
  std::vector<std::filesystem::path> scripts;
  for (const auto& e : std::filesystem::recursive_directory_iterator(app)) {
    if (e.path().string().find("/tests/") != std::string::npos) continue;
    if (e.path().extension() == ".h") {
      const std::string text = Read(e.path());
      for (std::sregex_iterator m(text.begin(), text.end(), define), end; m != end; ++m)
        values[(*m)[1]] = std::stol((*m)[2]);
    } else if (e.path().extension() == ".rc") {
      scripts.push_back(e.path());
    }
  }
  std::map<long, std::string> texts;
  int entries = 0;
  // The lazy match stops at the first END, so two tables in one script are not run together.
  const std::regex table(R"(STRINGTABLE\s+BEGIN([\s\S]*?)\bEND\b)");
  // In a resource script a doubled quote stands for one quote inside the text, so it must not end
  // the match.
  const std::regex entry(R"re(^\s*(\w+)\s*,?\s*"((?:[^"]|"")*)")re");
  for (const auto& script : scripts) {
    const std::string text = Read(script);
    for (std::sregex_iterator t(text.begin(), text.end(), table), end; t != end; ++t) {
      std::istringstream lines((*t)[1].str());
      for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, entry)) continue;
        const std::string name = m[1];
        long id;
        if (std::isdigit(static_cast<unsigned char>(name[0]))) {
          id = std::stol(name);
        } else {
          ASSERT_TRUE(values.count(name)) << name << " in " << script;
          id = values[name];
        }
        ++entries;
        // emplace keeps the entry that is already there, so a repeated id is compared with its
        // first text.
        auto [at, fresh] = texts.emplace(id, m[2]);
        EXPECT_TRUE(fresh || at->second == m[2]) << "id " << id << " in " << script;
      }
    }
  }
  // Guards against a wrong folder or a pattern that matches nothing, with which the test would
  // pass unnoticed.
  EXPECT_GT(entries, 10);
}

TEST_F(WorkspaceTest, TheProgramsTextsAreItsOwnInstances) {
  EXPECT_STREQ(LoadStringStatic(IDS_PROGRAMTITLE), "Tellurix / Image");
  EXPECT_STREQ(LoadStringRotating(IDS_CANCELED), "Operation canceled at your request.");
}

}  // namespace
