// The world file: what an export holds, the files an import refuses and why (told to the
// player), and the world kept aside by each store before an imported one replaces it.
#include "game/persistence/world_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "backends/portable/json_file_store.h"
#include "backends/portable/sync_prefs.h"
#include "backends/portable/temp_folder.h"
#include "engine/log.h"
#include "game/persistence/pref_arrays.h"
#include "game/persistence/save.h"

namespace tavuli {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, PrefValue>;

// A sound saved world: two units, the controlled one last, a few stages grown.
Values soundWorld() {
  // The arrays are written through PrefArrays and the stored text is read back as a map, so the
  // tests compare and damage real encodings and never spell them out.
  MemoryPrefStore s;
  Log log;
  s.SetString(save_keys::kMissions, "110000000000000000000");
  // 400 is the length the reader accepts: the refusal cases below hand it 399 and expect the
  // ground to be called unreadable.
  std::vector<int> stages(400, 0);
  stages[57] = 2;
  stages[311] = 1;
  PrefArrays::WriteIntArray(s, log, save_keys::kStages, stages);
  // The four unit arrays run in parallel. Entry 0 is 天候 with x 3, z 2 and change "00"; entry 1 is
  // 草食動物 with x -41, z 30 and change "10". A change to the number of units has to reach all four,
  // since arrays of different lengths are refused.
  PrefArrays::WriteStringArray(s, log, save_keys::kUnitNames, {"天候", "草食動物"});
  PrefArrays::WriteIntArray(s, log, save_keys::kUnitX, {3, -41});
  PrefArrays::WriteIntArray(s, log, save_keys::kUnitZ, {2, 30});
  PrefArrays::WriteStringArray(s, log, save_keys::kUnitChanges, {"00", "10"});
  // The index counts from 0, so 1 selects the second and last unit.
  s.SetInt(save_keys::kSelected, 1);
  return s.values();
}

// The text of `values` with one key changed, removed (nullopt) or added.
std::string withValue(Values values, const std::string& key, std::optional<PrefValue> value) {
  // The map came in by value, so the caller's sound world is left unchanged and can serve the next
  // case. Erasing a key that is absent does nothing.
  if (value)
    values[key] = *value;
  else
    values.erase(key);
  // The same formatter writes the sound and the altered worlds, so a refusal can only come from
  // the one key that was touched.
  return formatPrefsText(values);
}

// Gives the encoded form of an integer array by storing it under a throwaway key. The result is
// well formed in itself, which lets a case put an array of the wrong length or kind under another
// key.
std::string intArray(std::vector<int> v) {
  MemoryPrefStore s;
  Log log;
  PrefArrays::WriteIntArray(s, log, "k", v);
  return s.GetString("k");
}

TEST(WorldFile, AnExportHoldsTheSevenKeysAndTheMarkAndNothingOfTheSettings) {
  MemoryPrefStore store;
  // A value is either text or an integer, and each alternative has its own setter. std::get<int>
  // would throw if a third kind were ever added to the variant.
  for (const auto& [key, value] : soundWorld()) {
    if (const auto* s = std::get_if<std::string>(&value))
      store.SetString(key, *s);
    else
      store.SetInt(key, std::get<int>(value));
  }
  // A key outside the world. The comparison of whole maps below fails if it slips into the export.
  store.SetInt("設定音量", 3);
  // The plain parser is used first because it shows every key in the text, the mark included.
  // readWorldFile strips the mark, so it could not prove that the mark was written.
  const PrefsText read = parsePrefsText(worldFileText(store));
  ASSERT_FALSE(read.damaged) << read.problem;
  Values expected = soundWorld();
  // Seven world keys and the mark make eight entries, and equality allows no more and no fewer.
  expected[kWorldFileMark] = kWorldFileForm;
  EXPECT_EQ(read.values, expected);

  Log log;
  const WorldFile file = readWorldFile(worldFileText(store), log);
  ASSERT_TRUE(file.ok()) << file.refusal;
  EXPECT_EQ(file.values, soundWorld()) << "the mark is not part of the world";
  // Stops here if no units were decoded, because the next line dereferences them.
  ASSERT_TRUE(file.world.units);
  EXPECT_EQ(file.world.units->size(), 2u);
  EXPECT_EQ(file.world.selected, 1);
  // A good file passes in silence, the counterpart of the warning that each refused file must
  // leave.
  EXPECT_TRUE(log.lines().empty());
}

TEST(WorldFile, ASaveCopiedFromADeviceIsAWorldFileToo) {
  // This text has a settings key and no mark. Neither is a reason to refuse: a missing mark is
  // accepted, while a mark with a wrong value is not, as the cases below show.
  Values save = soundWorld();
  save["設定音量"] = 3;
  Log log;
  const WorldFile file = readWorldFile(formatPrefsText(save), log);
  ASSERT_TRUE(file.ok()) << file.refusal;
  EXPECT_EQ(file.values, soundWorld()) << "the settings stay where they are";
}

TEST(WorldFile, DamagedFilesAreRefusedWithTheReason) {
  const Values good = soundWorld();
  const std::string names = std::get<std::string>(good.at(save_keys::kUnitNames));
  std::string badBase64 = std::get<std::string>(good.at(save_keys::kUnitX));
  // '*' is outside the Base64 alphabet. Replacing one character keeps the length, so the character
  // alone is at fault.
  badBase64[2] = '*';
  // One refused file. The reason is matched as a substring, so the wording around it may change
  // freely.
  struct Case {
    const char* what;
    std::string text;
    const char* reason;  // a part of the refusal the player reads
  };
  // The order of the checks matters to some rows. "too big" is one byte over the limit and all
  // spaces, yet must be called too big and not empty, so size is judged before blankness. The rows
  // made with withValue alter one key of a sound world each.
  const Case cases[] = {
      {"empty", "", "ファイルが空です"},
      {"blank", " \n\t", "ファイルが空です"},
      {"too big", std::string(kMaxWorldFileBytes + 1, ' '), "大きすぎます"},
      {"not JSON", "{\"STRING実績\": \"11", "JSON として読めません"},
      {"a JSON array", "[1, 2, 3]", "JSON として読めません"},
      {"a picture", "\x89PNG\r\n\x1a\n", "JSON として読めません"},
      {"a value neither text nor number", "{\"SAVEUNITXLIST\": [1], \"STRING実績\": \"1\"}",
       "読めない値があります"},
      {"no world at all", "{\"設定音量\": 3}", "tavuli の世界のファイルではありません"},
      {"a later form", withValue(good, kWorldFileMark, 2), "新しい版の tavuli"},
      {"a mark of text", withValue(good, kWorldFileMark, std::string("1")), "印が正しくありません"},
      {"missions missing", withValue(good, save_keys::kMissions, std::nullopt),
       "目標の記録がありません"},
      {"the index missing", withValue(good, save_keys::kSelected, std::nullopt),
       "操作中の生きものの記録がありません"},
      {"stages of the wrong type", withValue(good, save_keys::kStages, 7),
       "土地の記録の値の種類が違います"},
      {"an index of the wrong type", withValue(good, save_keys::kSelected, std::string("1")),
       "操作中の生きものの記録の値の種類が違います"},
      {"a bad Base64 character", withValue(good, save_keys::kUnitX, badBase64),
       "生きものの記録が読めません"},
      {"an integer array where names belong",
       withValue(good, save_keys::kUnitNames, intArray({1, 2})), "生きものの記録が読めません"},
      {"names where integers belong", withValue(good, save_keys::kUnitZ, names),
       "生きものの記録が読めません"},
      {"unit arrays of different lengths",
       withValue(good, save_keys::kUnitX, intArray({3, -41, 5})), "生きものの記録が読めません"},
      {"399 stages", withValue(good, save_keys::kStages, intArray(std::vector<int>(399, 0))),
       "土地の記録が読めません"},
      {"a change string without digits",
       withValue(good, save_keys::kUnitChanges,
                 [] {
                   MemoryPrefStore s;
                   Log log;
                   // Two entries, as many as there are units, so the lengths agree and only the
                   // "x" can cause the refusal.
                   PrefArrays::WriteStringArray(s, log, "k", {"00", "x"});
                   return s.GetString("k");
                 }()),
       "生きものの記録が読めません"},
  };
  for (const Case& c : cases) {
    // A fresh log for each case, so that a warning left by an earlier file cannot satisfy the
    // check at the end of the loop.
    Log log;
    const WorldFile file = readWorldFile(c.text, log);
    // EXPECT and not ASSERT, so one wrongly accepted file does not hide the results of the rest.
    EXPECT_FALSE(file.ok()) << c.what;
    EXPECT_NE(file.refusal.find(c.reason), std::string::npos)
        << c.what << ": refused with \"" << file.refusal << "\"";
    EXPECT_GE(log.warnings(), 1u) << c.what << ": the log says nothing";
  }
}

TEST(WorldFile, AnImportReplacesOnlyTheWorld) {
  MemoryPrefStore store;
  store.SetInt("設定音量", 3);
  store.SetString(save_keys::kMissions, "1");
  // Old text under a world key. The final comparison holds only if the import gets rid of it,
  // while the setting above must survive.
  store.SetString("SAVEUNITXLIST", "stale");
  Log log;
  const WorldFile file = readWorldFile(formatPrefsText(soundWorld()), log);
  ASSERT_TRUE(file.ok());
  putWorld(store, file);
  Values expected = soundWorld();
  expected["設定音量"] = 3;
  EXPECT_EQ(store.values(), expected);
}

// Each store keeps the world as it stands (unsaved changes included) beside the save, under a
// name of its own, and leaves the save itself alone.
TEST(WorldFile, EachStoreKeepsTheWorldAsideBeforeItIsReplaced) {
  TempFolder dir;
  std::string error;
  ASSERT_TRUE(dir.create("tavuli-world-aside-", error)) << error;
  const std::string save = dir.path() + "/prefs.json";
  {
    Log log;
    JsonFilePrefStore store(save, log);
    store.SetString(save_keys::kMissions, "1");
    // flush starts the write and waitIdle lets it finish, so the file is sure to hold "1" before
    // "11" is set in memory. Without the wait, the check of the stored save could not tell which
    // value was written.
    store.flush();
    store.waitIdle();
    store.SetString(save_keys::kMissions, "11");  // played since, not yet written
    // Two calls in a row with nothing changed between them: the names have to differ even then, or
    // the second copy would overwrite the first.
    const std::string first = store.keepAsideWorld();
    const std::string second = store.keepAsideWorld();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second) << "a second keeps its own name";
    // rfind with position 0 can match only at the start, so this asks whether the name begins with
    // the save's path and ".replaced-".
    EXPECT_EQ(first.rfind(save + ".replaced-", 0), 0u) << first;
    std::ifstream in(first);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(parsePrefsText(text.str()).values.at(save_keys::kMissions), PrefValue("11"));
    // The save is read from disk after both copies were made; "1" here shows that keeping aside
    // did not flush "11" into it.
    std::ifstream stored(save);
    std::stringstream was;
    was << stored.rdbuf();
    EXPECT_EQ(parsePrefsText(was.str()).values.at(save_keys::kMissions), PrefValue("1"));
  }
  {
    Log log;
    SyncPrefStore store(std::make_unique<FileMedium>(dir.path() + "/sync.json"), log);
    // No flush follows, so the copy has to come from the values in memory.
    store.SetString(save_keys::kMissions, "101");
    const std::string kept = store.keepAsideWorld();
    ASSERT_FALSE(kept.empty());
    std::ifstream in(kept);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(parsePrefsText(text.str()).values.at(save_keys::kMissions), PrefValue("101"));
  }
  {
    MemoryPrefStore store;
    store.SetString(save_keys::kMissions, "1");
    EXPECT_FALSE(store.keepAsideWorld().empty());
    // The memory store has no files: its copies collect in a list, and the returned name only has
    // to be non-empty.
    ASSERT_EQ(store.keptAside().size(), 1u);
    EXPECT_EQ(store.keptAside()[0], store.values());
  }
}

}  // namespace
}  // namespace tavuli
