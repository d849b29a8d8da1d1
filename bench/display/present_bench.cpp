// Presenting a fully damaged screen through the SDL backend: the palette
// conversion into the streaming texture, the copy and the present. SDL runs
// under its dummy video driver unless SDL_VIDEODRIVER says otherwise.
#include <windows.h>

#include "display/sdl_backend.h"
#include "gdi/screen.h"
#include "user/user_system.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_PresentFullyDamagedScreen(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("PEXAL_SCALE", "1", 1);
  w16::user::UserSystem::Reset();
  if (!w16::display::StartSdl()) {
    state.SkipWithError("the SDL display does not start here");
    return;
  }
  w16::gdi::Screen& screen = w16::gdi::Screen::Instance();
  const w16::gdi::Rect all{0, 0, screen.width(), screen.height()};
  for (auto _ : state) {
    screen.addDirty(all);
    w16::display::PresentSdl();
  }
  state.counters["width"] = screen.width();
  state.counters["height"] = screen.height();
}
BENCHMARK(BM_PresentFullyDamagedScreen)->Unit(benchmark::kMillisecond);

}  // namespace
