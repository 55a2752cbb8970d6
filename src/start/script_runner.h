// The headless runner's script: one command a line, `#` starts a comment; kScriptCommands lists
// the commands. Frames advance at 1/60 s of game time; the engine steps physics at 0.02 s inside
// them.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tavuli {

// Every command of a script, as `tavuli-headless --help` shows them.
struct ScriptCommandHelp {
  const char* usage;
  const char* meaning;
};
inline constexpr ScriptCommandHelp kScriptCommands[] = {
    {"stick H V SECONDS", "hold the joystick at (H, V), each -1..1, then release"},
    {"walk C,R [C,R ...]", "steer the controlled unit onto each named tile in turn"},
    {"press NAME", "press the button whose object name is NAME"},
    {"wait SECONDS", "let game time pass"},
    {"await notice WORD SECONDS",
     "play on at the wall clock's pace until the event \"notice WORD\" comes; fail after "
     "SECONDS wall seconds (another program on the same save quitting, say)"},
    {"expect mission WORD", "fail unless that mission is done"},
    {"state", "print the JSON state"},
};

class Game;

// 60 frames a second: the rate the game is played at on the desktop.
inline constexpr double kScriptFrame = 1.0 / 60.0;

struct ScriptCommand {
  enum class Kind { Stick, Walk, Press, Wait, ExpectMission, State, AwaitNotice };
  Kind kind = Kind::Wait;
  int line = 0;      // 1-based line in the script
  std::string text;  // the line as written, for messages
  float h = 0, v = 0;
  double seconds = 0;
  std::vector<std::string> tiles;  // walk
  // press: the button's object name; expect: the mission word; await: the notice's word
  std::string word;
};

// Parses one line. Returns false with `error` set when it is malformed; `isCommand` is false for
// blank and comment lines.
bool parseScriptLine(const std::string& text, int line, ScriptCommand& out, bool& isCommand,
                     std::string& error);

// A script read whole: its commands in order, the comment just above each ("" for none: the
// walkthrough narrates its route there) and, for each line starting "# cut:", how many commands
// come before it.
struct ParsedScript {
  std::vector<ScriptCommand> commands;
  std::vector<std::string> notes;
  std::vector<size_t> cuts;
};

// Reads and parses all of `in`; false with `error` set ("line N (TEXT): why") at the first
// malformed line.
bool readScript(std::istream& in, ParsedScript& out, std::string& error);

class ScriptRunner {
 public:
  // Prints `state` output on `out`. A positive `maxSeconds` stops the run there (as a failure).
  ScriptRunner(Game& game, std::ostream& out, double maxSeconds = 0);

  // Runs one command; false with error() set ("line N (TEXT): why") when it failed.
  bool run(const ScriptCommand& c);
  // Parses all of `in` first (so a typo at the end is found before anything runs), then runs it.
  bool runAll(std::istream& in);
  // Reads and runs line by line (an interactive terminal, a pipe that is still being written).
  bool runStreaming(std::istream& in);

  const std::string& error() const { return error_; }
  void printState();
  // The line printState writes.
  std::string stateLine();

  // Called after every frame (a frame of 1/60 s holds at most one physics step, so this follows
  // every step too): an empty answer lets the run go on, any other fails the command with it.
  // Tests hang invariant checks here.
  void setFrameCheck(std::function<std::string()> check) { frameCheck_ = std::move(check); }
  long long frames() const { return frames_; }

  // Called after every frame, after the frame check: a front end that plays a script in its
  // window draws the world here. Answering false stops the run where it stands: the command
  // returns false, stopped() is true and error() names the line it stopped in.
  void setFrameHook(std::function<bool()> hook) { frameHook_ = std::move(hook); }
  bool stopped() const { return stopped_; }

 private:
  bool fail(const ScriptCommand& c, const std::string& why);
  // Advances `seconds` of game time with the stick held at (h, v); false past --max-seconds.
  bool hold(const ScriptCommand& c, float h, float v, double seconds);
  bool frame(const ScriptCommand& c);
  bool walk(const ScriptCommand& c);
  bool expectMission(const ScriptCommand& c);
  bool awaitNotice(const ScriptCommand& c);

  Game& game_;
  std::ostream& out_;
  double maxSeconds_;
  long long frames_ = 0;
  std::string error_;
  std::function<std::string()> frameCheck_;
  std::function<bool()> frameHook_;
  bool stopped_ = false;
};

}  // namespace tavuli
