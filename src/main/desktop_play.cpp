#include "main/desktop_play.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "main/watch_pace.h"
#include "start/world_state.h"

namespace tavuli {

namespace {

using desktop::DesktopWindow;

// The demo says what it is for its first seconds, then again for a moment every minute (wall
// seconds of play): someone who walks up to the screen learns it too, and the notice does not
// hide the world for the rest of the time.
constexpr double kDemoNoticeFirst = 10.0, kDemoNoticeEvery = 60.0, kDemoNoticeAgain = 6.0;

// Watches for the player taking over from a played script: a key or click (the window's own
// watch), the stick or a gamepad. The game's input is left to the script.
class TakeOverWatch {
 public:
  explicit TakeOverWatch(DesktopWindow& window) : window_(window) { window_.watchTakeOver(true); }
  ~TakeOverWatch() { window_.watchTakeOver(false); }
  TakeOverWatch(const TakeOverWatch&) = delete;
  TakeOverWatch& operator=(const TakeOverWatch&) = delete;

  // Looks at what the player did since the last look.
  bool happened(const draw::DrawLists& lastFrame) {
    Input watched;
    window_.collectInput(lastFrame, watched);
    return window_.takeOverKeyOrClick() || !watched.pressed.empty() ||
           watched.joystick.Horizontal != 0.0f || watched.joystick.Vertical != 0.0f;
  }

 private:
  DesktopWindow& window_;
};

}  // namespace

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

Played playScript(Game& game, const Script& script, const PlayOptions& opt, DesktopWindow& window,
                  desktop::Presenter& presenter, Screen& screen, int& frame) {
  const std::string& notice = opt.notice;
  const bool narrate = !notice.empty();
  double start = game.engine().clock.now();
  uint64_t world = game.engine().serial();
  const auto stopped = [&]() { return (opt.stopAsked && opt.stopAsked()) || window.shouldClose(); };
  ScriptRunner runner(game, std::cout);
  WatchPace pace(opt.speed);
  pace.start(game.engine().clock.now(), window.time());
  TakeOverWatch watch(window);
  Played played;
  double drawnAt = game.engine().clock.now();

  runner.setFrameHook([&]() {
    ++frame;
    screen.afterFrame();
    // A new game or an imported world begins in a new engine, its clock at 0 again.
    Engine& engine = game.engine();
    if (engine.serial() != world) {
      world = engine.serial();
      start = drawnAt = engine.clock.now();
      pace.start(engine.clock.now(), window.time());
    }
    if (stopped()) {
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
    if (stopped()) {
      played.end = PlayEnd::Quit;
      played.line = c.line;
      return played;
    }
  }
  played.end = PlayEnd::Finished;
  return played;
}

bool writeReport(const std::string& path, const desktop::Presenter& presenter,
                 const std::string& glError, const Game& game, const RunReport& run) {
  nlohmann::json texts = nlohmann::json::array();
  for (const auto& t : presenter.textPlaces())
    texts.push_back(
        {{"object", t.object}, {"text", t.text}, {"box", {t.lo.x, t.lo.y, t.hi.x, t.hi.y}}});
  const auto state = worldState(game);
  nlohmann::json report = {{"frames", run.frames},
                           {"glError", glError},
                           {"drawCalls", presenter.stats().drawCalls},
                           {"instances", presenter.stats().instances},
                           {"texts", texts},
                           {"demo", run.demo},
                           {"dataDir", game.dataDir()},
                           {"completion", state["completion"]},
                           {"goal", state["goal"]}};
  if (run.played)
    report["script"] = {
        {"file", run.scriptFile}, {"end", endWord(run.played->end)}, {"line", run.played->line}};
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::string text = report.dump(1) + "\n";
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace tavuli
