// The save's generation number: every store writes the generation it read plus one, and none
// writes over a stored save of a later generation, which only another game (a second copy on
// a file system without locks, another tab of the browser) can have put there. Both stores on a
// file: the desktop's, written off the frame under its lock, and the one written on the game's
// thread (the browser's and node's).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/portable/json_file_store.h"
#include "backends/portable/sync_prefs.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "support/store_folder.h"

namespace tavuli {
namespace {

namespace fs = std::filesystem;

struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<PrefStore>(const fs::path&, Log&)> open;
};

const StoreKind kKinds[] = {
    {"FileStore",
     [](const fs::path& file, Log& log) -> std::unique_ptr<PrefStore> {
       return std::make_unique<JsonFilePrefStore>(file.string(), log);
     }},
    {"GameThreadStore",
     [](const fs::path& file, Log& log) -> std::unique_ptr<PrefStore> {
       return std::make_unique<SyncPrefStore>(std::make_unique<FileMedium>(file.string()), log);
     }},
};

struct GenerationTest : StoreFolderTest, ::testing::WithParamInterface<StoreKind> {
  std::unique_ptr<PrefStore> open() { return GetParam().open(file, log); }
  static void save(PrefStore& store, int n) {
    store.SetInt("n", n);
    store.flush();
    store.waitIdle();
  }
  PrefsText stored() const { return parsePrefsText(readAll(file)); }
  // The files beside the save that hold a world kept aside from a newer one.
  std::vector<fs::path> keptBeside() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("prefs.json.other-copy", 0) == 0)
        out.push_back(e.path());
    return out;
  }
};

TEST_P(GenerationTest, AnOldSaveWithoutTheNumberIsGenerationZeroAndEachSaveCountsOnFromIt) {
  writeAll(file, "{\"n\": 1, \"名前\": \"マンモス\"}");
  {
    auto store = open();
    EXPECT_EQ(store->GetInt("n"), 1);
    EXPECT_EQ(store->GetString("名前"), "マンモス") << "the old save reads whole";
    EXPECT_FALSE(store->HasKey(kGenerationKey)) << "the number is the store's, not the game's";
    EXPECT_TRUE(store->takeNotices().empty());
    save(*store, 2);
    EXPECT_EQ(stored().generation, 1);
    save(*store, 3);
    EXPECT_EQ(stored().generation, 2);
    EXPECT_EQ(stored().values.at("n"), PrefValue(3));
    EXPECT_EQ(stored().values.at("名前"), PrefValue(std::string("マンモス")));
    EXPECT_EQ(stored().values.count(kGenerationKey), 0u);
  }
  auto reopened = open();
  save(*reopened, 4);
  EXPECT_EQ(stored().generation, 3) << "a restart counts on from the number it read";
  EXPECT_TRUE(reopened->takeNotices().empty());
  EXPECT_TRUE(keptBeside().empty());
}

// The store read generation 4; by its next save the stored save is another one.
TEST_P(GenerationTest, ASaveIsWrittenOnlyOverTheGenerationItReadOrAnEarlierOne) {
  struct Case {
    const char* what;
    std::optional<int> found;  // the stored save's generation at the save; none: removed
    bool written;
  };
  const Case cases[] = {
      {"the save as it was read", 4, true},
      {"an earlier save put back", 2, true},
      {"an old save without the number put back", 0, true},
      {"the save removed", std::nullopt, true},
      {"the next generation, saved by another game", 5, false},
      {"a much later generation", 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    writeAll(file, formatPrefsText({{"n", 1}}, 4));
    const std::string other = formatPrefsText({{"n", 77}, {"別", 1}}, c.found.value_or(0));
    {
      auto store = open();
      ASSERT_TRUE(store->saving());
      if (c.found)
        writeAll(file, other);
      else
        fs::remove(file);
      save(*store, 2);
      if (c.written) {
        EXPECT_EQ(stored().generation, 5);
        EXPECT_EQ(stored().values, (std::map<std::string, PrefValue>{{"n", 2}}));
        EXPECT_TRUE(store->takeNotices().empty());
        EXPECT_TRUE(store->saving());
        EXPECT_TRUE(keptBeside().empty());
        continue;
      }
      EXPECT_EQ(readAll(file), other) << "the newer save stays as it was";
      EXPECT_EQ(store->takeNotices(), std::vector<SaveNotice>{SaveNotice::KeptAside});
      EXPECT_FALSE(store->saving());
      EXPECT_FALSE(store->saved());
      ASSERT_EQ(keptBeside().size(), 1u) << "this game's world is kept beside it";
      EXPECT_EQ(parsePrefsText(readAll(keptBeside()[0])).values.at("n"), PrefValue(2));
      save(*store, 3);  // play goes on: into the copy, never over the newer save
      EXPECT_EQ(readAll(file), other);
      ASSERT_EQ(keptBeside().size(), 1u);
      EXPECT_EQ(parsePrefsText(readAll(keptBeside()[0])).values.at("n"), PrefValue(3));
      EXPECT_TRUE(store->takeNotices().empty()) << "told once";
    }
    if (!c.written) {
      EXPECT_EQ(readAll(file), other) << "nor at quit";
      ASSERT_EQ(keptBeside().size(), 1u);
      EXPECT_EQ(parsePrefsText(readAll(keptBeside()[0])).values.at("n"), PrefValue(3));
    }
  }
}

// Two games on one save without a lock between them, as two tabs of a browser: the second to
// save after the first never writes its older world over the first's.
TEST_P(GenerationTest, OfTwoGamesThatReadTheSameSaveTheSecondToSaveKeepsItsWorldAside) {
  writeAll(file, formatPrefsText({{"n", 1}}, 1));
  Log other;
  SyncPrefStore first(std::make_unique<FileMedium>(file.string()), other);
  auto second = open();
  first.SetString("草", "植えた");
  first.flush();
  ASSERT_EQ(stored().generation, 2);
  save(*second, 50);  // it only walked, and is hidden
  EXPECT_EQ(stored().values.at("草"), PrefValue(std::string("植えた"))) << "the grass stays";
  EXPECT_EQ(stored().generation, 2);
  EXPECT_EQ(second->takeNotices(), std::vector<SaveNotice>{SaveNotice::KeptAside});
  ASSERT_EQ(keptBeside().size(), 1u);
  EXPECT_EQ(parsePrefsText(readAll(keptBeside()[0])).values.at("n"), PrefValue(50));
  first.SetInt("n", 2);
  first.flush();
  EXPECT_EQ(stored().generation, 3) << "the first goes on saving";
  EXPECT_TRUE(first.takeNotices().empty());
}

INSTANTIATE_TEST_SUITE_P(Stores, GenerationTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsTextGeneration, IsReadApartFromTheValuesAndAnythingButANumberFromZeroIsDamage) {
  struct Case {
    const char* text;
    int generation;
    bool damaged;
  };
  const Case cases[] = {
      {"{\"n\": 1}", 0, false},
      {"{\"n\": 1, \"SAVE世代\": 0}", 0, false},
      {"{\"n\": 1, \"SAVE世代\": 12}", 12, false},
      {"{\"n\": 1, \"SAVE世代\": 2147483647}", 2147483647, false},
      {"{\"n\": 1, \"SAVE世代\": -1}", 0, true},
      {"{\"n\": 1, \"SAVE世代\": \"3\"}", 0, true},
      {"{\"n\": 1, \"SAVE世代\": 1.5}", 0, true},
      {"{\"n\": 1, \"SAVE世代\": 2147483648}", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const PrefsText read = parsePrefsText(c.text);
    EXPECT_EQ(read.generation, c.generation);
    EXPECT_EQ(read.damaged, c.damaged);
    EXPECT_EQ(read.values, (std::map<std::string, PrefValue>{{"n", 1}}));
    const PrefsText again = parsePrefsText(formatPrefsText(read.values, read.generation));
    EXPECT_EQ(again.generation, read.generation);
    EXPECT_FALSE(again.damaged);
  }
  EXPECT_EQ(formatPrefsText({{"n", 1}}), formatPrefsText({{"n", 1}}, 0))
      << "generation 0 is written as an old save was: without the number";
  EXPECT_EQ(formatPrefsText({{"n", 1}}).find(kGenerationKey), std::string::npos);
}

// At the top of the numbers a store goes on saving, with the number where it is.
TEST_P(GenerationTest, TheLastNumberDoesNotWrapRound) {
  writeAll(file, formatPrefsText({{"n", 1}}, 2147483647));
  auto store = open();
  save(*store, 2);
  EXPECT_EQ(stored().generation, 2147483647);
  EXPECT_EQ(stored().values.at("n"), PrefValue(2));
}

}  // namespace
}  // namespace tavuli
