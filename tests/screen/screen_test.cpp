// The desktop game on a real (virtual) screen: `tavuli --frames N --screenshot FILE` under Xvfb
// for a new game and for a restored one; the pictures must show the world and the goal.
#if TAVULI_HAVE_DESKTOP

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>
#include <unistd.h>

#include "backends/portable/json_file_store.h"
#include "backends/portable/temp_folder.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "game/persistence/pref_arrays.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const {
    return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  }
};

Picture load(const std::string& path) {
  Picture p;
  int channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> data(
      stbi_load(path.c_str(), &p.width, &p.height, &channels, 4), stbi_image_free);
  if (data) p.rgba.assign(data.get(), data.get() + size_t(p.width) * size_t(p.height) * 4);
  return p;
}

// Shares of the picture by the colour families the world is made of.
struct Census {
  double sea = 0, land = 0, green = 0;
  int distinct = 0;
};

Census census(const Picture& p, int x0, int y0, int x1, int y1) {
  Census c;
  std::vector<bool> seen(1 << 15, false);
  double n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* px = p.at(x, y);
      int r = px[0], g = px[1], b = px[2];
      n += 1;
      if (b > r + 25 && b >= g)
        c.sea += 1;
      else if (r > g && g > b && r - b > 35)
        c.land += 1;
      else if (g > r + 12 && g > b + 12)
        c.green += 1;
      int key = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
      if (!seen[size_t(key)]) {
        seen[size_t(key)] = true;
        ++c.distinct;
      }
    }
  c.sea /= n;
  c.land /= n;
  c.green /= n;
  return c;
}

std::string tavuliProgram() {
  if (const char* e = std::getenv("TAVULI_SCREEN_EXE")) return e;
  return TAVULI_DESKTOP_EXE;
}

bool haveProgram(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveProgram("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
    std::string error;
    ASSERT_TRUE(dir_.create("tavuli-screen", error)) << error;
  }
  void TearDown() override {
    // pictures stay for a look when a case failed or TAVULI_SCREEN_KEEP is set
    if (HasFailure() || std::getenv("TAVULI_SCREEN_KEEP")) dir_.keep();
  }

  // Runs the game for `frames` frames and reads back its picture and report.
  void shoot(const std::string& name, int frames, Picture& picture, nlohmann::json& report) {
    const std::string png = (dir_ / (name + ".png")).string();
    // GL drivers keep allocations for the life of the process; leak checking belongs to the
    // unit tests, memory errors are still caught here.
    // Each run starts looking for a free display at its own number, so that tests running in
    // parallel do not race for the same one.
    const std::string display = std::to_string(100 + (::getpid() * 7 + int(name.size())) % 800);
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0:$ASAN_OPTIONS xvfb-run -a -n " + display +
                            " -s '-screen 0 1280x720x24' '" + tavuliProgram() + "' --data-dir '" +
                            dir_.path() + "' --frames " + std::to_string(frames) +
                            " --screenshot '" + png + "' > '" + png + ".log' 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream log(png + ".log");
    std::stringstream text;
    text << log.rdbuf();
    ASSERT_EQ(status, 0) << "tavuli failed:\n" << text.str();
    picture = load(png);
    ASSERT_EQ(picture.width, 1280) << text.str();
    ASSERT_EQ(picture.height, 720);
    // A saved picture is whole: shadows, glows and clouds blend into it, never through it.
    int seeThrough = 0;
    for (size_t i = 3; i < picture.rgba.size(); i += 4) seeThrough += picture.rgba[i] != 255;
    EXPECT_EQ(seeThrough, 0) << name << ": pixels that are not fully opaque";
    std::ifstream in(png + ".json");
    ASSERT_TRUE(in) << "no report next to the picture";
    report = nlohmann::json::parse(in);
  }

  // The goal title must be drawn: its box holds dark ink on the light panel.
  static void expectGoalText(const Picture& p, const nlohmann::json& report) {
    const nlohmann::json* goal = nullptr;
    for (const auto& t : report["texts"])
      if (t["object"] == "TextMission") goal = &t;
    ASSERT_NE(goal, nullptr) << "the goal title was not drawn: " << report.dump();
    EXPECT_FALSE((*goal)["text"].get<std::string>().empty());
    auto box = (*goal)["box"];
    int x0 = std::max(0, int(box[0].get<double>())), y0 = std::max(0, int(box[1].get<double>()));
    int x1 = std::min(p.width, int(box[2].get<double>()) + 1),
        y1 = std::min(p.height, int(box[3].get<double>()) + 1);
    ASSERT_GT(x1 - x0, 10);
    ASSERT_GT(y1 - y0, 10);
    int ink = 0, paper = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint8_t* px = p.at(x, y);
        int lum = (px[0] * 3 + px[1] * 6 + px[2]) / 10;
        if (lum < 110) ++ink;
        if (lum > 200) ++paper;
      }
    const double area = double(x1 - x0) * (y1 - y0);
    EXPECT_GT(ink / area, 0.04) << "no text strokes in the goal title's box";
    EXPECT_GT(paper / area, 0.3) << "the goal title is not on its light panel";
  }

  tavuli::TempFolder dir_;
};

TEST_F(ScreenTest, NewGameShowsSeaLandAndTheGoal) {
  Picture p;
  nlohmann::json report;
  shoot("new", 45, p, report);
  EXPECT_EQ(report["glError"], "");
  EXPECT_GT(report["drawCalls"].get<int>(), 3);
  Census all = census(p, 0, 0, p.width, p.height);
  EXPECT_GT(all.distinct, 200) << "the picture is (nearly) blank";
  EXPECT_GT(all.sea, 0.02) << "no sea in sight";
  EXPECT_GT(all.land, 0.15) << "no land in sight";
  expectGoalText(p, report);
}

TEST_F(ScreenTest, RestoredGameShowsItsGrass) {
  // A saved world: the bare land around the origin turned to grass, a cloud on one tile and the
  // herbivore in control beside the origin.
  std::ifstream table(std::string(TAVULI_SOURCE_RESOURCES) + "/MapRemake - 1.csv");
  ASSERT_TRUE(table);
  std::vector<std::vector<std::string>> codes;
  for (std::string line; std::getline(table, line);) {
    std::vector<std::string> row;
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) row.push_back(cell.substr(0, 2));
    if (!row.empty()) codes.push_back(row);
  }
  ASSERT_GE(codes.size(), 20u);
  std::vector<int> stages(400, 0);
  int grass = 0;
  for (int c = 0; c < 20; ++c)
    for (int r = 0; r < 20; ++r)
      if (codes[size_t(r)][size_t(c)] == "20" && std::abs(c - 3) <= 3 && std::abs(r - 13) <= 3) {
        stages[size_t(20 * c + r)] = 1;
        ++grass;
      }
  ASSERT_GT(grass, 4);
  {
    tavuli::Log log;
    tavuli::JsonFilePrefStore store((dir_ / "prefs.json").string(), log);
    ASSERT_TRUE(tavuli::PrefArrays::WriteIntArray(store, log, "SAVEHEXLISTint段階", stages));
    ASSERT_TRUE(
        tavuli::PrefArrays::WriteStringArray(store, log, "SAVEUNITNAMELIST", {"天候", "草食動物"}));
    ASSERT_TRUE(tavuli::PrefArrays::WriteIntArray(store, log, "SAVEUNITXLIST", {3, -64}));
    ASSERT_TRUE(tavuli::PrefArrays::WriteIntArray(store, log, "SAVEUNITZLIST", {14, 20}));
    ASSERT_TRUE(tavuli::PrefArrays::WriteStringArray(store, log, "SAVEUNIT変化LIST", {"00", "00"}));
    store.SetInt("intUnit選択Num", 1);
    store.flush();
    store.waitIdle();
  }
  Picture fresh, restored;
  nlohmann::json report;
  shoot("restored", 45, restored, report);
  EXPECT_EQ(report["glError"], "");
  Census c = census(restored, 0, 0, restored.width, restored.height);
  EXPECT_GT(c.distinct, 200);
  EXPECT_GT(c.green, 0.08) << "the saved grass is not on screen";
  EXPECT_GT(c.land + c.green, 0.2);
  expectGoalText(restored, report);
}

}  // namespace

#endif
