// Reading a setting from a profile file that is already parsed: the cost of
// every profile call the system makes once the file has been read.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

// A C: drive of its own with a profile of 20 sections of 20 keys each.
void MakeDrive() {
  static bool made = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "w16bench.XXXXXX").string();
    if (!mkdtemp(templ.data())) std::abort();
    setenv("PEXAL_C_DRIVE", templ.c_str(), 1);
    static std::string root = templ;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(root, ec);
    });
    std::filesystem::create_directories(templ + "/WINDOWS");
    std::ofstream out(templ + "/WINDOWS/BENCH.INI", std::ios::binary);
    for (int s = 0; s < 20; ++s) {
      out << "; section " << s << "\r\n[Section " << s << "]\r\n";
      for (int k = 0; k < 20; ++k) out << "Key " << k << "=value " << s << "." << k << "\r\n";
      out << "\r\n";
    }
    return true;
  }();
  (void)made;
}

void BM_CachedPrivateProfileString(benchmark::State& state) {
  MakeDrive();
  char buf[64];
  GetPrivateProfileString("Section 10", "Key 15", "", buf, sizeof buf, "BENCH.INI");
  for (auto _ : state) {
    int n = GetPrivateProfileString("section 10", "KEY 15", "", buf, sizeof buf, "BENCH.INI");
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(buf);
  }
}
BENCHMARK(BM_CachedPrivateProfileString);

void BM_CachedPrivateProfileInt(benchmark::State& state) {
  MakeDrive();
  WritePrivateProfileString("Numbers", "Count", "12345", "BENCH.INI");
  for (auto _ : state) {
    UINT n = GetPrivateProfileInt("Numbers", "Count", 0, "BENCH.INI");
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_CachedPrivateProfileInt);

}  // namespace
