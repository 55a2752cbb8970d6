// tavuli-gallery: a fixed catalogue of scenes drawn by the desktop game on a virtual screen
// (every terrain stage side by side, each unit kind in each grade and carried state, each
// weather, two units on one tile, a crowd of big units, a human by each prop, a world without
// cold land), one PNG each, and a contact sheet of
// them all. Each scene is a saved world of its own on a map of its own, so the pictures are the
// same on every run.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <stb_image.h>

#include "backends/desktop/desktop_services.h"
#include "backends/gles/png_file.h"
#include "backends/portable/file_resources.h"
#include "backends/portable/json_file_store.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "game/persistence/pref_arrays.h"
#include "game/persistence/save.h"
#include "world/map/grid.h"

namespace {

namespace fs = std::filesystem;
using tavuli::grid::Cell;

// The catalogue's map: bare land all round, with strips of every code in the rows below.
struct Strip {
  int row, firstColumn;
  std::vector<std::pair<std::string, int>> tiles;  // code and stage
};

const std::vector<Strip>& strips() {
  static const std::vector<Strip> s = {
      // the green land's stages, from bare land to the hide hut
      {4,
       2,
       {{"20", 0},
        {"20", 1},
        {"20", 2},
        {"20", 3},
        {"21", 0},
        {"21", 1},
        {"21", 2},
        {"21", 3},
        {"21", 4},
        {"21", 5},
        {"21", 6}}},
      // the dry, high and cold lands
      {6,
       2,
       {{"30", 0},
        {"30", 1},
        {"40", 0},
        {"50", 0},
        {"50", 1},
        {"60", 0},
        {"60", 1},
        {"60", 2},
        {"60", 3},
        {"71", 0},
        {"71", 1}}},
      // the special places and the strait
      {8,
       2,
       {{"90", 0}, {"90", 1}, {"91", 0}, {"91", 1}, {"91", 2}, {"92", 0}, {"70", 0}, {"10", 0}}},
      // props that units stand before
      {14, 2, {{"20", 3}, {"21", 5}, {"21", 6}, {"20", 2}, {"21", 1}, {"30", 1}, {"21", 2}}},
  };
  return s;
}

struct UnitAt {
  std::string kind;
  Cell cell;
  int state = 0, grade = 0;
};

struct Shot {
  std::string name;
  std::vector<UnitAt> units;  // the last one is controlled: the camera follows it
  // On the catalogue's map without its cold land: the straits freeze into land bridges and the
  // glaciers stand as walls.
  bool warm = false;
};

Cell at(int column, int row) {
  return Cell{column, row};
}

std::vector<Shot> catalogue() {
  std::vector<Shot> shots;
  shots.push_back({"stages-green-west", {{"草食動物", at(4, 4)}}});
  shots.push_back({"stages-green-east", {{"草食動物", at(10, 4)}}});
  shots.push_back({"stages-dry-cold-west", {{"マンモス", at(11, 6)}, {"草食動物", at(4, 6)}}});
  shots.push_back({"stages-dry-cold-east", {{"マンモス", at(11, 6)}, {"マンモス", at(9, 6)}}});
  shots.push_back({"stages-special", {{"人類", at(5, 8)}}});
  {
    Shot s{"humans-grades", {}};
    for (int g = 0; g < 4; ++g) s.units.push_back({"人類", at(3 + g, 10), 0, g});
    s.units.push_back({"人類", at(5, 11), 0, 1});
    shots.push_back(s);
  }
  {
    Shot s{"humans-carrying", {}};
    for (int k = 1; k <= 7; ++k) s.units.push_back({"人類", at(1 + k, 12), k, k % 4});
    s.units.push_back({"人類", at(5, 11), 0, 0});
    shots.push_back(s);
  }
  shots.push_back({"animals",
                   {{"草食動物", at(2, 10), 0, 0},
                    {"草食動物", at(3, 10), 1, 0},
                    {"草食動物", at(4, 10), 0, 1},
                    {"肉食動物", at(5, 10)},
                    {"マンモス", at(6, 10), 0, 0},
                    {"マンモス", at(7, 10), 1, 1},
                    {"マンモス", at(8, 10), 0, 2},
                    {"草食動物", at(5, 11), 1, 1}}});
  {
    Shot s{"weather", {}};
    for (int k = 0; k <= 4; ++k) s.units.push_back({"天候", at(2 + k, 16), k, 0});
    s.units.push_back({"天候", at(4, 17), 1, 0});
    shots.push_back(s);
  }
  // heat over the jungle, cold over extreme cold, a plain cloud over cold land
  shots.push_back({"weather-over-jungle-and-snow",
                   {{"天候", at(4, 6), 3, 0},
                    {"天候", at(7, 6), 4, 0},
                    {"天候", at(8, 6), 0, 0},
                    {"草食動物", at(6, 7)}}});
  shots.push_back({"two-on-one-tile",
                   {{"人類", at(2, 12), 0, 0},
                    {"人類", at(2, 12), 1, 1},
                    {"草食動物", at(4, 12)},
                    {"マンモス", at(4, 12)},
                    {"マンモス", at(6, 12), 0, 1},
                    {"マンモス", at(6, 12), 0, 2},
                    {"人類", at(4, 11)}}});
  {
    Shot s{"humans-by-props", {}};
    for (int k = 0; k < 7; ++k) s.units.push_back({"人類", at(2 + k, 14), k == 1 ? 1 : 0, k % 4});
    s.units.push_back({"マンモス", at(5, 14)});
    shots.push_back(s);
  }
  shots.push_back({"mammoth-by-fire", {{"人類", at(2, 14), 7, 3}, {"マンモス", at(2, 14), 0, 2}}});
  // Big units two to a tile, between neighbours on both sides.
  shots.push_back({"crowded",
                   {{"草食動物", at(5, 12)},
                    {"マンモス", at(6, 12), 0, 1},
                    {"マンモス", at(6, 12), 0, 2},
                    {"マンモス", at(7, 12)},
                    {"マンモス", at(7, 12), 0, 1},
                    {"肉食動物", at(8, 12)},
                    {"人類", at(6, 13)}}});
  shots.push_back({"no-cold-land", {{"人類", at(10, 7)}}, true});
  return shots;
}

// `warm`: the cold land (code 60) is green land instead.
std::string mapTable(bool warm) {
  std::vector<std::vector<std::string>> codes(20, std::vector<std::string>(20, "20"));
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 20; ++c)
      if (r == 0 || r == 19 || c == 0 || c == 19) codes[size_t(r)][size_t(c)] = "10";
  for (const Strip& s : strips())
    for (size_t k = 0; k < s.tiles.size(); ++k)
      codes[size_t(s.row)][size_t(s.firstColumn) + k] =
          warm && s.tiles[k].first == "60" ? "20" : s.tiles[k].first;
  std::string out;
  for (const auto& row : codes) {
    for (size_t c = 0; c < row.size(); ++c) out += (c ? "," : "") + row[c];
    out += "\n";
  }
  return out;
}

std::vector<int> stages() {
  std::vector<int> out(tavuli::grid::kTiles, 0);
  for (const Strip& s : strips())
    for (size_t k = 0; k < s.tiles.size(); ++k)
      out[size_t(tavuli::grid::creationIndex({s.firstColumn + int(k), s.row}))] = s.tiles[k].second;
  return out;
}

// A resources folder that is the shipped one with the catalogue's map.
bool makeResources(const fs::path& shipped, const fs::path& dir, bool warm, std::string& error) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  for (const auto& e : fs::directory_iterator(shipped, ec)) {
    if (e.path().filename() == "MapRemake - 1.csv") continue;
    fs::create_symlink(fs::absolute(e.path()), dir / e.path().filename(), ec);
    if (ec) {
      error = "cannot link " + e.path().string() + ": " + ec.message();
      return false;
    }
  }
  std::ofstream(dir / "MapRemake - 1.csv") << mapTable(warm);
  return true;
}

bool writeSave(const Shot& shot, const fs::path& dir, std::string& error) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  tavuli::Log log;
  tavuli::JsonFilePrefStore store((dir / "prefs.json").string(), log);
  std::vector<std::string> names, changes;
  std::vector<int> xs, zs;
  for (size_t i = 0; i < shot.units.size(); ++i) {
    const UnitAt& u = shot.units[i];
    names.push_back(u.kind);
    changes.push_back(std::to_string(u.state) + std::to_string(u.grade));
    if (i + 1 == shot.units.size()) {  // the controlled unit: a place in the world
      const glm::vec3 c = tavuli::grid::centre(u.cell);
      xs.push_back(int(c.x));
      zs.push_back(int(c.z + tavuli::grid::kStandingOffsetZ));
    } else {  // the others: the tile they are based on
      xs.push_back(u.cell.column + 1);
      zs.push_back(u.cell.row + 1);
    }
  }
  using namespace tavuli;
  bool ok = PrefArrays::WriteIntArray(store, log, save_keys::kStages, stages()) &&
            PrefArrays::WriteStringArray(store, log, save_keys::kUnitNames, names) &&
            PrefArrays::WriteIntArray(store, log, save_keys::kUnitX, xs) &&
            PrefArrays::WriteIntArray(store, log, save_keys::kUnitZ, zs) &&
            PrefArrays::WriteStringArray(store, log, save_keys::kUnitChanges, changes);
  store.SetInt(save_keys::kSelected, int(shot.units.size()) - 1);
  store.flush();
  store.waitIdle();
  if (!ok) error = "cannot write the save in " + dir.string();
  return ok;
}

std::string shellQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

bool load(const std::string& path, Picture& p) {
  int channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> data(
      stbi_load(path.c_str(), &p.width, &p.height, &channels, 4), stbi_image_free);
  if (!data) return false;
  p.rgba.assign(data.get(), data.get() + size_t(p.width) * size_t(p.height) * 4);
  return true;
}

// The pictures in rows of `columns`, each shrunk by `shrink` (box filter), on a light paper.
Picture contactSheet(const std::vector<Picture>& pictures, int columns, int shrink) {
  Picture sheet;
  if (pictures.empty()) return sheet;
  const int gap = 8;
  const int w = pictures[0].width / shrink, h = pictures[0].height / shrink;
  const int rows = (int(pictures.size()) + columns - 1) / columns;
  sheet.width = columns * w + (columns + 1) * gap;
  sheet.height = rows * h + (rows + 1) * gap;
  sheet.rgba.assign(size_t(sheet.width) * size_t(sheet.height) * 4, 0);
  for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
    sheet.rgba[i] = 0xF4, sheet.rgba[i + 1] = 0xEE, sheet.rgba[i + 2] = 0xE2,
    sheet.rgba[i + 3] = 0xFF;
  }
  for (size_t k = 0; k < pictures.size(); ++k) {
    const Picture& p = pictures[k];
    const int x0 = gap + int(k % size_t(columns)) * (w + gap),
              y0 = gap + int(k / size_t(columns)) * (h + gap);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int sum[4] = {0, 0, 0, 0};
        for (int dy = 0; dy < shrink; ++dy)
          for (int dx = 0; dx < shrink; ++dx) {
            const int sx = std::min(p.width - 1, x * shrink + dx),
                      sy = std::min(p.height - 1, y * shrink + dy);
            const uint8_t* px = &p.rgba[(size_t(sy) * size_t(p.width) + size_t(sx)) * 4];
            for (int c = 0; c < 4; ++c) sum[c] += px[c];
          }
        uint8_t* out = &sheet.rgba[(size_t(y0 + y) * size_t(sheet.width) + size_t(x0 + x)) * 4];
        for (int c = 0; c < 3; ++c) out[c] = uint8_t(sum[c] / (shrink * shrink));
        out[3] = 0xFF;
      }
  }
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"tavuli-gallery: draws a fixed catalogue of scenes into PNGs and a contact sheet"};
  std::string out = "build/gallery", game, resources = tavuli::FileResources::defaultDir(argv[0]);
  std::string only;
  int width = 1280, height = 720, frames = 120;
  app.add_option("--out", out, "Folder for the pictures (default build/gallery)");
  app.add_option("--game", game,
                 "The desktop game to draw with (default: tavuli beside this program)");
  app.add_option("--resources", resources, "The shipped resources folder")
      ->check(CLI::ExistingDirectory);
  app.add_option("--width", width, "Picture width")->check(CLI::Range(320, 4096));
  app.add_option("--height", height, "Picture height")->check(CLI::Range(240, 4096));
  app.add_option("--frames", frames, "Frames of 1/60 s before each picture")
      ->check(CLI::Range(2, 100000));
  app.add_option("--only", only, "Draw only the scenes whose name contains this");
  CLI11_PARSE(app, argc, argv);
  if (game.empty()) game = (fs::path(argv[0]).parent_path() / "tavuli").string();
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    std::cerr << "tavuli-gallery: xvfb-run is needed (package xvfb)\n";
    return 1;
  }

  std::string error;
  const fs::path dir = fs::absolute(out);
  if (!makeResources(resources, dir / "resources", false, error) ||
      !makeResources(resources, dir / "resources-warm", true, error)) {
    std::cerr << "tavuli-gallery: " << error << "\n";
    return 1;
  }
  // A restored game opens with the achievement box over the middle of the view: close it.
  const fs::path script = dir / "close-box.txt";
  std::ofstream(script) << "wait 0.2\npress btmAchievement閉じる\n";
  std::vector<Picture> pictures;
  std::ofstream index(dir / "index.txt");
  int status = 0;
  for (const Shot& shot : catalogue()) {
    if (!only.empty() && shot.name.find(only) == std::string::npos) continue;
    const fs::path data = dir / "worlds" / shot.name;
    if (!writeSave(shot, data, error)) {
      std::cerr << "tavuli-gallery: " << error << "\n";
      return 1;
    }
    const std::string png = (dir / (shot.name + ".png")).string();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string cmd =
        "xvfb-run -a -s " + shellQuoted("-screen 0 " + size + "x24") + " " + shellQuoted(game) +
        " --width " + std::to_string(width) + " --height " + std::to_string(height) +
        " --resources " +
        shellQuoted((dir / (shot.warm ? "resources-warm" : "resources")).string()) +
        " --data-dir " + shellQuoted(data.string()) + " --frames " + std::to_string(frames) +
        " --script " + shellQuoted(script.string()) + " --screenshot " + shellQuoted(png) + " > " +
        shellQuoted(png + ".log") + " 2>&1";
    Picture p;
    if (std::system(cmd.c_str()) != 0 || !load(png, p)) {
      std::cerr << "tavuli-gallery: " << shot.name << " was not drawn; see " << png << ".log\n";
      status = 1;
      continue;
    }
    std::cout << png << "\n";
    index << pictures.size() + 1 << " " << shot.name << "\n";
    pictures.push_back(std::move(p));
  }
  if (!pictures.empty()) {
    Picture sheet = contactSheet(pictures, 3, 2);
    const std::string path = (dir / "sheet.png").string();
    if (!tavuli::desktop::writePng(path, sheet.width, sheet.height, sheet.rgba, &error)) {
      std::cerr << "tavuli-gallery: " << error << "\n";
      return 1;
    }
    std::cout << path << "\n";
  }
  return status;
}
