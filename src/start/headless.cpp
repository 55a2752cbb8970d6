#include "start/headless.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include <CLI/CLI.hpp>

#include "backends/portable/file_resources.h"
#include "start/flag_checks.h"
#include "start/game.h"
#include "start/quit_save.h"
#include "start/script_runner.h"

namespace tavuli {

namespace {

// Event lines are one line each: line breaks inside a message are written as "\n".
std::string oneLine(const std::string& text) {
  std::string s;
  for (char c : text) {
    if (c == '\n')
      s += "\\n";
    else if (c != '\r')
      s += c;
  }
  return s;
}

const char* levelWord(Log::Level l) {
  switch (l) {
    case Log::Level::Info: return "info";
    case Log::Level::Warning: return "warning";
    case Log::Level::Error: return "error";
  }
  return "";
}

}  // namespace

int runHeadless(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                std::ostream& err, PrefStoreMaker makePrefs) {
  CLI::App app{"tavuli without a window or sound, driven by a script", "tavuli-headless"};
  std::string dataDir, script;
  uint64_t seed = 1;
  bool printState = false;
  double maxSeconds = 0;
  bool version = false;
  app.add_option("--data-dir", dataDir,
                 "folder of the saved game (default: " + defaultDataDir() + ")")
      ->check(flags::folder());
  app.add_option("--seed", seed, "seed of the rules' random choices")->check(flags::seed());
  app.add_option("--script", script, "script file to run, or - for standard input");
  app.add_flag("--state", printState, "print the JSON state at the end");
  app.add_option("--max-seconds", maxSeconds, "stop (as a failure) after this much game time")
      ->check(flags::positive());
  app.add_flag("--version", version, "print the version");
  std::string commands;
  for (const ScriptCommandHelp& c : kScriptCommands) {
    std::string usage = c.usage;
    usage.resize(std::max<size_t>(usage.size() + 1, 22), ' ');
    commands += "  " + usage + c.meaning + "\n";
  }
  app.footer("The game is saved in " + saveFileIn(defaultDataDir()) +
             " unless --data-dir names another folder.\n"
             "Script commands, one a line (# starts a comment):\n" +
             commands +
             "The game is saved when the script has run to its end.\n"
             "Exit status 0 when the script ran to its end and the game was saved, 1 otherwise.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "tavuli-headless: " << e.what() << "\n"
        << "usage: tavuli-headless [--data-dir DIR] [--seed N] [--script FILE|-] [--state] "
           "[--max-seconds S]\n";
    return 1;
  }
  if (version) {
    out << "tavuli-headless " << TAVULI_VERSION
        << " (resources: " << FileResources::defaultDir(argc > 0 ? argv[0] : "tavuli-headless")
        << ")\n";
    return 0;
  }

  // Read the script file before starting, so a wrong path costs nothing.
  std::ifstream file;
  if (!script.empty() && script != "-") {
    // Without an error code a name the system refuses (one too long) would throw.
    std::error_code ec;
    if (std::filesystem::is_directory(script, ec)) {
      err << "tavuli-headless: the script " << script << " is a folder, not a file\n";
      return 1;
    }
    file.open(script);
    if (!file) {
      err << "tavuli-headless: cannot read the script " << script << "\n";
      return 1;
    }
  }

  const auto wallStart = std::chrono::steady_clock::now();
  GameOptions options;
  options.dataDir = dataDir;
  options.resourcesDir = FileResources::defaultDir(argc > 0 ? argv[0] : "tavuli-headless");
  options.seed = seed;
  options.makePrefs = std::move(makePrefs);
  options.drawn = false;
  options.logSink = [&err](const Log::Line& line) {
    err << "tavuli-headless: " << levelWord(line.level) << ": " << line.text << "\n";
  };
  options.onEvent = [&out](const std::string& line) { out << oneLine(line) << '\n'; };

  std::string error;
  std::unique_ptr<Game> game = Game::start(std::move(options), error);
  auto closingLine = [&](double gameSeconds, long long steps) {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    char line[160];
    std::snprintf(line, sizeof line,
                  "ran %.2f game seconds in %.3f wall seconds (%lld physics steps)", gameSeconds,
                  wall, steps);
    err << line << "\n";
  };
  if (!game) {
    out.flush();
    err << "tavuli-headless: cannot start: " << error << "\n";
    closingLine(0, 0);
    return 1;
  }

  ScriptRunner runner(*game, out, maxSeconds);
  bool ok = true;
  const std::string source = script == "-" ? "standard input" : script;
  if (script == "-")
    ok = runner.runStreaming(in);
  else if (!script.empty())
    ok = runner.runAll(file);
  // A run that plays its script to the end keeps what it did, as the desktop game does when the
  // player quits: the game itself saves only when control passes to another unit.
  // A run whose world is lost is no success, even when its script ran through.
  std::string keptAs;
  // While the store writes the save (and waits for the disk), the run takes its state and tears
  // its scene down, which game.reset() below would do after the wait.
  std::optional<std::string> state;
  auto whileWriting = [&] {
    if (printState) state = runner.stateLine();
    game->engine().scene.clear();
  };
  const bool saved = !ok || saveOnQuit(*game, &keptAs, whileWriting);
  if (!saved) {
    err << "tavuli-headless: the game could not be saved at the end";
    if (!keptAs.empty()) err << "; its world is kept as " << keptAs;
    err << "\n";
  }
  if (printState) {
    if (state)
      out << *state;
    else
      runner.printState();
  }
  out.flush();
  if (!ok) err << "tavuli-headless: " << source << " " << runner.error() << "\n";

  const Engine& engine = game->engine();
  const double gameSeconds = engine.clock.now();
  const long long steps = engine.clock.physicsSteps();
  game.reset();  // the store is written out before the closing line
  closingLine(gameSeconds, steps);
  return ok && saved ? 0 : 1;
}

}  // namespace tavuli
