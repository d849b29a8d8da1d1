// LoadString and FindResource as the system calls them, through the API,
// over the test module RESPROBE.
#include <benchmark/benchmark.h>

#include <windows.h>
#include <w16/dos.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Built with the test module's path; without it there is nothing to measure.
#ifdef W16_RESPROBE
namespace {

constexpr UINT kSixtyCharacters = 300;  // IDS_SIXTY of resprobe.rc

HINSTANCE Probe() {
  static HINSTANCE module = [] {
    auto dos = w16::dos::FromHost(W16_RESPROBE);
    HINSTANCE h = dos ? LoadLibrary(dos->c_str()) : HINSTANCE();
    if (static_cast<WORD>(h) < 32) {
      std::fprintf(stderr, "cannot load %s\n", W16_RESPROBE);
      std::exit(1);
    }
    return h;
  }();
  return module;
}

void BM_ApiLoadString60(benchmark::State& state) {
  HINSTANCE h = Probe();
  char buf[256];
  if (LoadString(h, kSixtyCharacters, buf, sizeof buf) != 60) state.SkipWithError("no string");
  for (auto _ : state) benchmark::DoNotOptimize(LoadString(h, kSixtyCharacters, buf, sizeof buf));
}
BENCHMARK(BM_ApiLoadString60);

void BM_ApiFindResourceByName(benchmark::State& state) {
  HINSTANCE h = Probe();
  const char* names[] = {"ClearField", "clearfield", "CLEARFIELD", "Clearfield"};
  if (!FindResource(h, names[0], RT_RCDATA)) state.SkipWithError("no resource");
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FindResource(h, names[i++ & 3], RT_RCDATA));
}
BENCHMARK(BM_ApiFindResourceByName);

}  // namespace
#endif  // W16_RESPROBE
