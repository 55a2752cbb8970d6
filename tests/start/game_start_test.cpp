// The shared start-up path stops with a clear message instead of starting a broken game.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "backends/portable/temp_folder.h"
#include "start/game.h"

namespace tavuli {
namespace {

namespace fs = std::filesystem;

// Runs the start-up path with broken or unusual folders and checks the error text it hands back.
// Each case gets its own temporary folder, made in SetUp, and startWith lays out a one-file
// resources folder in it. A start that fails returns no game and fills the error string, while one
// with its own store succeeds without touching the data folder.
class GameStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(dir_.create("tavuli-start", error)) << error;
  }

  // Starts with a resources folder holding only this scene.json; returns the error.
  std::string startWith(const std::string& sceneJson) {
    fs::create_directories(dir_ / "res");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // game reads it. Opening also truncates, so one case's scene replaces the last.
    std::ofstream(dir_ / "res" / "scene.json") << sceneJson;
    GameOptions o;
    o.dataDir = (dir_ / "data").string();
    o.resourcesDir = (dir_ / "res").string();
    o.prefs = std::make_unique<MemoryPrefStore>();
    std::string error;
    auto game = Game::start(std::move(o), error);
    EXPECT_FALSE(game);
    return error;
  }
  TempFolder dir_;
};

TEST_F(GameStartTest, ProblemsInTheSceneAreListedWithTheirPlace) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"objects": [{"name": "Manager", "components": )"
       R"([{"type": "Manager", "fields": {"Map": "Nowhere"}}]}]})",
       "scene.json: objects[0] \"Manager\" components[0] fields.Map: no object at path "
       "\"Nowhere\""},
      {R"({"include": ["scene/missing.json"]})",
       "scene.json: include \"scene/missing.json\": cannot read"},
      {"{\"objects\": [", "scene.json: not valid JSON: parse error at line 1"},
      {R"({"objects": []})", "the scene has no object \"Manager\" with a Manager component"},
  };
  // Looks for the message anywhere in the error, so the expected texts may leave out details such
  // as the JSON parser's own wording.
  for (const auto& [scene, message] : cases) {
    const std::string error = startWith(scene);
    EXPECT_NE(error.find(message), std::string::npos) << scene << "\ngot: " << error;
  }
}

TEST_F(GameStartTest, AnUnusableDataFolderIsNamed) {
  std::ofstream(dir_ / "file") << "x";
  GameOptions o;
  // No folder can be created below a plain file, so this fails even for a user with full rights.
  // No store is passed in, which makes the start need the folder.
  o.dataDir = (dir_ / "file" / "data").string();  // under a plain file
  o.resourcesDir = TAVULI_SOURCE_RESOURCES;
  std::string error;
  EXPECT_FALSE(Game::start(std::move(o), error));
  EXPECT_EQ(error.rfind("cannot use the data folder " + (dir_ / "file" / "data").string(), 0), 0u)
      << error;
}

TEST_F(GameStartTest, AStoreHandedOverWholeLeavesTheDataFolderAlone) {
  GameOptions o;
  o.dataDir = (dir_ / "never" / "made").string();
  o.resourcesDir = TAVULI_SOURCE_RESOURCES;
  o.prefs = std::make_unique<MemoryPrefStore>();
  std::string error;
  auto game = Game::start(std::move(o), error);
  ASSERT_TRUE(game) << error;
  // Checks the parent "never" rather than the full path, so a half-made path is noticed too.
  EXPECT_FALSE(fs::exists(dir_ / "never")) << "an in-memory game made its data folder";
}

TEST(DefaultDataDir, FollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied into a string because the setenv call below may invalidate the pointer from getenv.
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(defaultDataDir(), "/tmp/xdg-test/tavuli");
  unsetenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  EXPECT_EQ(defaultDataDir(), std::string(home ? home : ".") + "/.local/share/tavuli");
  // If the variable was not set before, it stays unset, which is already its state after unsetenv.
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace tavuli
