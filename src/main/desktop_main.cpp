// tavuli: the desktop game. A GLFW window with the OpenGL ES 3.0 renderer, OpenAL sound, the
// on-screen stick, keys and gamepad; the same start-up as tavuli-headless (start/game.h).
// `--demo` plays the walkthrough in the window, in a folder of its own, until the player takes
// over; `--script FILE` plays any script the same way in the real data folder.
//
// main() reads the flags; run() goes through the steps in order: the font and the script, the
// demo's folder, the window, the game, the script played until the player takes over, the frame
// loop, and what is left to do at the end (the screenshot and its report, the save on quitting).
#include <csignal>
#include <iostream>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "backends/desktop/desktop_services.h"
#include "backends/desktop/desktop_window.h"
#include "backends/desktop/world_files.h"
#include "backends/gles/presenter.h"
#include "backends/openal/openal_audio.h"
#include "backends/portable/file_resources.h"
#include "backends/portable/temp_folder.h"
#include "draw/glyph_atlas.h"
#include "engine/resources.h"
#include "game/persistence/world_file.h"
#include "main/demo_folder.h"
#include "main/desktop_play.h"
#include "main/frame.h"
#include "start/flag_checks.h"
#include "start/game.h"
#include "start/quit_save.h"

namespace {

using namespace tavuli;
using namespace tavuli::desktop;
using namespace tavuli::draw;

// Frames in --frames runs are this long, so a screenshot run is the same on any machine.
constexpr double kFixedFrame = 1.0 / 60.0;
// How long the notice that the player has taken over stays up, in game seconds.
constexpr double kTakeOverNotice = 6.0;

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
  std::string importFile;  // --import: a world file offered to replace the saved world
};

int failed(const std::string& why) {
  std::cerr << "tavuli: " << why << "\n";
  return 1;
}

// The script to play, read whole before the window opens: --script, --demo-script, or the
// walkthrough the demo finds beside the resources.
bool readScriptToPlay(Options& opt, const std::string& resourcesDir, Script& script,
                      std::string& error) {
  if (opt.demo && opt.script.empty()) {
    opt.script = findDemoScript(resourcesDir);
    if (opt.script.empty()) {
      error = "the demo's script is not installed: looked for demo.txt in " + resourcesDir +
              " and for tests/walkthrough/full_game.txt beside it; pass --demo-script FILE";
      return false;
    }
  }
  return opt.script.empty() || loadScript(opt.script, script, error);
}

// Whether the file named with --import holds a world the game can take, read as the settings
// will read it once the window is open; else why not.
bool importable(const std::string& path, std::string& error) {
  const BroughtFile file = readBroughtFile(path);
  if (!file.error.empty()) {
    error = "cannot import " + path + ": " + file.error;
    return false;
  }
  Log log;
  const WorldFile world = readWorldFile(file.text, log);
  if (world.ok()) return true;
  error = "cannot import " + path + ": " + world.refusal;
  for (const Log::Line& line : log.lines()) error += "\n  " + line.text;
  return false;
}

bool openWindow(DesktopWindow& window, const Options& opt, std::string& error) {
  WindowOptions wo;
  wo.width = opt.width;
  wo.height = opt.height;
  wo.fullscreen = opt.fullscreen;
  wo.vsync = opt.frames <= 0;  // screenshot runs go as fast as they can
  if (opt.demo) wo.title = "tavuli（デモ）";
  return window.open(wo, &error);
}

// The game with the desktop's back ends: OpenAL, the services that reach the window, and a log
// on standard error. `services` is left pointing at the services, which the engine owns.
std::unique_ptr<Game> startGame(const Options& opt, const std::string& resourcesDir,
                                DesktopWindow& window, Log& servicesLog, DesktopServices*& services,
                                std::string& error) {
  GameOptions go;
  go.dataDir = opt.dataDir;
  go.resourcesDir = resourcesDir;
  go.seed = opt.seed;
  go.audio = std::make_unique<OpenALAudio>();
  go.logSink = [](const Log::Line& line) {
    const char* level = line.level == Log::Level::Error     ? "error: "
                        : line.level == Log::Level::Warning ? "warning: "
                                                            : "";
    std::cerr << "tavuli: " << level << line.text << "\n";
  };
  // Services report into a log of their own that forwards to standard error.
  servicesLog.sink = go.logSink;
  const std::string dataDir = opt.dataDir.empty() ? defaultDataDir() : opt.dataDir;
  auto desktopServices = std::make_unique<DesktopServices>(dataDir, servicesLog);
  services = desktopServices.get();
  services->setClipboard = [&window](const std::string& text) { window.setClipboard(text); };
  services->setFullscreenOn = [&window](bool on) { window.setFullscreen(on); };
  services->isFullscreen = [&window]() { return window.fullscreen(); };
  services->requestQuit = [&window]() { window.requestClose(); };
  go.services = std::move(desktopServices);
  return Game::start(std::move(go), error);
}

// Plays the script in the window, then says how it ended and, unless the window closed or the
// frames are done, hands the game to the player with a notice.
Played playThenHandOver(Game& game, const Script& script, const Options& opt, DesktopWindow& window,
                        Presenter& presenter, Screen& screen, int& frame) {
  if (opt.demo) {
    std::cerr << "tavuli: demo: playing " << script.file << " at " << opt.speed
              << "x in the temporary folder " << opt.dataDir
              << " (removed at the end; no real save is touched). Press a key or click to "
                 "take over.\n";
  }
  PlayOptions po;
  po.speed = opt.speed;
  po.frames = opt.frames;
  po.notice = opt.demo ? "デモ再生中\nキーを押すかクリックすると、ここから遊べます" : "";
  po.stopAsked = []() { return gStop != 0; };
  const Played played = playScript(game, script, po, window, presenter, screen, frame);

  const char* who = opt.demo ? "tavuli: demo: " : "tavuli: script: ";
  const double now = game.engine().clock.now();
  const std::string where =
      "line " + std::to_string(played.line) + ", " + std::to_string(int(now)) + " game seconds";
  switch (played.end) {
    case PlayEnd::Quit:
    case PlayEnd::FramesDone: break;
    case PlayEnd::TakenOver:
      std::cerr << who << "you have control (stopped in " << where << ")\n";
      screen.banner = {opt.demo ? "ここからはあなたの番です\nデモの世界は、終了すると消えます" : "",
                       now + kTakeOverNotice};
      break;
    case PlayEnd::Finished:
      std::cerr << who << "the script ran to its end; you have control\n";
      screen.banner = {
          opt.demo ? "デモが終わりました。ここから遊べます\nデモの世界は、終了すると消えます" : "",
          now + kTakeOverNotice};
      break;
    case PlayEnd::Failed:
      std::cerr << who << script.file << " " << played.error << "; you have control\n";
      screen.banner = {
          opt.demo ? "デモが途中で止まりました。ここから遊べます\nデモの世界は、終了すると消えます"
                   : "",
          now + kTakeOverNotice};
      break;
  }
  return played;
}

// The player's frames until the window closes, a signal comes, or --frames are done (true).
bool playerLoop(Game& game, const Options& opt, DesktopWindow& window, Presenter& presenter,
                Screen& screen, int& frame, bool swallowClick, DesktopServices& services) {
  double last = window.time();
  while (!window.shouldClose() && !gStop) {
    window.poll();
    // A world file dropped on the window is offered to replace this world.
    for (const std::string& path : window.takeDroppedFiles()) services.bringWorldFile(path);
    double dt = kFixedFrame;
    if (opt.frames <= 0) {
      double now = window.time();
      dt = frameLength(now - last);
      last = now;
    }
    const bool steer = !swallowClick;
    if (swallowClick) swallowClick = window.anyMouseButtonDown();
    if (!playFrame(game, window, presenter, screen, dt, steer)) {
      window.waitEvents(0.1);  // minimised: the world goes on, slowly and without drawing
      continue;
    }
    if (opt.frames > 0 && ++frame >= opt.frames) return true;
    window.swap();
  }
  return false;
}

int run(Options opt, const char* argv0) {
  std::string error;
  const std::string fontPath = opt.font.empty() ? GlyphAtlas::findDefaultFont() : opt.font;
  if (fontPath.empty())
    return failed(
        "no Japanese font found; install fonts-motoya-l-maruberi or fonts-mplus, "
        "or pass --font FILE");
  const std::string resourcesDir =
      opt.resources.empty() ? FileResources::defaultDir(argv0) : opt.resources;

  // The script to play is read, the world file to import checked, and the demo's folder made,
  // before the window opens.
  Script script;
  if (!readScriptToPlay(opt, resourcesDir, script, error)) return failed(error);
  if (!opt.importFile.empty() && !importable(opt.importFile, error)) return failed(error);
  // Declared before the game, so that it is removed after the game has written its store out.
  TempFolder demoFolder;
  if (opt.demo) {
    if (!demoFolder.create(kDemoFolderPrefix, error)) return failed(error);
    opt.dataDir = demoFolder.path();
  }

  DesktopWindow window;
  if (!openWindow(window, opt, error)) return failed(error);
  Presenter presenter;
  if (!presenter.init(fontPath, &error)) return failed(error);

  Log servicesLog;
  DesktopServices* services = nullptr;
  std::unique_ptr<Game> game = startGame(opt, resourcesDir, window, servicesLog, services, error);
  if (!game) return failed(error);
  if (!opt.demo)
    std::cerr << "tavuli: the game is saved in " << saveFileIn(game->dataDir()) << "\n";
  if (!opt.importFile.empty()) {
    services->bringWorldFile(opt.importFile);
    std::cerr << "tavuli: " << opt.importFile
              << " holds a world; the game asks before it replaces yours (yours is kept aside)\n";
  }
  Screen screen(presenter, *services, *game);
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  std::signal(SIGHUP, onStopSignal);  // the terminal closed, or the session ends

  int frame = 0;
  Played played;
  const bool scripted = !script.parsed.commands.empty();
  // A played script or the demo has its own words; the player who starts a game gets these.
  if (!scripted) screen.moveHint.begin(*game, InputDevice::KeysAndMouse);
  if (scripted) played = playThenHandOver(*game, script, opt, window, presenter, screen, frame);
  bool framesDone = played.end == PlayEnd::FramesDone;
  if (!framesDone && played.end != PlayEnd::Quit) {
    // The click that took over is not also a press in the game.
    const bool swallowClick = played.end == PlayEnd::TakenOver;
    framesDone = playerLoop(*game, opt, window, presenter, screen, frame, swallowClick, *services);
  }

  int status = screen.glError().empty() ? 0 : 2;
  if (framesDone && !opt.screenshot.empty()) {
    RunReport report;
    report.frames = frame;
    report.demo = opt.demo;
    report.scriptFile = opt.script;
    report.played = scripted ? &played : nullptr;
    if (!presenter.screenshot(window.framebufferSize(), opt.screenshot, &error)) {
      std::cerr << "tavuli: " << error << "\n";
      status = 1;
    } else if (!writeReport(opt.screenshot + ".json", presenter, screen.glError(), *game, report)) {
      std::cerr << "tavuli: cannot write " << opt.screenshot << ".json\n";
    }
  }
  // The game saves itself only when control passes to another unit: what happened since would be
  // lost with the window. The demo's world goes with its folder.
  std::string keptAs;
  if (!opt.demo && !saveOnQuit(*game, &keptAs)) {
    if (!keptAs.empty())
      std::cerr << "tavuli: the game could not be saved on quitting; this session's world is kept "
                   "as "
                << keptAs << "\n";
    else
      std::cerr << "tavuli: the game could not be saved on quitting; what was played since the "
                   "last save is lost\n";
    if (status == 0) status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"tavuli: a small evolution sandbox on a hex map"};
  Options opt;
  bool version = false;
  std::string demoScript;
  app.add_flag("--fullscreen", opt.fullscreen, "Fill the screen");
  app.add_option("--width", opt.width, "Window width in pixels")->check(CLI::Range(1, 16384));
  app.add_option("--height", opt.height, "Window height in pixels")->check(CLI::Range(1, 16384));
  auto* dataDir = app.add_option("--data-dir", opt.dataDir,
                                 "Where the game is saved (default " + defaultDataDir() + ")")
                      ->check(flags::folder());
  // What a developer or a test run needs, listed apart from the player's options.
  const std::string dev = "For developers and test runs";
  app.add_option("--seed", opt.seed, "Seed of the rules' random choices")
      ->check(flags::seed())
      ->group(dev);
  app.add_option("--resources", opt.resources,
                 "Folder of the map, text and scene files (default: beside the program)")
      ->check(CLI::ExistingDirectory)
      ->group(dev);
  app.add_option("--font", opt.font, "Japanese font file (TrueType or OpenType)")->group(dev);
  app.add_option("--frames", opt.frames, "Run this many frames of 1/60 s, then exit")
      ->check(CLI::Range(1, 10000000))
      ->group(dev);
  app.add_option("--screenshot", opt.screenshot, "With --frames: save the last frame as a PNG")
      ->group(dev);
  auto* demo =
      app.add_flag("--demo", opt.demo,
                   "Watch the whole game played, in a temporary folder (your save is not touched); "
                   "a key or click hands you control");
  auto* demoFile = app.add_option("--demo-script", demoScript,
                                  "With --demo: the script to play instead of the walkthrough")
                       ->check(CLI::ExistingFile)
                       ->group(dev);
  auto* script =
      app.add_option(
             "--script", opt.script,
             "Play a script (as for tavuli-headless) in the window with your save, then hand over")
          ->check(CLI::ExistingFile)
          ->group(dev);
  app.add_option("--speed", opt.speed,
                 "Game seconds per second while a script or the demo plays (default 1)")
      ->check(flags::within(0.1, 10000.0))
      ->group(dev);
  auto* importFile =
      app.add_option("--import", opt.importFile,
                     "Offer the world in FILE (exported from the settings on any device) to "
                     "replace your world; the game asks first, and keeps yours aside")
          ->check(CLI::ExistingFile);
  app.add_flag("--version", version, "Print the version");
  demo->excludes(dataDir)->excludes(script)->excludes(importFile);
  app.footer(
      "Your game is saved in " + saveFileIn(defaultDataDir()) +
      " unless --data-dir names another folder. A world file dropped on the window is offered "
      "to replace it, as with --import.\nEsc opens and closes the menu; a click on "
      "a tile walks there; F11 or Alt+Enter fills the screen.\n\nFor developers: "
      "TAVULI_DEBUG_HIDE=NAME leaves every object of that name out of the picture, to see "
      "what it hides.");
  demoFile->needs(demo);
  CLI11_PARSE(app, argc, argv);
  if (version) {
    std::cout << "tavuli " << TAVULI_VERSION
              << " (resources: " << FileResources::defaultDir(argv[0]) << ")\n";
    return 0;
  }
  if (!windowSizeAllowed(opt.width, opt.height)) {
    std::cerr << "tavuli: a window of " << opt.width << "x" << opt.height
              << " is too small for the game: sideways it needs at least " << kMinWindowWidth << "x"
              << kMinWindowHeight << ", upright at least " << kMinUprightWidth << "x"
              << kMinUprightHeight << "\n";
    return 2;
  }
  if (opt.demo) opt.script = demoScript;
  if (!opt.screenshot.empty() && opt.frames <= 0) opt.frames = 30;
  return run(opt, argv[0]);
}
