// Presenting a composed picture to the game window, as the window's thread
// does every frame: "path" 0 through SDL's renderer (an upload and a textured
// copy by the graphics driver, Mesa's CPU driver under Xvfb), 1 scaled
// straight into the window's own image. "scale" 1 shows a 320 x 240 picture
// enlarged to the 1280 x 960 window, 4 a 1280 x 960 one as it is. CPU is the
// window thread's own time; the real time also holds the X server's
// acknowledgement. The goal at scale 4 is under 1 ms a frame.
// Needs an X display: tests/support/with_xvfb.sh 1280x960x24 build/release/bench/present_bench
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <utility>

#include "lib/renderer/port/port_changes.h"
#include "lib/renderer/presenter.h"
#include "lib/renderer/rt64.h"

namespace {

void PresentPicture(benchmark::State& state) {
  const bool renderer = state.range(0) == 0;
  const uint32_t scale = static_cast<uint32_t>(state.range(1));
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display to present to");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("present_bench", 0, 0, 1280, 960, 0);
  if (!window) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    state.SkipWithError("no window");
    return;
  }
  RT64::Application app(RT64::RendererCoreInfo{}, RT64::RendererAppConfig{});
  RT64::Presenter& presenter = RT64::Presenter::instance();
  presenter.set_renderer_only(renderer);
  presenter.attach(&app, window, app.presentState);
  RT64::Picture pic;
  pic.width = 320 * scale, pic.height = 240 * scale;
  pic.pixels.resize(size_t{pic.width} * pic.height);
  for (uint32_t y = 0; y < pic.height; y++) {
    for (uint32_t x = 0; x < pic.width; x++) pic.pixels[size_t{y} * pic.width + x] = (x * 255 / pic.width) << 16 | y;
  }
  SDL_PumpEvents();
  const uint64_t before = RT64::presented_frame_count.load();
  for (auto _ : state) {
    presenter.submit(&app, std::move(pic));
    presenter.present_pending();
    pic = presenter.take_spare(&app);  // the picture shown, to show again
    if (pic.pixels.empty()) {
      state.SkipWithError("the picture was not presented");
      break;
    }
  }
  state.counters["presented"] = static_cast<double>(RT64::presented_frame_count.load() - before);
  presenter.detach(&app);
  presenter.present_pending();  // releases what the window held
  presenter.set_renderer_only(false);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(PresentPicture)
    ->ArgNames({"path", "scale"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 4})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
