// Frame cost of the desktop game: the full map with 40 units, drawn by the GL ES renderer in a
// hidden window (run under `xvfb-run -a` on a machine without a screen; llvmpipe here).
// Reports the frame time (game frame, gathering and drawing, finished on the GPU), the draw
// calls per frame and the heap allocations per steady frame, split into game and drawing, and
// this thread's CPU time split into the game's frame, gathering and drawing (present: where the
// GL driver's own work on this thread falls; llvmpipe sets up every triangle here) and the wait
// for the GPU. A steady frame that allocates fails the run (and the program's exit status).
// BM_FrameGather measures the game's frame and the gathering alone, without a window.
// BM_Hitches plays a first start through the front ends' shared frame (app/frame.h) and opens
// every page of the menu, and reports the first frame and the longest frame after it, and the
// glyph atlas's uploads.
#include "main/frame.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include "backends/desktop/desktop_services.h"
#include "backends/desktop/desktop_window.h"
#include "backends/gles/presenter.h"
#include "backends/portable/json_file_store.h"
#include "counting_allocator.h"
#include "draw/glyph_atlas.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "game/persistence/pref_arrays.h"
#include "start/game.h"

namespace {

using namespace tavuli;

// CPU time of the calling thread (the driver's own threads are not in it), in milliseconds.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}
using namespace tavuli::desktop;
using namespace tavuli::draw;

// 40 units spread over the land around the origin, the herbivore at the origin in control.
void writeWorld(const std::string& dir) {
  std::vector<std::string> names;
  std::vector<int> xs, zs;
  const char* kinds[] = {"草食動物", "人類", "肉食動物", "マンモス", "天候"};
  for (int i = 0; i < 39; ++i) {
    names.push_back(kinds[i % 5]);
    xs.push_back(2 + (i % 8));   // tile columns 2..9 (1-based names)
    zs.push_back(10 + (i / 8));  // rows 10..14
  }
  names.push_back("草食動物");
  xs.push_back(-66);
  zs.push_back(20);
  Log log;
  JsonFilePrefStore store(dir + "/prefs.json", log);
  PrefArrays::WriteStringArray(store, log, "SAVEUNITNAMELIST", names);
  PrefArrays::WriteIntArray(store, log, "SAVEUNITXLIST", xs);
  PrefArrays::WriteIntArray(store, log, "SAVEUNITZLIST", zs);
  PrefArrays::WriteStringArray(store, log, "SAVEUNIT変化LIST",
                               std::vector<std::string>(names.size(), "00"));
  store.SetInt("intUnit選択Num", int(names.size()) - 1);
  store.flush();
  store.waitIdle();
}

// Set when a steady frame allocated: the program then exits with status 1.
bool gSteadyFrameAllocated = false;

// Fails the run: steady frames allocated. With TAVULI_BENCH_ALLOCS=report (to measure a build
// from before this check) the run keeps its figures and only its label says so.
void steadyFrameAllocated(benchmark::State& state, long long gameAllocs, long long drawAllocs) {
  const std::string why = "a steady frame allocated: " + std::to_string(gameAllocs) + " game and " +
                          std::to_string(drawAllocs) + " drawing allocations in " +
                          std::to_string(state.iterations()) + " frames";
  const char* mode = std::getenv("TAVULI_BENCH_ALLOCS");
  if (mode && std::string(mode) == "report") {
    state.SetLabel(why);
    return;
  }
  std::fprintf(stderr, "bench_frame: %s\n", why.c_str());
  gSteadyFrameAllocated = true;
  state.SkipWithError(why.c_str());
}

// The late-game world of writeWorld, started from a folder of its own under the temp folder.
std::unique_ptr<Game> startLateGame(const char* folder, std::string& error) {
  const std::string dir = (std::filesystem::temp_directory_path() / folder).string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  writeWorld(dir);
  GameOptions go;
  go.dataDir = dir;
  go.resourcesDir = TAVULI_SOURCE_RESOURCES;
  return Game::start(std::move(go), error);
}

// state.range(0): 1 = the controlled unit runs all the time (signs, puffs, camera moving),
// 0 = nobody is steered (the steady state: nothing should be allocated per frame).
// state.range(1): multisampling (4 as the game opens its window; 0 shows what it costs).
void BM_DesktopFrame(benchmark::State& state) {
  const bool running = state.range(0) != 0;
  // One window and renderer per sample count for the whole run: repetitions then measure the
  // game and the drawing, not the display's start-up (and survive a display that is slow to come).
  struct Screen {
    DesktopWindow window;
    Presenter presenter;
    std::string error;
  };
  static std::map<int, std::unique_ptr<Screen>> screens;
  std::unique_ptr<Screen>& screen = screens[int(state.range(1))];
  if (!screen) {
    screen = std::make_unique<Screen>();
    WindowOptions wo;
    wo.vsync = false;
    wo.visible = false;
    wo.samples = int(state.range(1));
    if (!screen->window.open(wo, &screen->error))
      screen->error = "no window (run under xvfb-run -a): " + screen->error;
    else if (!screen->presenter.init(GlyphAtlas::findDefaultFont(), &screen->error))
      screen->error = "renderer: " + screen->error;
  }
  if (!screen->error.empty()) {
    std::fprintf(stderr, "bench_frame: %s\n", screen->error.c_str());
    state.SkipWithError(screen->error.c_str());
    return;
  }
  DesktopWindow& window = screen->window;
  Presenter& presenter = screen->presenter;
  std::string error;
  std::unique_ptr<Game> game = startLateGame("tavuli-bench-frame", error);
  if (!game) {
    state.SkipWithError(error.c_str());
    return;
  }
  Engine& engine = game->engine();
  const glm::ivec2 fb = window.framebufferSize();
  Overlay overlay;
  overlay.stick = window.stickView();
  constexpr double kFrame = 1.0 / 60.0;
  double gameCpu = 0, presentCpu = 0, finishCpu = 0;
  auto frame = [&](long long* gameAllocs, long long* drawAllocs) {
    const double c0 = threadCpuMs();
    long long a0 = gAllocations.load();
    // keep the controlled unit running so bodies, puffs and the camera all move
    engine.input.joystick = running ? Joystick{0.6f, 0.8f} : Joystick{};
    game->frame(kFrame);
    long long a1 = gAllocations.load();
    const double c1 = threadCpuMs();
    presenter.present(engine, fb, float(engine.clock.alpha()), float(kFrame), overlay);
    const double c2 = threadCpuMs();
    glFinish();
    const double c3 = threadCpuMs();
    long long a2 = gAllocations.load();
    if (gameAllocs) {
      *gameAllocs += a1 - a0;
      gameCpu += c1 - c0;
      presentCpu += c2 - c1;
      finishCpu += c3 - c2;
    }
    if (drawAllocs) *drawAllocs += a2 - a1;
  };
  for (int i = 0; i < 240; ++i) frame(nullptr, nullptr);  // warm: glyphs, shapes, buffers

  long long gameAllocs = 0, drawAllocs = 0, frames = 0;
  for (auto _ : state) {
    frame(&gameAllocs, &drawAllocs);
    ++frames;
  }
  // A steady frame (nobody steered, nothing made by the rules) takes nothing from the heap:
  // the benchmark fails when one does.
  const bool allocated = !running && gameAllocs + drawAllocs > 0;
  state.counters["draw_calls"] = presenter.stats().drawCalls;
  state.counters["instances"] = double(presenter.stats().instances);
  state.counters["game_allocs_per_frame"] = double(gameAllocs) / double(frames ? frames : 1);
  state.counters["draw_allocs_per_frame"] = double(drawAllocs) / double(frames ? frames : 1);
  state.counters["units"] = 40;
  const double n = double(frames ? frames : 1);
  state.counters["game_cpu_ms"] = gameCpu / n;
  state.counters["present_cpu_ms"] = presentCpu / n;
  state.counters["finish_cpu_ms"] = finishCpu / n;
  // (a skip after the timed loop trips the library's statistics; a label shows it instead)
  const std::string glError = presenter.takeError();
  if (!glError.empty()) state.SetLabel("GL error while drawing: " + glError);
  if (allocated) steadyFrameAllocated(state, gameAllocs, drawAllocs);
}

BENCHMARK(BM_DesktopFrame)
    ->Args({0, 4})
    ->Args({1, 4})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The same scene gathered into draw lists without a window: the game's frame and the gathering
// (walk, poses, shadows, culling, labels and signs, the interface and its text), which is the
// CPU work a frame costs before the GL driver gets it. Fails when a steady frame allocates.
void BM_FrameGather(benchmark::State& state) {
  std::string error;
  GlyphAtlas atlas;
  if (!atlas.load(GlyphAtlas::findDefaultFont(), &error)) {
    state.SkipWithError(("no font: " + error).c_str());
    return;
  }
  SceneGatherer gatherer(atlas);
  DrawLists lists;
  std::unique_ptr<Game> game = startLateGame("tavuli-bench-gather", error);
  if (!game) {
    state.SkipWithError(error.c_str());
    return;
  }
  Engine& engine = game->engine();
  Overlay overlay;
  constexpr double kFrame = 1.0 / 60.0;
  const glm::vec2 viewport(1280, 720);
  double gameCpu = 0, gatherCpu = 0;
  long long gameAllocs = 0, drawAllocs = 0, frames = 0;
  auto frame = [&](bool counted) {
    const double c0 = threadCpuMs();
    const long long a0 = gAllocations.load();
    game->frame(kFrame);
    const long long a1 = gAllocations.load();
    const double c1 = threadCpuMs();
    const size_t known = atlas.glyphCount();
    gatherer.gather(engine, viewport, float(engine.clock.alpha()), float(kFrame), overlay, lists);
    if (atlas.glyphCount() == known) atlas.rasteriseAhead(6);
    const double c2 = threadCpuMs();
    if (!counted) return;
    gameAllocs += a1 - a0;
    drawAllocs += gAllocations.load() - a1;
    gameCpu += c1 - c0;
    gatherCpu += c2 - c1;
    ++frames;
  };
  for (int i = 0; i < 240; ++i) frame(false);  // warm: glyphs, layouts, lists
  for (auto _ : state) frame(true);
  const double n = double(frames ? frames : 1);
  state.counters["game_cpu_ms"] = gameCpu / n;
  state.counters["gather_cpu_ms"] = gatherCpu / n;
  state.counters["game_allocs_per_frame"] = double(gameAllocs) / n;
  state.counters["draw_allocs_per_frame"] = double(drawAllocs) / n;
  state.counters["instances"] = double(lists.instanceCount());
  state.counters["world_quads"] = double(lists.world.size() / 4);
  if (gameAllocs + drawAllocs > 0) steadyFrameAllocated(state, gameAllocs, drawAllocs);
  game.reset();
  std::filesystem::remove_all(std::filesystem::temp_directory_path() / "tavuli-bench-gather");
}

BENCHMARK(BM_FrameGather)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// A first start in a fresh folder, as a new player sees it: the first frame (the game's start,
// its first frame and the first picture), then a few seconds of frames in which the menu is
// opened, each of its pages looked at, and closed. Frames are timed on the wall clock up to the
// GPU's finish.
void BM_Hitches(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  DesktopWindow window;
  std::string error;
  WindowOptions wo;
  wo.vsync = false;
  wo.visible = false;
  if (!window.open(wo, &error)) {
    error = "no window (run under xvfb-run -a): " + error;
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string dir = (std::filesystem::temp_directory_path() / "tavuli-bench-hitch").string();
  // The pages of the menu, at the frames they are opened (60 a second).
  const std::vector<std::pair<int, const char*>> presses = {{60, "Btmメニュー"},
                                                            {120, "Btmアイテム"},
                                                            {180, "Btm設定"},
                                                            {240, "Btm操作説明"},
                                                            {300, "Btmメニュー閉じる"}};
  constexpr int kFrames = 420;
  constexpr double kFrame = 1.0 / 60.0;
  double first = 0, longest = 0, longestAt = 0, glyphs = 0, firstUpload = 0, upload = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto t0 = Clock::now();
    Presenter presenter;  // a new one each time: its atlas starts empty
    if (!presenter.init(GlyphAtlas::findDefaultFont(), &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    Log servicesLog;
    GameOptions go;
    go.dataDir = dir;
    go.resourcesDir = TAVULI_SOURCE_RESOURCES;
    auto services = std::make_unique<DesktopServices>(dir, servicesLog);
    DesktopServices& svc = *services;
    go.services = std::move(services);
    std::unique_ptr<Game> game = Game::start(std::move(go), error);
    if (!game) {
      state.SkipWithError(error.c_str());
      return;
    }
    tavuli::Screen screen(presenter, svc, *game);
    longest = 0;
    upload = 0;
    size_t next = 0;
    for (int i = 0; i < kFrames; ++i) {
      const auto f0 = i == 0 ? t0 : Clock::now();
      if (next < presses.size() && presses[next].first == i)
        game->engine().press(presses[next++].second);
      game->frame(kFrame);
      screen.afterFrame();
      screen.draw(kFrame, window.framebufferSize(), window.stickView());
      glFinish();
      const double t = ms(Clock::now() - f0);
      const double bytes = double(presenter.stats().atlasBytes);
      if (i == 0) {
        first = t;
        firstUpload = bytes;
        continue;
      }
      upload = std::max(upload, bytes);
      if (t > longest) {
        longest = t;
        longestAt = i;
      }
    }
    glyphs = double(presenter.atlas().glyphCount());
  }
  state.counters["first_frame_ms"] = first;
  state.counters["longest_after_first_ms"] = longest;
  state.counters["longest_at_frame"] = longestAt;
  state.counters["glyphs"] = glyphs;
  state.counters["first_upload_kB"] = firstUpload / 1000;
  state.counters["largest_upload_after_kB"] = upload / 1000;
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_Hitches)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return gSteadyFrameAllocated ? 1 : 0;
}
