// tavuli-headless end to end, through the same entry point as the executable.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "backends/portable/json_file_store.h"
#include "backends/portable/temp_folder.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "start/headless.h"

namespace tavuli {
namespace {

namespace fs = std::filesystem;

// Runs the headless program in-process and judges it by its exit status, its output lines and its
// error text. HeadlessTest writes a script into a temporary folder, passes it with flags to
// runHeadless over string streams, and packs the outcome into a RunResult. Events and the state
// JSON arrive on the output stream, while messages and the closing summary go to the error stream.
// Runs in one case that use the same data folder share its store, so their order matters: a later
// run goes on from what an earlier one saved.
struct RunResult {
  int status;
  std::string out, err;
  std::vector<std::string> outLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    // A trailing newline yields no extra empty entry, so lines.back() is the last line really
    // printed, which is where --state puts its JSON.
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(dir_.create("tavuli-headless", error)) << error;
  }

  // Uses one fixed file name, so a second call overwrites the first script. That works because
  // each run has finished before the next script is written.
  std::string script(const std::string& text) {
    const std::string path = (dir_ / "script.txt").string();
    std::ofstream(path) << text;
    return path;
  }
  RunResult run(std::vector<std::string> args, const std::string& stdinText = "") {
    args.insert(args.begin(), "tavuli-headless");
    // Filled after the program name was inserted, since the insertion can move the strings. The
    // pointers refer into args, which must stay unchanged until runHeadless returns.
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::istringstream in(stdinText);
    std::ostringstream out, err;
    int status = runHeadless(int(argv.size()), argv.data(), in, out, err);
    return {status, out.str(), err.str()};
  }
  // Only names the folder. A case that plants a file in it has to create it first.
  std::string data() const { return (dir_ / "data").string(); }

  TempFolder dir_;
};

TEST_F(HeadlessTest, BadFlagsAreRefusedWithAMessage) {
  // Covers unknown flags, missing values, values out of range and unusable paths. The seed
  // 18446744073709551616 is 2 to the power of 64, one more than an unsigned 64-bit number can
  // hold, so it must be refused rather than wrapped to 0.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--frobnicate"}, "frobnicate"},
      {{"--seed", "many"}, "--seed"},
      {{"--seed", "-3"}, "--seed"},
      {{"--max-seconds", "0"}, "--max-seconds"},
      {{"--max-seconds"}, "--max-seconds"},
      {{"--script", "/nonexistent/run.txt"}, "cannot read the script /nonexistent/run.txt"},
      {{"--script", "/"}, "the script / is a folder, not a file"},
      {{"--script", std::string(300, 'x')}, "cannot read the script xxx"},  // name too long
      {{"--max-seconds", "nan"}, "--max-seconds: expected a number greater than 0, not nan"},
      {{"--max-seconds", "inf"}, "--max-seconds"},
      {{"--seed", "18446744073709551616"}, "--seed: expected a whole number from 0 to"},
      {{"--seed", "0x10"}, "--seed"},
      {{"--data-dir", "/dev/null"}, "--data-dir: /dev/null is a file, not a folder"},
      {{"--data-dir", ""}, "--data-dir: the folder name is empty"},
  };
  for (const auto& [args, word] : cases) {
    RunResult r = run(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_NE(r.err.find(word), std::string::npos) << args[0] << ": " << r.err;
    // A refused command line prints nothing on the output stream, so a program reading it never
    // sees a partial result.
    EXPECT_TRUE(r.out.empty()) << args[0];
  }
}

TEST_F(HeadlessTest, AScriptErrorNamesItsLineBeforeAnythingRuns) {
  RunResult r = run({"--data-dir", data(), "--script", script("wait 1\n# fine\njump 3\n")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 3 (jump 3): unknown command \"jump\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("ran 0.00 game seconds"), std::string::npos) << r.err;
}

// An awaited notice that never comes fails its line once its wall seconds are up.
TEST_F(HeadlessTest, AnAwaitedNoticeThatNeverComesFailsItsLine) {
  RunResult r =
      run({"--data-dir", data(), "--script", script("wait 0.1\nawait notice save-in-use 0.3\n")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 2 (await notice save-in-use 0.3): no \"notice save-in-use\" came in "
                       "0.3 seconds"),
            std::string::npos)
      << r.err;
}

// A script that opens but cannot be read (here a file whose every read fails) is no empty
// script that ran through.
TEST_F(HeadlessTest, AScriptThatCannotBeReadIsAnError) {
  // On Linux this file opens, but reading from offset 0 means reading address zero of the process,
  // which is normally unmapped, so the read fails.
  RunResult r = run({"--data-dir", data(), "--script", "/proc/self/mem"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("/proc/self/mem cannot be read"), std::string::npos) << r.err;
}

// A run whose world cannot be stored (a FIFO holds the save's place) exits 1 and reports no save.
TEST_F(HeadlessTest, ARunThatCannotSaveFailsAndReportsNoSave) {
  fs::create_directories(data());
  // The folder has to exist before the FIFO can be made in it, and the FIFO has to be there before
  // the run looks for its store.
  ASSERT_EQ(::mkfifo((fs::path(data()) / "prefs.json").c_str(), 0644), 0);
  RunResult r = run({"--data-dir", data(), "--script", script("wait 0.5\nwalk 3,14\n")});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("could not be saved at the end"), std::string::npos) << r.err;
  const auto lines = r.outLines();
  // Counts lines equal to "save" as a whole, so notices whose text merely contains the word do not
  // match.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "save"), 0) << r.out;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "notice save-unreadable"), 1) << r.out;
}

// A run beside a game that holds the save: it says so, never writes the save, keeps its world
// beside it and fails rather than ending unsaved in silence.
TEST_F(HeadlessTest, ARunBesideAnotherGameKeepsItsWorldAsideAndFails) {
  fs::create_directories(data());
  const fs::path save = fs::path(data()) / "prefs.json";
  std::ofstream(save) << "{\"n\": 1}";
  Log log;
  // Takes hold of the save before the run starts and keeps it until the end of the case. It is
  // created after the file was written, so that it opens existing content.
  JsonFilePrefStore owner(save.string(), log);
  RunResult r = run({"--data-dir", data(), "--script", script("wait 0.5\nwalk 3,14\n")});
  EXPECT_EQ(r.status, 1) << r.err;
  const auto lines = r.outLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "notice save-in-use"), 1) << r.out;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "save"), 0) << r.out;
  const std::string kept = "its world is kept as " + save.string() + ".other-copy-";
  // Fatal, because the position found here is used to cut out the path below.
  ASSERT_NE(r.err.find(kept), std::string::npos) << r.err;
  // Steps back from the end of the match over ".other-copy-" and the save path, to where the path
  // begins. That is 21 characters after the start of the match, the length of "its world is kept
  // as ". The next line cuts the text at the line end.
  std::string keptAs = r.err.substr(r.err.find(kept) + kept.size() - save.string().size() -
                                    std::string(".other-copy-").size());
  keptAs = keptAs.substr(0, keptAs.find('\n'));
  std::ifstream in(keptAs);
  const std::string world((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const PrefsText stored = parsePrefsText(world);
  EXPECT_FALSE(stored.damaged) << keptAs;
  EXPECT_GT(stored.values.size(), 3u) << keptAs << ": a whole world";
  // Compares the whole content, so even a rewrite with equal values but other spacing would show.
  std::ifstream still(save);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(still)), std::istreambuf_iterator<char>()),
            "{\"n\": 1}");
}

// Wedged between the sea on 9,16 and the desert on 9,17, the herbivore is pushed out of both
// walls in one step; the wall it was pushed off first is touched all the same.
TEST_F(HeadlessTest, AUnitWedgedInACornerHearsTheWall) {
  // The seed is fixed so that the run repeats exactly. Both stick directions have a length of
  // about 1 (0.807² + 0.591² ≈ 1.0), so only the heading changes between them.
  RunResult r = run({"--data-dir", data(), "--seed", "1", "--script",
                     script("walk 8,16\nstick 0.807 -0.591 0.2\nstick 0.955 -0.297 3\n")});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = r.outLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "message 通行不可"), 1) << r.out;
}

TEST_F(HeadlessTest, FailingCommandsNameTheirLine) {
  // Both scripts are well formed and fail only while running, unlike an unknown command, which is
  // refused beforehand.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"wait 0.1\nexpect mission 草３\n",
       "line 2 (expect mission 草３): mission 草３ is not done (its counter is 0)"},
      {"press NoSuchButton\n",
       "line 1 (press NoSuchButton): no active button named \"NoSuchButton\""},
  };
  for (const auto& [text, message] : cases) {
    RunResult r = run({"--data-dir", data(), "--script", script(text)});
    EXPECT_EQ(r.status, 1) << text;
    EXPECT_NE(r.err.find(message), std::string::npos) << text << ": " << r.err;
  }
}

TEST_F(HeadlessTest, MaxSecondsStopsALongRun) {
  RunResult r =
      run({"--data-dir", data(), "--max-seconds", "0.5", "--script", script("wait 10\n")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 1 (wait 10): the run reached --max-seconds 0.5"), std::string::npos)
      << r.err;
  // The summary is printed for a run cut short as well, and it shows the limit, not the 10 s the
  // script asked for.
  EXPECT_NE(r.err.find("ran 0.50 game seconds"), std::string::npos) << r.err;
}

TEST_F(HeadlessTest, WaitingAdvancesGameTimeAndPhysicsSteps) {
  // The script name "-" makes the run read its commands from the input stream, here the second
  // argument.
  RunResult r = run({"--data-dir", data(), "--script", "-"}, "wait 1\nwait 0.5\n");
  EXPECT_EQ(r.status, 0) << r.err;
  std::smatch m;
  // The pattern ends at the end of the error text, so the summary must be the last thing written.
  // The wall seconds are matched but not compared, since they depend on the machine.
  ASSERT_TRUE(std::regex_search(
      r.err, m,
      std::regex(
          R"(ran ([0-9.]+) game seconds in [0-9.]+ wall seconds \((\d+) physics steps\)\n$)")))
      << r.err;
  EXPECT_EQ(m[1].str(), "1.50");
  EXPECT_EQ(m[2].str(), "75");  // 1.5 s at 0.02 s a step
}

TEST_F(HeadlessTest, StateOfAFreshGameHasTheFixedShape) {
  RunResult r = run({"--data-dir", data(), "--state"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = r.outLines();
  ASSERT_FALSE(lines.empty());
  // The ordered variant keeps the keys as printed; the plain one would sort them and hide a change
  // of order.
  auto state = nlohmann::ordered_json::parse(lines.back());

  std::vector<std::string> keys;
  for (auto it = state.begin(); it != state.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"missions", "completion", "goal", "message",
                                            "controlled", "flags", "units", "tiles"}));

  // The order counts as much as the names: the list is compared as a whole with the keys in
  // printed order.
  const std::vector<std::string> words = {"草３",
                                          "林３",
                                          "焚き火",
                                          "こん棒",
                                          "草食動物３",
                                          "人類",
                                          "乾燥耐性",
                                          "オアシス",
                                          "小さいマンモス",
                                          "草の家",
                                          "斧",
                                          "寒冷地",
                                          "大きいマンモス",
                                          "寒冷耐性",
                                          "マンモスハウス",
                                          "槍",
                                          "極寒耐性",
                                          "神聖なマンモス",
                                          "岬",
                                          "肉食動物",
                                          "草食動物極寒耐性"};
  std::vector<std::string> missionWords;
  for (auto it = state["missions"].begin(); it != state["missions"].end(); ++it) {
    missionWords.push_back(it.key());
    EXPECT_EQ(it.value(), 0) << it.key();
  }
  EXPECT_EQ(missionWords, words);
  EXPECT_EQ(state["completion"], 0);
  EXPECT_EQ(state["goal"], 26);  // the first goal's text line
  EXPECT_TRUE(state["message"].is_string());
  EXPECT_EQ(state["flags"], nlohmann::ordered_json::parse(
                                R"({"boolゲーム開始": true, "boolHexOut": false, )"
                                R"("bool神聖な力": false, "bool神聖なマンモス": false})"));

  // A first run: one herbivore on the origin, controlled.
  ASSERT_EQ(state["units"].size(), 1u);
  const auto& unit = state["units"][0];
  std::vector<std::string> unitKeys;
  for (auto it = unit.begin(); it != unit.end(); ++it) unitKeys.push_back(it.key());
  EXPECT_EQ(unitKeys, (std::vector<std::string>{"kind", "state", "grade", "x", "z", "base",
                                                "entered", "dead"}));
  EXPECT_EQ(unit["kind"], "草食動物");
  EXPECT_EQ(unit["dead"], false);
  // An index into units, not an identifier; the last case in this file uses it to look up the
  // unit.
  EXPECT_EQ(state["controlled"], 0);

  ASSERT_EQ(state["tiles"].size(), 400u);
  const auto& tile = state["tiles"][0];
  std::vector<std::string> tileKeys;
  for (auto it = tile.begin(); it != tile.end(); ++it) tileKeys.push_back(it.key());
  EXPECT_EQ(tileKeys, (std::vector<std::string>{"name", "code", "stage", "class", "based"}));
  EXPECT_EQ(tile["name"], "1,1");
  int based = 0;
  for (const auto& t : state["tiles"])
    if (!t["based"].is_null()) ++based;
  // An upper bound only, so a fresh map passes with one based tile or with none.
  EXPECT_LE(based, 1);
}

TEST_F(HeadlessTest, TheStoreInTheDataFolderIsUsedAndADamagedOneDoesNotStopTheGame) {
  fs::create_directories(data());
  std::ofstream(fs::path(data()) / "prefs.json") << "{\"STRING実績\": ";  // cut off mid-write
  RunResult r = run({"--data-dir", data(), "--state"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("prefs.json"), std::string::npos) << r.err;  // reported
  int files = 0;
  // Adds 1 for each entry with another name, so the count covers whatever name the kept file was
  // given.
  for (const auto& entry : fs::directory_iterator(data()))
    files += entry.path().filename() != "prefs.json";
  EXPECT_GE(files, 1) << "the damaged file is kept aside";
  auto state = nlohmann::json::parse(r.outLines().back());
  EXPECT_EQ(state["units"].size(), 1u);  // a fresh start
}

// A run ends as the desktop game ends when the player quits: what it did since the last switch
// is kept. A run that fails a line stops there and saves nothing.
TEST_F(HeadlessTest, ARunThatReachesTheEndOfItsScriptIsSaved) {
  // A seed from the origin planted on 3,14: no switch, so the game itself does not save.
  RunResult first = run({"--data-dir", data(), "--script", script("wait 0.5\nwalk 3,14\n")});
  ASSERT_EQ(first.status, 0) << first.err;
  auto lines = first.outLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "save"), 1) << first.out;
  // Without a switch, the single "save" line above can only come from the end of the run.
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "switch 草食動物 -> 天候"), lines.end());

  // The walk succeeds and the expectation after it fails, so there is progress that could have
  // been saved, and it must not be.
  RunResult failed =
      run({"--data-dir", data(), "--script", script("walk 4,14\nexpect mission 岬\n")});
  ASSERT_EQ(failed.status, 1);
  lines = failed.outLines();
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "save"), lines.end()) << failed.out;

  RunResult second = run({"--data-dir", data(), "--state"});
  ASSERT_EQ(second.status, 0) << second.err;
  auto state = nlohmann::json::parse(second.outLines().back());
  // Stays -1 if no tile has that name, which fails the check below just as an unplanted tile
  // would.
  int planted = -1;
  for (const auto& t : state["tiles"])
    if (t["name"] == "3,14") planted = t["stage"].get<int>();
  // Reads the store after the failed run too, so it also shows that the failure left the first
  // run's save in place.
  EXPECT_EQ(planted, 1) << "the grass planted in the first run";
  ASSERT_EQ(state["units"].size(), 1u);
}

// The bench's main use: play a little, then a second run in the same folder goes on from the save.
TEST_F(HeadlessTest, AScriptedGameIsSavedAndTheNextRunGoesOnFromIt) {
  // Seeds over three tiles round the origin: the third grass tile brings the first cloud.
  const std::string play =
      "walk 5,14\nwalk 4,14\nwalk 5,15\nwalk 4,14\nwalk 3,14\nwait 1\nexpect mission 草３\n";
  RunResult first = run({"--data-dir", data(), "--script", script(play)});
  ASSERT_EQ(first.status, 0) << first.err;
  auto lines = first.outLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "switch 草食動物 -> 天候"), lines.end())
      << first.out;
  // Only asks for at least one save, because the switch saves as well as the end of the script.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "save"), lines.end()) << first.out;

  RunResult second = run({"--data-dir", data(), "--state"});
  ASSERT_EQ(second.status, 0) << second.err;
  auto state = nlohmann::json::parse(second.outLines().back());
  int grass = 0;
  // The condition counts as 1 or 0, so grass becomes the number of tiles that are both of class
  // "緑地" and at stage 1.
  for (const auto& t : state["tiles"]) grass += t["class"] == "緑地" && t["stage"] == 1;
  EXPECT_GE(grass, 3);
  // The herbivore and the cloud it brought are both restored.
  ASSERT_EQ(state["units"].size(), 2u);
  // The controlled unit is the cloud, so the switch made in the first run survived the restart
  // along with the units.
  EXPECT_EQ(state["units"][state["controlled"].get<int>()]["kind"], "天候");
}

}  // namespace
}  // namespace tavuli
