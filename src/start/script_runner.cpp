#include "start/script_runner.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <istream>
#include <ostream>
#include <sstream>
#include <thread>

#include "start/game.h"
#include "start/world_state.h"
#include "world/gamestate/manager.h"
#include "world/map/tile_walk.h"

namespace tavuli {

namespace {

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// A finite decimal number, the whole word.
bool number(const std::string& s, double& out) {
  if (s.empty()) return false;
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  in >> out;
  return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(out);
}

bool tileName(const std::string& s) {
  auto comma = s.find(',');
  if (comma == std::string::npos || comma == 0 || comma + 1 == s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (i != comma && !(s[i] >= '0' && s[i] <= '9')) return false;
  return true;
}

// Longer than any run a person would script, short enough that a typo ("wait 1e9") is caught.
constexpr double kLongestWait = 24 * 3600.0;

}  // namespace

bool parseScriptLine(const std::string& raw, int line, ScriptCommand& c, bool& isCommand,
                     std::string& error) {
  std::string text = raw;
  if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  auto w = words(text);
  isCommand = !w.empty();
  if (!isCommand) return true;

  c = ScriptCommand{};
  c.line = line;
  c.text = text.substr(text.find_first_not_of(" \t"));
  while (!c.text.empty() && (c.text.back() == ' ' || c.text.back() == '\t')) c.text.pop_back();
  const std::string& cmd = w[0];
  auto seconds = [&](const std::string& s) {
    return number(s, c.seconds) && c.seconds >= 0 && c.seconds <= kLongestWait;
  };

  if (cmd == "stick") {
    double h, v;
    if (w.size() != 4 || !number(w[1], h) || !number(w[2], v) || !seconds(w[3])) {
      error = "expected: stick H V SECONDS (numbers; SECONDS from 0 to 86400)";
      return false;
    }
    if (std::abs(h) > 1 || std::abs(v) > 1) {
      error = "the stick's axes H and V go from -1 to 1";
      return false;
    }
    c.kind = ScriptCommand::Kind::Stick;
    c.h = float(h);
    c.v = float(v);
  } else if (cmd == "walk") {
    if (w.size() < 2) {
      error = "expected: walk C,R [C,R ...] (tile names such as 10,11)";
      return false;
    }
    for (size_t i = 1; i < w.size(); ++i) {
      if (!tileName(w[i])) {
        error = "\"" + w[i] + "\" is not a tile name (column,row such as 10,11)";
        return false;
      }
      c.tiles.push_back(w[i]);
    }
    c.kind = ScriptCommand::Kind::Walk;
  } else if (cmd == "press") {
    // The name is the rest of the line: button names may hold spaces.
    std::string name = c.text.substr(5);
    name.erase(0, name.find_first_not_of(" \t"));
    if (name.empty()) {
      error = "expected: press NAME (a button's object name)";
      return false;
    }
    c.kind = ScriptCommand::Kind::Press;
    c.word = name;
  } else if (cmd == "wait") {
    if (w.size() != 2 || !seconds(w[1])) {
      error = "expected: wait SECONDS (a number from 0 to 86400)";
      return false;
    }
    c.kind = ScriptCommand::Kind::Wait;
  } else if (cmd == "await") {
    if (w.size() != 4 || w[1] != "notice" || !seconds(w[3])) {
      error = "expected: await notice WORD SECONDS (SECONDS from 0 to 86400)";
      return false;
    }
    c.kind = ScriptCommand::Kind::AwaitNotice;
    c.word = w[2];
  } else if (cmd == "expect") {
    if (w.size() != 3 || w[1] != "mission") {
      error = "expected: expect mission WORD";
      return false;
    }
    bool known = false;
    for (const auto& slot : kMissions) known = known || w[2] == slot.word;
    if (!known) {
      std::string all;
      for (const auto& slot : kMissions) all += std::string(all.empty() ? "" : " ") + slot.word;
      error = "no mission \"" + w[2] + "\" (the missions: " + all + ")";
      return false;
    }
    c.kind = ScriptCommand::Kind::ExpectMission;
    c.word = w[2];
  } else if (cmd == "state") {
    if (w.size() != 1) {
      error = "expected: state (nothing after it)";
      return false;
    }
    c.kind = ScriptCommand::Kind::State;
  } else {
    error = "unknown command \"" + cmd +
            "\" (the commands: stick, walk, press, wait, await, expect, state)";
    return false;
  }
  return true;
}

ScriptRunner::ScriptRunner(Game& game, std::ostream& out, double maxSeconds)
    : game_(game), out_(out), maxSeconds_(maxSeconds) {}

bool ScriptRunner::fail(const ScriptCommand& c, const std::string& why) {
  error_ = "line " + std::to_string(c.line) + " (" + c.text + "): " + why;
  return false;
}

void ScriptRunner::printState() {
  out_ << stateLine();
  out_.flush();
}

std::string ScriptRunner::stateLine() {
  return worldState(game_).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
         '\n';
}

bool ScriptRunner::frame(const ScriptCommand& c) {
  // Frame count times the frame length, so long runs do not drift from the frame grid.
  if (maxSeconds_ > 0 && double(frames_ + 1) * kScriptFrame > maxSeconds_ + 1e-9) {
    std::ostringstream s;
    s << "the run reached --max-seconds " << maxSeconds_;
    return fail(c, s.str());
  }
  game_.frame(kScriptFrame);
  ++frames_;
  if (frameCheck_) {
    const std::string why = frameCheck_();
    if (!why.empty()) {
      std::ostringstream s;
      s << why << " (after " << game_.engine().clock.now() << " game seconds)";
      return fail(c, s.str());
    }
  }
  if (frameHook_ && !frameHook_()) {
    stopped_ = true;
    return fail(c, "stopped");
  }
  return true;
}

bool ScriptRunner::hold(const ScriptCommand& c, float h, float v, double seconds) {
  // The engine is looked up at each frame: a new game or an imported world brings a new one.
  const long long frames = (long long)std::ceil(seconds / kScriptFrame - 1e-9);
  bool ok = true;
  for (long long i = 0; ok && i < frames; ++i) {
    game_.engine().input.joystick = {h, v};
    ok = frame(c);
  }
  game_.engine().input.joystick = {};
  return ok;
}

bool ScriptRunner::walk(const ScriptCommand& c) {
  Manager* m = game_.manager();
  if (!m) return fail(c, "walk: the game has no Manager");
  Engine& engine = game_.engine();
  const uint64_t world = engine.serial();
  walk::TileWalk w(c.tiles);
  for (;;) {
    auto status = w.update(*m, engine.physics.layers(), engine.clock.now(), engine.input.joystick);
    switch (status) {
      case walk::TileWalk::Status::Walking:
        if (!frame(c)) {
          if (game_.engine().serial() == world) engine.input.joystick = {};
          return false;
        }
        // A walk in one world does not go on in the next (a new game, an imported world).
        if (game_.engine().serial() != world)
          return fail(c, "walk: the world began again before the walk ended");
        continue;
      case walk::TileWalk::Status::Done:
      case walk::TileWalk::Status::ControlPassed: engine.input.joystick = {}; return true;
      default: engine.input.joystick = {}; return fail(c, "walk: " + w.error());
    }
  }
}

bool ScriptRunner::expectMission(const ScriptCommand& c) {
  Manager* m = game_.manager();
  if (!m) return fail(c, "the game has no Manager");
  for (const auto& slot : kMissions)
    if (c.word == slot.word) {
      const int v = m->*slot.counter;
      if (v == 1) return true;
      return fail(c,
                  "mission " + c.word + " is not done (its counter is " + std::to_string(v) + ")");
    }
  return fail(c, "no mission \"" + c.word + "\"");
}

bool ScriptRunner::awaitNotice(const ScriptCommand& c) {
  // What is awaited happens outside the game (another program lets the save go, and the store
  // tries it again about once a second by its own clock), so the frames keep the wall clock's
  // pace rather than racing through game time.
  Engine& engine = game_.engine();
  const std::string wanted = "notice " + c.word;
  bool seen = false;
  std::function<void(const std::string&)> before = engine.onEvent;
  engine.onEvent = [&](const std::string& line) {
    seen = seen || line == wanted;
    if (before) before(line);
  };
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const auto frameLength = std::chrono::duration<double>(kScriptFrame);
  bool ok = true;
  for (long long i = 1; ok && !seen; ++i) {
    if (Clock::now() - start > std::chrono::duration<double>(c.seconds)) {
      std::ostringstream s;
      s << "no \"" << wanted << "\" came in " << c.seconds << " seconds";
      ok = fail(c, s.str());
      break;
    }
    ok = frame(c);
    out_.flush();  // whoever waits on this run sees its lines as they come
    std::this_thread::sleep_until(
        start + std::chrono::duration_cast<Clock::duration>(frameLength * double(i)));
  }
  engine.onEvent = before;
  return ok;
}

bool ScriptRunner::run(const ScriptCommand& c) {
  bool ok = true;
  switch (c.kind) {
    case ScriptCommand::Kind::Stick: ok = hold(c, c.h, c.v, c.seconds); break;
    case ScriptCommand::Kind::Wait: ok = hold(c, 0, 0, c.seconds); break;
    case ScriptCommand::Kind::Walk: ok = walk(c); break;
    case ScriptCommand::Kind::Press:
      if (!game_.engine().press(c.word)) ok = fail(c, "no active button named \"" + c.word + "\"");
      break;
    case ScriptCommand::Kind::ExpectMission: ok = expectMission(c); break;
    case ScriptCommand::Kind::State: printState(); break;
    case ScriptCommand::Kind::AwaitNotice: ok = awaitNotice(c); break;
  }
  out_.flush();
  return ok;
}

namespace {

// Reads a script one command at a time: the one reader behind a script read whole and one run
// as it is written. It keeps the line numbers, the comment just above each command and where
// the "# cut:" marks stand.
class ScriptReader {
 public:
  explicit ScriptReader(std::istream& in) : in_(in) {}

  // The next command into `c` and the comment above it into `note`: true; false at the end
  // (error() empty) or at a malformed line.
  bool next(ScriptCommand& c, std::string& note) {
    static const std::string kCutMark = "# cut:";
    std::string text, why;
    while (std::getline(in_, text)) {
      ++line_;
      c = ScriptCommand();
      bool isCommand = false;
      if (!parseScriptLine(text, line_, c, isCommand, why)) {
        std::string shown = text;
        if (!shown.empty() && shown.back() == '\r') shown.pop_back();
        error_ = "line " + std::to_string(line_) + " (" + shown + "): " + why;
        return false;
      }
      if (isCommand) {
        note = std::move(note_);
        note_.clear();
        ++commands_;
        return true;
      }
      if (text.rfind(kCutMark, 0) == 0) cuts_.push_back(commands_);
      const auto hash = text.find('#');
      if (hash == std::string::npos) continue;
      std::string comment = text.substr(hash + 1);
      comment.erase(0, comment.find_first_not_of(" \t"));
      while (!comment.empty() && (comment.back() == '\r' || comment.back() == ' '))
        comment.pop_back();
      if (!comment.empty() && comment.rfind("cut:", 0) != 0) note_ = comment;
    }
    // A read that failed is no end of the script: what follows was never seen.
    if (in_.bad()) error_ = "cannot be read after line " + std::to_string(line_);
    return false;
  }
  const std::string& error() const { return error_; }
  const std::vector<size_t>& cuts() const { return cuts_; }

 private:
  std::istream& in_;
  int line_ = 0;
  size_t commands_ = 0;
  std::string note_, error_;
  std::vector<size_t> cuts_;
};

}  // namespace

bool readScript(std::istream& in, ParsedScript& out, std::string& error) {
  ScriptReader reader(in);
  ScriptCommand c;
  std::string note;
  while (reader.next(c, note)) {
    out.commands.push_back(std::move(c));
    out.notes.push_back(std::move(note));
  }
  out.cuts.insert(out.cuts.end(), reader.cuts().begin(), reader.cuts().end());
  error = reader.error();
  return error.empty();
}

bool ScriptRunner::runAll(std::istream& in) {
  ParsedScript script;
  if (!readScript(in, script, error_)) return false;
  for (const auto& c : script.commands)
    if (!run(c)) return false;
  return true;
}

bool ScriptRunner::runStreaming(std::istream& in) {
  ScriptReader reader(in);
  ScriptCommand c;
  std::string note;
  while (reader.next(c, note))
    if (!run(c)) return false;
  error_ = reader.error();
  return error_.empty();
}

}  // namespace tavuli
