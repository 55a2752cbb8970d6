// A script played in the desktop window (the demo, --script) until it ends, fails, or the player
// takes over with a key, a click, the stick or a gamepad; and the report a --screenshot run
// writes beside its picture.
#pragma once

#include <functional>
#include <string>

#include "backends/desktop/desktop_window.h"
#include "backends/gles/presenter.h"
#include "main/frame.h"
#include "start/game.h"
#include "start/script_runner.h"

namespace tavuli {

// A script read in full before anything runs, so a typo at its end is found at once.
struct Script {
  std::string file;
  ParsedScript parsed;
};

// False with `error` ("FILE line N (TEXT): why", or that it cannot be read).
bool loadScript(const std::string& file, Script& script, std::string& error);

// How a played script ended.
enum class PlayEnd { Finished, TakenOver, Failed, Quit, FramesDone };
const char* endWord(PlayEnd e);

struct Played {
  PlayEnd end = PlayEnd::Finished;
  int line = 0;       // the line it ended in (0: ran to its end)
  std::string error;  // when it failed
};

struct PlayOptions {
  double speed = 1.0;  // game seconds per wall second
  int frames = 0;      // --frames: stop after this many frames of the game, drawn as fast as can be
  // Shown now and then while it plays, and each command's note is told on standard error;
  // "" for neither.
  std::string notice;
  // Asked after each frame and command: Ctrl+C or a polite kill.
  std::function<bool()> stopAsked;
};

// Plays the script in the window through the headless runner, one frame at a time. `frame`
// counts the game's frames for --frames.
Played playScript(Game& game, const Script& script, const PlayOptions& opt,
                  desktop::DesktopWindow& window, desktop::Presenter& presenter, Screen& screen,
                  int& frame);

// What a --screenshot run saw, as JSON at `path`: the frame count, the GL error, the draw
// figures, every text with its box, the progress and, after a script, how the script ended.
struct RunReport {
  int frames = 0;
  bool demo = false;
  std::string scriptFile;
  const Played* played = nullptr;  // none: no script was played
};
bool writeReport(const std::string& path, const desktop::Presenter& presenter,
                 const std::string& glError, const Game& game, const RunReport& run);

}  // namespace tavuli
