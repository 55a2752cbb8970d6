// tavuli: the desktop game. A GLFW window with the OpenGL ES 3.0 renderer, OpenAL sound, the
// on-screen stick, keys and gamepad; the same start-up as tavuli-headless (app/core/game.h).
// `--demo` plays the walkthrough in the window, in a folder of its own, until the player takes
// over; `--script FILE` plays any script the same way in the real data folder.
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/core/flag_checks.h"
#include "app/core/game.h"
#include "app/core/quit_save.h"
#include "app/core/script_runner.h"
#include "app/core/world_state.h"
#include "app/demo_folder.h"
#include "app/frame.h"
#include "app/watch_pace.h"
#include "platform/desktop/desktop_services.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/openal_audio.h"
#include "platform/desktop/presenter.h"
#include "platform/draw/glyph_atlas.h"
#include "platform/resources.h"

namespace {

using namespace tavuli;
using namespace tavuli::desktop;
using namespace tavuli::draw;

// Frames in --frames runs are this long, so a screenshot run is the same on any machine.
constexpr double kFixedFrame = 1.0 / 60.0;
// How long the notice that the player has taken over stays up, in game seconds.
constexpr double kTakeOverNotice = 6.0;
// The demo says what it is for its first seconds, then again for a moment every minute (wall
// seconds of play): someone who walks up to the screen learns it too, and the notice does not
// hide the world for the rest of the time.
constexpr double kDemoNoticeFirst = 10.0, kDemoNoticeEvery = 60.0, kDemoNoticeAgain = 6.0;

// Ctrl+C or a polite kill closes the window the normal way, so the game is saved and the store
// written out.
volatile std::sig_atomic_t gStop = 0;
extern "C" void onStopSignal(int) {
  gStop = 1;
}

struct Options {
  bool fullscreen = false;
  int width = 1280, height = 720;
  std::string dataDir, font, screenshot, resources;
  uint64_t seed = 1;
  int frames = 0;
  bool demo = false;
  std::string script;  // --script, or the demo's script
  double speed = 1.0;
};

// A script read in full before anything runs, so a typo at its end is found at once.
struct Script {
  std::string file;
  ParsedScript parsed;
};

bool loadScript(const std::string& file, Script& script, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read the script " + file;
    return false;
  }
  script.file = file;
  if (!readScript(in, script.parsed, error)) {
    error = file + " " + error;
    return false;
  }
  return true;
}

// Watches for the player taking over from a played script: a key or click (the window's own
// watch), the stick or a gamepad. The game's input is left to the script.
class TakeOverWatch {
 public:
  explicit TakeOverWatch(DesktopWindow& window) : window_(window) { window_.watchTakeOver(true); }
  ~TakeOverWatch() { window_.watchTakeOver(false); }
  TakeOverWatch(const TakeOverWatch&) = delete;
  TakeOverWatch& operator=(const TakeOverWatch&) = delete;

  // Looks at what the player did since the last look.
  bool happened(const DrawLists& lastFrame) {
    Input watched;
    window_.collectInput(lastFrame, watched);
    return window_.takeOverKeyOrClick() || !watched.pressed.empty() ||
           watched.joystick.Horizontal != 0.0f || watched.joystick.Vertical != 0.0f;
  }

 private:
  DesktopWindow& window_;
};

// How a played script ended.
enum class PlayEnd { Finished, TakenOver, Failed, Quit, FramesDone };

const char* endWord(PlayEnd e) {
  switch (e) {
    case PlayEnd::Finished: return "finished";
    case PlayEnd::TakenOver: return "taken over";
    case PlayEnd::Failed: return "failed";
    case PlayEnd::Quit: return "quit";
    case PlayEnd::FramesDone: return "frames";
  }
  return "";
}

struct Played {
  PlayEnd end = PlayEnd::Finished;
  int line = 0;       // the line it ended in (0: ran to its end)
  std::string error;  // when it failed
};

// Plays the script in the window at `opt.speed`, through the headless runner, one frame at a
// time. `frame` counts the game's frames for --frames.
// `notice` (may be empty) is shown now and then while it plays.
Played playScript(Game& game, const Script& script, const Options& opt, DesktopWindow& window,
                  Presenter& presenter, Screen& screen, int& frame, const std::string& notice) {
  Engine& engine = game.engine();
  const bool narrate = !notice.empty();
  const double start = engine.clock.now();
  ScriptRunner runner(game, std::cout);
  WatchPace pace(opt.speed);
  pace.start(engine.clock.now(), window.time());
  TakeOverWatch watch(window);
  Played played;
  double drawnAt = engine.clock.now();

  runner.setFrameHook([&]() {
    ++frame;
    screen.afterFrame();
    if (gStop || window.shouldClose()) {
      played.end = PlayEnd::Quit;
      return false;
    }
    if (!notice.empty()) {
      const double played = (engine.clock.now() - start) / opt.speed;
      const double from = played < kDemoNoticeEvery
                              ? 0.0
                              : std::floor(played / kDemoNoticeEvery) * kDemoNoticeEvery;
      const double length = from == 0.0 ? kDemoNoticeFirst : kDemoNoticeAgain;
      if (played < from + length) screen.banner = {notice, start + (from + length) * opt.speed};
    }
    const bool last = opt.frames > 0 && frame >= opt.frames;
    const WatchPace::Step step = pace.after(engine.clock.now(), window.time());
    if (step.draw || last) {
      // Waiting keeps the window answering; a real-time run waits, a --frames run does not.
      if (opt.frames <= 0) {
        const double until = window.time() + step.wait;
        for (double left = step.wait; left > 0; left = until - window.time())
          window.waitEvents(left);
      }
      screen.draw(engine.clock.now() - drawnAt, window.framebufferSize(), window.stickView());
      drawnAt = engine.clock.now();
      if (last) {
        played.end = PlayEnd::FramesDone;  // the picture is read back before it is shown
        return false;
      }
      window.swap();
    }
    window.poll();
    if (watch.happened(presenter.lists())) {
      played.end = PlayEnd::TakenOver;
      return false;
    }
    return true;
  });

  const ParsedScript& parsed = script.parsed;
  for (size_t i = 0; i < parsed.commands.size(); ++i) {
    const ScriptCommand& c = parsed.commands[i];
    if (narrate && !parsed.notes[i].empty())
      std::cerr << "tavuli: demo: " << parsed.notes[i] << "\n";
    if (!runner.run(c)) {
      played.line = c.line;
      if (!runner.stopped()) {
        played.end = PlayEnd::Failed;
        played.error = runner.error();
      }
      return played;
    }
    if (gStop || window.shouldClose()) {
      played.end = PlayEnd::Quit;
      played.line = c.line;
      return played;
    }
  }
  played.end = PlayEnd::Finished;
  return played;
}

bool writeReport(const std::string& path, const Presenter& presenter, const std::string& glError,
                 int frames, const Game& game, const Options& opt, const Played* played) {
  nlohmann::json texts = nlohmann::json::array();
  for (const auto& t : presenter.textPlaces())
    texts.push_back(
        {{"object", t.object}, {"text", t.text}, {"box", {t.lo.x, t.lo.y, t.hi.x, t.hi.y}}});
  const auto state = worldState(game.engine().scene, game.manager());
  nlohmann::json report = {{"frames", frames},
                           {"glError", glError},
                           {"drawCalls", presenter.stats().drawCalls},
                           {"instances", presenter.stats().instances},
                           {"texts", texts},
                           {"demo", opt.demo},
                           {"dataDir", game.dataDir()},
                           {"completion", state["completion"]},
                           {"goal", state["goal"]}};
  if (played)
    report["script"] = {
        {"file", opt.script}, {"end", endWord(played->end)}, {"line", played->line}};
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::string text = report.dump(1) + "\n";
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

int run(Options opt, const char* argv0) {
  std::string fontPath = opt.font.empty() ? GlyphAtlas::findDefaultFont() : opt.font;
  if (fontPath.empty()) {
    std::cerr << "tavuli: no Japanese font found; install fonts-motoya-l-maruberi or fonts-mplus, "
                 "or pass --font FILE\n";
    return 1;
  }
  const std::string resourcesDir =
      opt.resources.empty() ? FileResources::defaultDir(argv0) : opt.resources;
  std::string error;

  // The script to play is read, and the demo's folder made, before the window opens.
  if (opt.demo && opt.script.empty()) {
    opt.script = findDemoScript(resourcesDir);
    if (opt.script.empty()) {
      std::cerr << "tavuli: the demo's script is not installed: looked for demo.txt in "
                << resourcesDir
                << " and for tests/walkthrough/full_game.txt beside it; pass --demo-script FILE\n";
      return 1;
    }
  }
  Script script;
  if (!opt.script.empty() && !loadScript(opt.script, script, error)) {
    std::cerr << "tavuli: " << error << "\n";
    return 1;
  }
  // Declared before the game, so that it is removed after the game has written its store out.
  TempFolder demoFolder;
  if (opt.demo) {
    if (!demoFolder.create(kDemoFolderPrefix, error)) {
      std::cerr << "tavuli: " << error << "\n";
      return 1;
    }
    opt.dataDir = demoFolder.path();
  }

  DesktopWindow window;
  WindowOptions wo;
  wo.width = opt.width;
  wo.height = opt.height;
  wo.fullscreen = opt.fullscreen;
  wo.vsync = opt.frames <= 0;  // screenshot runs go as fast as they can
  if (opt.demo) wo.title = "tavuli（デモ）";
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
  go.resourcesDir = resourcesDir;
  go.seed = opt.seed;
  go.audio = std::make_unique<OpenALAudio>();
  const std::string dataDir = opt.dataDir.empty() ? defaultDataDir() : opt.dataDir;
  go.logSink = [](const Log::Line& line) {
    const char* level = line.level == Log::Level::Error     ? "error: "
                        : line.level == Log::Level::Warning ? "warning: "
                                                            : "";
    std::cerr << "tavuli: " << level << line.text << "\n";
  };
  // Services report into a log of their own that forwards to standard error.
  Log servicesLog;
  servicesLog.sink = go.logSink;
  auto desktopServices = std::make_unique<DesktopServices>(dataDir, servicesLog);
  DesktopServices* svc = desktopServices.get();  // owned by the engine from here on
  svc->setClipboard = [&window](const std::string& text) { window.setClipboard(text); };
  svc->setFullscreenOn = [&window](bool on) { window.setFullscreen(on); };
  svc->isFullscreen = [&window]() { return window.fullscreen(); };
  svc->requestQuit = [&window]() { window.requestClose(); };
  go.services = std::move(desktopServices);

  std::unique_ptr<Game> game = Game::start(std::move(go), error);
  if (!game) {
    std::cerr << "tavuli: " << error << "\n";
    return 1;
  }
  if (!opt.demo)
    std::cerr << "tavuli: the game is saved in " << saveFileIn(game->dataDir()) << "\n";
  Engine& engine = game->engine();
  Screen screen(presenter, *svc, *game);
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);

  int frame = 0;
  bool quit = false, framesDone = false, swallowClick = false;
  Played played;
  if (!script.parsed.commands.empty()) {
    if (opt.demo) {
      std::cerr << "tavuli: demo: playing " << script.file << " at " << opt.speed
                << "x in the temporary folder " << dataDir
                << " (removed at the end; no real save is touched). Press a key or click to "
                   "take over.\n";
    }
    played = playScript(*game, script, opt, window, presenter, screen, frame,
                        opt.demo ? "デモ再生中\nキーを押すかクリックすると、ここから遊べます" : "");
    const char* who = opt.demo ? "tavuli: demo: " : "tavuli: script: ";
    const double now = engine.clock.now();
    const std::string where =
        "line " + std::to_string(played.line) + ", " + std::to_string(int(now)) + " game seconds";
    switch (played.end) {
      case PlayEnd::Quit: quit = true; break;
      case PlayEnd::FramesDone: framesDone = true; break;
      case PlayEnd::TakenOver:
        std::cerr << who << "you have control (stopped in " << where << ")\n";
        swallowClick = true;  // the click that took over is not also a press in the game
        screen.banner = {
            opt.demo ? "ここからはあなたの番です\nデモの世界は、終了すると消えます" : "",
            now + kTakeOverNotice};
        break;
      case PlayEnd::Finished:
        std::cerr << who << "the script ran to its end; you have control\n";
        screen.banner = {
            opt.demo ? "デモが終わりました。ここから遊べます\nデモの世界は、終了すると消えます"
                     : "",
            now + kTakeOverNotice};
        break;
      case PlayEnd::Failed:
        std::cerr << who << script.file << " " << played.error << "; you have control\n";
        screen.banner = {
            opt.demo
                ? "デモが途中で止まりました。ここから遊べます\nデモの世界は、終了すると消えます"
                : "",
            now + kTakeOverNotice};
        break;
    }
  }

  double last = window.time();
  while (!quit && !framesDone && !window.shouldClose() && !gStop) {
    window.poll();
    double dt = kFixedFrame;
    if (opt.frames <= 0) {
      double now = window.time();
      dt = frameLength(now - last);
      last = now;
    }
    const bool steer = !swallowClick;
    if (swallowClick) swallowClick = window.anyMouseButtonDown();
    if (!playFrame(*game, window, presenter, screen, dt, steer)) {
      window.waitEvents(0.1);  // minimised: the world goes on, slowly and without drawing
      continue;
    }
    if (opt.frames > 0 && ++frame >= opt.frames) {
      framesDone = true;
      break;
    }
    window.swap();
  }

  int status = screen.glError().empty() ? 0 : 2;
  if (framesDone && !opt.screenshot.empty()) {
    const glm::ivec2 fb = window.framebufferSize();
    if (!presenter.screenshot(fb, opt.screenshot, &error)) {
      std::cerr << "tavuli: " << error << "\n";
      status = 1;
    } else if (!writeReport(opt.screenshot + ".json", presenter, screen.glError(), frame, *game,
                            opt, script.parsed.commands.empty() ? nullptr : &played)) {
      std::cerr << "tavuli: cannot write " << opt.screenshot << ".json\n";
    }
  }
  // The game saves itself only when control passes to another unit: what happened since would be
  // lost with the window. The demo's world goes with its folder.
  if (!opt.demo && !saveOnQuit(*game))
    std::cerr << "tavuli: the game could not be saved on quitting\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"tavuli: a small evolution sandbox on a hex map"};
  Options opt;
  bool version = false;
  std::string demoScript;
  app.add_flag("--fullscreen", opt.fullscreen, "Fill the screen");
  app.add_option("--width", opt.width, "Window width in pixels")->check(CLI::Range(320, 16384));
  app.add_option("--height", opt.height, "Window height in pixels")->check(CLI::Range(240, 16384));
  auto* dataDir = app.add_option("--data-dir", opt.dataDir,
                                 "Where the game is saved (default " + defaultDataDir() + ")")
                      ->check(flags::folder());
  app.add_option("--seed", opt.seed, "Seed of the rules' random choices")->check(flags::seed());
  app.add_option("--resources", opt.resources,
                 "Folder of the map, text and scene files (default: beside the program)")
      ->check(CLI::ExistingDirectory);
  app.add_option("--font", opt.font, "Japanese font file (TrueType or OpenType)");
  app.add_option("--frames", opt.frames, "Run this many frames of 1/60 s, then exit")
      ->check(CLI::Range(1, 10000000));
  app.add_option("--screenshot", opt.screenshot, "With --frames: save the last frame as a PNG");
  auto* demo =
      app.add_flag("--demo", opt.demo,
                   "Watch the whole game played, in a temporary folder (your save is not touched); "
                   "a key or click hands you control");
  auto* demoFile = app.add_option("--demo-script", demoScript,
                                  "With --demo: the script to play instead of the walkthrough")
                       ->check(CLI::ExistingFile);
  auto* script =
      app.add_option(
             "--script", opt.script,
             "Play a script (as for tavuli-headless) in the window with your save, then hand over")
          ->check(CLI::ExistingFile);
  app.add_option("--speed", opt.speed,
                 "Game seconds per second while a script or the demo plays (default 1)")
      ->check(flags::within(0.1, 10000.0));
  app.add_flag("--version", version, "Print the version");
  demo->excludes(dataDir)->excludes(script);
  app.footer("Your game is saved in " + saveFileIn(defaultDataDir()) +
             " unless --data-dir names another folder.\nEsc opens and closes the menu; a click on "
             "a tile walks there.");
  demoFile->needs(demo);
  CLI11_PARSE(app, argc, argv);
  if (version) {
    std::cout << "tavuli " << TAVULI_VERSION
              << " (resources: " << FileResources::defaultDir(argv[0]) << ")\n";
    return 0;
  }
  if (opt.demo) opt.script = demoScript;
  if (!opt.screenshot.empty() && opt.frames <= 0) opt.frames = 30;
  return run(opt, argv[0]);
}
