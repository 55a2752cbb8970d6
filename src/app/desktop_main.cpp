// tavuli: the desktop game. A GLFW window with the OpenGL ES 3.0 renderer, OpenAL sound, the
// on-screen stick, keys and gamepad; the same start-up as tavuli-headless (app/core/game.h).
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "app/core/game.h"
#include "platform/desktop/desktop_services.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/glyph_atlas.h"
#include "platform/desktop/openal_audio.h"
#include "platform/desktop/presenter.h"
#include "platform/resources.h"

namespace {

using namespace tavuli;
using namespace tavuli::desktop;

// Frame lengths beyond this (a stall, a debugger) are cut so the world never jumps far.
constexpr double kLongestFrame = 0.1;
// Frames in --frames runs are this long, so a screenshot run is the same on any machine.
constexpr double kFixedFrame = 1.0 / 60.0;
// How long the share notice fades out at its end, in seconds.
constexpr double kNoticeFade = 0.5;

// Ctrl+C or a polite kill closes the window the normal way, so the store is written out.
volatile std::sig_atomic_t gStop = 0;
extern "C" void onStopSignal(int) { gStop = 1; }

struct Options {
  bool fullscreen = false;
  int width = 1280, height = 720;
  std::string dataDir, font, screenshot;
  uint64_t seed = 1;
  int frames = 0;
};

bool writeReport(const std::string& path, const Presenter& presenter, const std::string& glError,
                 int frames) {
  nlohmann::json texts = nlohmann::json::array();
  for (const auto& t : presenter.textPlaces())
    texts.push_back({{"object", t.object}, {"text", t.text}, {"box", {t.lo.x, t.lo.y, t.hi.x, t.hi.y}}});
  nlohmann::json report = {{"frames", frames},
                           {"glError", glError},
                           {"drawCalls", presenter.stats().drawCalls},
                           {"instances", presenter.stats().instances},
                           {"texts", texts}};
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::string text = report.dump(1) + "\n";
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

int run(const Options& opt, const char* argv0) {
  std::string fontPath = opt.font.empty() ? GlyphAtlas::findDefaultFont() : opt.font;
  if (fontPath.empty()) {
    std::cerr << "tavuli: no Japanese font found; install fonts-motoya-l-maruberi or fonts-mplus, "
                 "or pass --font FILE\n";
    return 1;
  }

  DesktopWindow window;
  WindowOptions wo;
  wo.width = opt.width;
  wo.height = opt.height;
  wo.fullscreen = opt.fullscreen;
  wo.vsync = opt.frames <= 0;  // screenshot runs go as fast as they can
  std::string error;
  if (!window.open(wo, &error)) {
    std::cerr << "tavuli: " << error << "\n";
    return 1;
  }

  Presenter presenter;
  if (!presenter.init(fontPath, &error)) {
    std::cerr << "tavuli: " << error << "\n";
    return 1;
  }

  GameOptions go;
  go.dataDir = opt.dataDir;
  go.resourcesDir = FileResources::defaultDir(argv0);
  go.seed = opt.seed;
  go.audio = std::make_unique<OpenALAudio>();
  const std::string dataDir = opt.dataDir.empty() ? defaultDataDir() : opt.dataDir;
  go.logSink = [](const Log::Line& line) {
    const char* level = line.level == Log::Level::Error ? "error: " : line.level == Log::Level::Warning ? "warning: " : "";
    std::cerr << "tavuli: " << level << line.text << "\n";
  };
  // Services report into a log of their own that forwards to standard error.
  Log servicesLog;
  servicesLog.sink = go.logSink;
  auto desktopServices = std::make_unique<DesktopServices>(dataDir, servicesLog);
  DesktopServices* svc = desktopServices.get();  // owned by the engine from here on
  svc->setClipboard = [&window](const std::string& text) { window.setClipboard(text); };
  go.services = std::move(desktopServices);

  std::unique_ptr<Game> game = Game::start(std::move(go), error);
  if (!game) {
    std::cerr << "tavuli: " << error << "\n";
    return 1;
  }
  Engine& engine = game->engine();

  double last = glfwGetTime();
  int frame = 0;
  std::string glError;
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  while (!window.shouldClose() && !gStop) {
    window.poll();
    double dt = kFixedFrame;
    if (opt.frames <= 0) {
      double now = glfwGetTime();
      dt = std::clamp(now - last, 0.0, kLongestFrame);
      last = now;
    }
    window.collectInput(presenter.lists(), engine.input);
    game->frame(dt);
    svc->setNoticeClock(engine.clock.now());

    Overlay overlay;
    overlay.stick = window.stickView();
    const double left = svc->noticeUntil() - engine.clock.now();
    if (left > 0) {
      overlay.notice = svc->notice();
      overlay.noticeAlpha = float(std::min(1.0, left / kNoticeFade));
    }
    const glm::ivec2 fb = window.framebufferSize();
    if (fb.x <= 0 || fb.y <= 0) {
      glfwWaitEventsTimeout(0.1);  // minimised: the world goes on, slowly and without drawing
      continue;
    }
    presenter.present(engine, fb, float(engine.clock.alpha()), float(dt), overlay);
    std::string e = presenter.takeError();
    if (!e.empty() && glError.empty()) {
      glError = e;
      std::cerr << "tavuli: GL error while drawing: " << e << "\n";
    }
    if (auto shot = svc->takeScreenshotRequest()) {
      if (!presenter.screenshot(fb, *shot, &error)) std::cerr << "tavuli: screenshot: " << error << "\n";
    }
    if (opt.frames > 0 && ++frame >= opt.frames) {
      if (!opt.screenshot.empty()) {
        if (!presenter.screenshot(fb, opt.screenshot, &error)) {
          std::cerr << "tavuli: " << error << "\n";
          return 1;
        }
        if (!writeReport(opt.screenshot + ".json", presenter, glError, frame))
          std::cerr << "tavuli: cannot write " << opt.screenshot << ".json\n";
      }
      break;
    }
    window.swap();
  }
  return glError.empty() ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"tavuli: a small evolution sandbox on a hex map"};
  Options opt;
  bool version = false;
  app.add_flag("--fullscreen", opt.fullscreen, "Fill the screen");
  app.add_option("--width", opt.width, "Window width in pixels")->check(CLI::Range(320, 16384));
  app.add_option("--height", opt.height, "Window height in pixels")->check(CLI::Range(240, 16384));
  app.add_option("--data-dir", opt.dataDir, "Where the game is saved (default $XDG_DATA_HOME/tavuli)");
  app.add_option("--seed", opt.seed, "Seed of the rules' random choices");
  app.add_option("--font", opt.font, "Japanese font file (TrueType or OpenType)");
  app.add_option("--frames", opt.frames, "Render this many frames, then exit")->check(CLI::Range(1, 1000000));
  app.add_option("--screenshot", opt.screenshot, "With --frames: save the last frame as a PNG");
  app.add_flag("--version", version, "Print the version");
  CLI11_PARSE(app, argc, argv);
  if (version) {
    std::cout << "tavuli " << TAVULI_VERSION << "\n";
    return 0;
  }
  if (!opt.screenshot.empty() && opt.frames <= 0) opt.frames = 30;
  return run(opt, argv[0]);
}
