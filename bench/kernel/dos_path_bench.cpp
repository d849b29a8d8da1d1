// Finding a DOS path on the host: six levels, each a few dozen entries, the
// path given in another case than the host names (every level is searched)
// and in the host's own case (every level is found at once).
#include <w16/dos.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A C: drive with Level1/.../Level5/File.txt and 30 siblings at each level.
class Tree {
 public:
  Tree() {
    std::string templ = (fs::temp_directory_path() / "w16bench.XXXXXX").string();
    if (!mkdtemp(templ.data())) std::abort();
    root_ = templ;
    setenv("PEXAL_C_DRIVE", root_.c_str(), 1);
    fs::path p = root_;
    for (int level = 1; level <= 6; ++level) {
      for (int i = 0; i < 30; ++i) std::ofstream(p / ("Sibling" + std::to_string(i) + ".dat"));
      if (level < 6) {
        p /= "Level" + std::to_string(level);
        fs::create_directory(p);
      }
    }
    std::ofstream(p / "File.txt") << "x";
    w16::dos::CDriveHost();
    // A tree in use is not brand new: age it, so that its listings count as
    // settled and are reused as they would be.
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (fs::path d = p; d.string().size() >= root_.size(); d = d.parent_path())
      fs::last_write_time(d, old);
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

 private:
  std::string root_;
};

void Resolve(benchmark::State& state, const char* path) {
  static Tree tree;
  for (auto _ : state) {
    auto host = w16::dos::ToHost(path);
    if (!host) state.SkipWithError("path not found");
    benchmark::DoNotOptimize(host);
  }
}

void BM_DosPathSixLevelsCaseMismatch(benchmark::State& state) {
  Resolve(state, "C:\\LEVEL1\\LEVEL2\\LEVEL3\\LEVEL4\\LEVEL5\\FILE.TXT");
}
BENCHMARK(BM_DosPathSixLevelsCaseMismatch);

void BM_DosPathSixLevelsExactCase(benchmark::State& state) {
  Resolve(state, "C:\\Level1\\Level2\\Level3\\Level4\\Level5\\File.txt");
}
BENCHMARK(BM_DosPathSixLevelsExactCase);

}  // namespace
