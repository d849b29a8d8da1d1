// Cell formatting runs for every painted cell and every copied or exported
// value, parsing for every imported value: the formatters over a million
// mixed values and the number test with the conversion over a million
// typical texts.
#include <qzsupport.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr size_t kCount = 1000000;

// A C: drive of its own, so that the one read of [Intl] sees a known WIN.INI.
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
    std::ofstream(templ + "/WINDOWS/WIN.INI", std::ios::binary) << "[Intl]\r\nsDecimal=.\r\n";
    return true;
  }();
  (void)made;
}

// Measures, counts, ratios, the odd huge or tiny result and a few specials.
const std::vector<QZREAL>& Values() {
  static const std::vector<QZREAL> values = [] {
    std::mt19937_64 rng(7);
    std::vector<QZREAL> v;
    v.reserve(kCount);
    for (size_t i = 0; i < kCount; ++i) {
      long double x;
      switch (rng() % 10) {
        case 0:
          x = static_cast<long double>(rng() % 1000);
          break;
        case 1:
          x = -static_cast<long double>(rng() % 100000) / 100;
          break;
        case 2:
          x = ldexpl(static_cast<long double>(rng() % 1000000), -static_cast<int>(rng() % 40));
          break;
        case 3:
          x = powl(10, static_cast<long double>(rng() % 60) - 30) * 1.2345L;
          break;
        case 4:
          x = static_cast<long double>(rng() % 100000000) / 7;
          break;
        case 5:
          x = 1.0L / (1 + rng() % 1000);
          break;
        case 6:
          x = powl(10, static_cast<long double>(rng() % 600) - 300);
          break;
        case 7:
          x = 0;
          break;
        case 8:
          x = static_cast<long double>(static_cast<int64_t>(rng() % 2000000) - 1000000) / 1000;
          break;
        default:
          if (rng() % 4 == 0) {
            QZREAL missing;
            std::fill(missing.bytes, missing.bytes + 10, BYTE(0xFF));
            v.push_back(missing);
            continue;
          }
          x = std::sqrt(static_cast<long double>(rng() % 10000));
          break;
      }
      v.push_back(QZRealFromLongDouble(x));
    }
    return v;
  }();
  return values;
}

template <void (*Format)(QZREAL, LPSTR, int, int)>
void BM_Format(benchmark::State& state) {
  MakeDrive();
  const std::vector<QZREAL>& values = Values();
  int places = static_cast<int>(state.range(0));
  char buffer[33];
  for (auto _ : state) {
    for (const QZREAL& x : values) {
      Format(x, buffer, sizeof buffer, places);
      benchmark::DoNotOptimize(buffer[0]);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCount);
}
BENCHMARK(BM_Format<QZFormatRealGeneral>)->Arg(2)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format<QZFormatRealFixed>)->Arg(2)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format<QZFormatRealExp>)->Arg(2)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond);

// Texts as they come from imported files and the worksheet's edit line.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    std::mt19937_64 rng(11);
    std::vector<std::string> t;
    t.reserve(kCount);
    char buffer[64];
    for (size_t i = 0; i < kCount; ++i) {
      double x = static_cast<double>(rng() % 10000000) / static_cast<double>(1 + rng() % 1000);
      if (rng() % 3 == 0) x = -x;
      switch (rng() % 6) {
        case 0:
          std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(x));
          break;
        case 1:
          std::snprintf(buffer, sizeof buffer, "%.2f", x);
          break;
        case 2:
          std::snprintf(buffer, sizeof buffer, "%.6g", x);
          break;
        case 3:
          std::snprintf(buffer, sizeof buffer, "%.4e", x);
          break;
        case 4:
          std::snprintf(buffer, sizeof buffer, "%.10f", x / 1000);
          break;
        default:
          std::snprintf(buffer, sizeof buffer, "%.3E", x * 1e-20);
          break;
      }
      t.emplace_back(buffer);
    }
    return t;
  }();
  return texts;
}

void BM_ParseNumberTexts(benchmark::State& state) {
  MakeDrive();
  const std::vector<std::string>& texts = Texts();
  for (auto _ : state) {
    for (const std::string& t : texts) {
      LPSTR end;
      BOOL number = QZIsNumberString(t.c_str());
      QZREAL v = QZStrToReal(t.c_str(), &end);
      benchmark::DoNotOptimize(number);
      benchmark::DoNotOptimize(v);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCount);
}
BENCHMARK(BM_ParseNumberTexts)->Unit(benchmark::kMillisecond);

}  // namespace
