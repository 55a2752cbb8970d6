// A script played in the window (`tavuli --demo`, `--script FILE`) and the save on quitting:
// the pace and the demo's folder on their own, then the real game under Xvfb.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "main/demo_folder.h"
#include "main/watch_pace.h"

namespace {

namespace fs = std::filesystem;
using tavuli::WatchPace;

constexpr double kFrame = 1.0 / 60.0;

// Frames of 1/60 s game time at the given speed, the wall clock standing still at 0 (the frames
// cost nothing): which are drawn, and how long each drawn one waits.
struct Paced {
  std::vector<int> drawn;
  std::vector<double> waits;
};
Paced pace(double speed, int frames) {
  WatchPace p(speed);
  p.start(0.0, 0.0);
  Paced out;
  for (int i = 1; i <= frames; ++i) {
    const WatchPace::Step s = p.after(i * kFrame, 0.0);
    if (s.draw) {
      out.drawn.push_back(i);
      out.waits.push_back(s.wait);
    }
  }
  return out;
}

TEST(WatchPace, DrawsAboutSixtyTimesAWallSecondAndWaitsForEachFramesTime) {
  struct Case {
    double speed;
    size_t drawnOf120;
    int firstDrawn;
  };
  for (const Case& c : {Case{1.0, 120, 1}, Case{4.0, 30, 4}, Case{0.5, 120, 1}, Case{1.5, 80, 2}}) {
    const Paced p = pace(c.speed, 120);
    EXPECT_EQ(p.drawn.size(), c.drawnOf120) << "speed " << c.speed;
    ASSERT_FALSE(p.drawn.empty());
    EXPECT_EQ(p.drawn[0], c.firstDrawn) << "speed " << c.speed;
    // Each drawn frame waits until its game time, divided by the speed, has passed on the wall.
    for (size_t k = 0; k < p.drawn.size(); ++k)
      EXPECT_NEAR(p.waits[k], p.drawn[k] * kFrame / c.speed, 1e-9) << "speed " << c.speed;
  }
}

TEST(WatchPace, AStallIsForgivenInsteadOfRacedThrough) {
  WatchPace p(1.0);
  p.start(0.0, 0.0);
  EXPECT_TRUE(p.after(kFrame, 0.0).draw);
  // The machine stood still for two wall seconds: the next frame shows at once, and the ones
  // after it keep the normal pace from there instead of running two seconds of game unwatched.
  WatchPace::Step late = p.after(2 * kFrame, 2.0);
  EXPECT_TRUE(late.draw);
  EXPECT_EQ(late.wait, 0.0);
  WatchPace::Step next = p.after(3 * kFrame, 2.0);
  EXPECT_TRUE(next.draw);
  EXPECT_NEAR(next.wait, kFrame, 1e-9);
}

TEST(DemoFolder, IsNewAndEmptyAndGoesWithEverythingInIt) {
  std::string path, error;
  {
    tavuli::TempFolder a, b;
    ASSERT_TRUE(a.create(tavuli::kDemoFolderPrefix, error)) << error;
    ASSERT_TRUE(b.create(tavuli::kDemoFolderPrefix, error)) << error;
    path = a.path();
    EXPECT_NE(a.path(), b.path());
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(fs::is_empty(path));
    fs::create_directories(fs::path(path) / "inner");
    std::ofstream(fs::path(path) / "prefs.json") << "{}";
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(DemoFolder, TheScriptIsFoundBesideTheResources) {
  tavuli::TempFolder folder;
  std::string error;
  ASSERT_TRUE(folder.create("tavuli-demo-script", error)) << error;
  const fs::path root = folder.path();
  fs::create_directories(root / "resources");
  const std::string resources = (root / "resources").string();
  EXPECT_EQ(tavuli::findDemoScript(resources), "");
  fs::create_directories(root / "tests" / "walkthrough");
  std::ofstream(root / "tests" / "walkthrough" / "full_game.txt") << "wait 1\n";
  // a source tree: the walkthrough beside the resources, also when the folder ends in "/"
  EXPECT_EQ(fs::path(tavuli::findDemoScript(resources + "/")),
            root / "tests" / "walkthrough" / "full_game.txt");
  // an installed game keeps its copy inside the resources, and that one comes first
  std::ofstream(root / "resources" / "demo.txt") << "wait 1\n";
  EXPECT_EQ(fs::path(tavuli::findDemoScript(resources)), root / "resources" / "demo.txt");
}

}  // namespace

#if TAVULI_HAVE_DESKTOP

#include <stb_image.h>

#include "backends/portable/json_file_store.h"
#include "backends/portable/temp_folder.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "game/persistence/pref_arrays.h"

namespace {

std::string program() {
  if (const char* e = std::getenv("TAVULI_SCREEN_EXE")) return e;
  return TAVULI_DESKTOP_EXE;
}

std::string quoted(const std::string& s) {
  return "'" + s + "'";
}

// The smallest window the game opens: for runs whose picture no one looks at.
const std::string kSmallWindow = " --width 640 --height 360";

class PlayedInTheWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(dir_.create("tavuli-played", error)) << error;
  }
  void TearDown() override {
    if (HasFailure() || std::getenv("TAVULI_SCREEN_KEEP")) dir_.keep();
  }

  // Runs tavuli with `args` (the home and data folders pointed into the test's folder); the
  // exit status, with standard error in `log`.
  // `before`: a command that runs tavuli (such as timeout), or nothing.
  int runTavuli(const std::string& args, bool onScreen, std::string& log,
                const std::string& before = "") {
    const std::string logFile = (dir_ / "run.log").string();
    std::string cmd = "HOME=" + quoted(dir_.path()) +
                      " XDG_DATA_HOME=" + quoted((dir_ / "xdg").string()) +
                      " ASAN_OPTIONS=detect_leaks=0:$ASAN_OPTIONS ";
    if (onScreen) {
      // as in the screen test: parallel runs look for a free display from different numbers
      const std::string display = std::to_string(100 + (::getpid() * 7 + int(args.size())) % 800);
      cmd += "xvfb-run -a -n " + display + " -s '-screen 0 1280x720x24' ";
    }
    cmd += before + quoted(program()) + " " + args + " > " + quoted(logFile) + " 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    log = text.str();
    return status;
  }
  bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

  nlohmann::json report(const std::string& png) {
    std::ifstream in(png + ".json");
    EXPECT_TRUE(in) << "no report next to " << png;
    return in ? nlohmann::json::parse(in) : nlohmann::json::object();
  }

  tavuli::TempFolder dir_;
};

TEST_F(PlayedInTheWindow, FlagsThatWouldTouchTheRealSaveAreRefusedWithTheDemo) {
  const std::string script = (dir_ / "s.txt").string();
  std::ofstream(script) << "wait 1\n";
  for (const std::string& args :
       {"--demo --data-dir " + quoted(dir_.path()), "--demo --script " + quoted(script),
        "--demo-script " + quoted(script)}) {
    std::string log;
    EXPECT_NE(runTavuli(args, false, log), 0) << args;
    EXPECT_NE(log.find("--"), std::string::npos) << args << ": the message names no flag:\n" << log;
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json")) << args;
  }
}

TEST_F(PlayedInTheWindow, MeaninglessFlagsAreRefusedWithAClearError) {
  const std::pair<std::string, std::string> cases[] = {
      {"--speed nan", "--speed: expected a number from 0.1 to 10000, not nan"},
      {"--seed 18446744073709551616", "--seed: expected a whole number from 0 to"},
      {"--seed -1", "--seed: expected a whole number"},
      {"--data-dir /dev/null", "--data-dir: /dev/null is a file, not a folder"},
      {"--script " + quoted(dir_.path()), "--script"},
  };
  for (const auto& [args, message] : cases) {
    std::string log;
    EXPECT_NE(runTavuli(args, false, log), 0) << args;
    EXPECT_NE(log.find(message), std::string::npos) << args << ":\n" << log;
  }
}

TEST_F(PlayedInTheWindow, QuittingTheWindowSavesWhatHappenedSinceTheLastSwitch) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
  // The herbivore plants grass on 3,14: the world changes, control never passes on, so the game
  // itself never saves.
  const std::string script = (dir_ / "plant.txt").string();
  std::ofstream(script) << "wait 0.5\nwalk 3,14\n";
  const fs::path data = dir_ / "data";
  const std::string png = (dir_ / "plant.png").string();
  std::string log;
  // The smallest window: the picture is not looked at, and the frames after the script are
  // each drawn.
  ASSERT_EQ(runTavuli("--data-dir " + quoted(data.string()) + " --script " + quoted(script) +
                          kSmallWindow + " --speed 20 --frames 200 --screenshot " + quoted(png),
                      true, log),
            0)
      << log;
  EXPECT_EQ(report(png)["script"]["end"], "finished") << log;

  tavuli::Log plog;
  tavuli::JsonFilePrefStore store((data / "prefs.json").string(), plog);
  const std::vector<int> stages =
      tavuli::PrefArrays::ReadIntArray(store, plog, "SAVEHEXLISTint段階");
  ASSERT_EQ(stages.size(), 400u) << "the world was not saved on quitting:\n" << log;
  EXPECT_EQ(stages[20 * 2 + 13], 1) << "tile 3,14 (created 53rd) is not grass in the save";
  EXPECT_EQ(store.GetString("STRING実績").size(), 21u);
  EXPECT_EQ(tavuli::PrefArrays::ReadStringArray(store, plog, "SAVEUNITNAMELIST"),
            std::vector<std::string>{"草食動物"});
}

// The terminal that started the game closes (or the session ends): SIGHUP saves as a quit does.
TEST_F(PlayedInTheWindow, AHangUpSavesLikeQuitting) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
  const std::string script = (dir_ / "plant.txt").string();
  std::ofstream(script) << "wait 0.5\nwalk 3,14\n";
  const fs::path data = dir_ / "data";
  std::string log;
  // The hang-up comes once the game has said that the script ran to its end, and half a second
  // later: the game is playing on by itself then, as it would be when the terminal closes. A game
  // that never says so is hung up on after a minute, and the save below tells.
  const std::string logFile = (dir_ / "run.log").string();
  const std::string hangUpAfterScript =
      "sh -c 'log=$1; shift; \"$@\" & p=$!; i=0; "
      "until grep -q \"ran to its end\" \"$log\" 2>/dev/null || [ $i -ge 600 ]; do "
      "sleep 0.1; i=$((i+1)); done; sleep 0.5; kill -HUP $p; wait $p' sh " +
      quoted(logFile) + " ";
  const int status = runTavuli("--data-dir " + quoted(data.string()) + " --script " +
                                   quoted(script) + kSmallWindow + " --speed 20",
                               true, log, hangUpAfterScript);
  EXPECT_NE(log.find("ran to its end"), std::string::npos) << log;
  EXPECT_EQ(status, 0) << log;
  tavuli::Log plog;
  tavuli::JsonFilePrefStore store((data / "prefs.json").string(), plog);
  const std::vector<int> stages =
      tavuli::PrefArrays::ReadIntArray(store, plog, "SAVEHEXLISTint段階");
  ASSERT_EQ(stages.size(), 400u) << "the world was not saved on the hang-up:\n" << log;
  EXPECT_EQ(stages[20 * 2 + 13], 1) << "tile 3,14 is not grass in the save";
}

TEST_F(PlayedInTheWindow, TheDemoPlaysInAFolderOfItsOwnAndLeavesNoTrace) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
  const std::string png = (dir_ / "demo.png").string();
  std::string log;
  // 20 game seconds at forty times (a frame drawn for every forty): far enough for the first
  // mission.
  ASSERT_EQ(runTavuli("--demo --speed 40 --frames 1200 --screenshot " + quoted(png), true, log), 0)
      << log;
  EXPECT_NE(log.find("demo"), std::string::npos) << "it does not say it is a demo:\n" << log;

  const nlohmann::json r = report(png);
  EXPECT_EQ(r["demo"], true);
  EXPECT_EQ(r["glError"], "");
  EXPECT_EQ(r["script"]["end"], "frames");
  EXPECT_GT(r["script"]["line"].get<int>(), 15)
      << "the walkthrough did not get past its first mission";
  EXPECT_GT(r["completion"].get<int>(), 0);
  const std::string folder = r["dataDir"];
  EXPECT_FALSE(folder.empty());
  EXPECT_FALSE(fs::exists(folder)) << "the demo's folder was left behind";
  EXPECT_FALSE(fs::exists(dir_ / "xdg")) << "the demo touched the real data folder";
  EXPECT_FALSE(fs::exists(dir_ / ".local")) << "the demo touched the real data folder";

  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load(png.c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(px);
  size_t bright = 0;
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
    bright += px[i * 4] + px[i * 4 + 1] + px[i * 4 + 2] > 150;
  stbi_image_free(px);
  EXPECT_EQ(w, 1280);
  EXPECT_GT(double(bright) / (double(w) * h), 0.5) << "the picture is (nearly) blank";
}

TEST_F(PlayedInTheWindow, ADemoScriptThatEndsHandsTheGameToThePlayer) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
  const std::string script = (dir_ / "short.txt").string();
  std::ofstream(script) << "# a short look\nwait 0.5\nwalk 3,14\n";
  const std::string png = (dir_ / "short.png").string();
  std::string log;
  ASSERT_EQ(runTavuli("--demo --demo-script " + quoted(script) + kSmallWindow +
                          " --speed 20 --frames 200 --screenshot " + quoted(png),
                      true, log),
            0)
      << log;
  const nlohmann::json r = report(png);
  EXPECT_EQ(r["script"]["end"], "finished");
  // the player's part ran on after the script (2.25 game seconds): all 200 frames
  EXPECT_EQ(r["frames"], 200);
  EXPECT_NE(log.find("you have control"), std::string::npos) << log;
  EXPECT_NE(log.find("a short look"), std::string::npos) << "the script's note was not told:\n"
                                                         << log;
}

}  // namespace

#endif
