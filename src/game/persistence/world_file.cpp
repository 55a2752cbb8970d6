/*
 * Turns a saved world into a text that can be carried elsewhere, and back. worldFileText copies
 * the saved keys out of a store and adds the mark. readWorldFile tests such a text step by step,
 * ending with a trial restore from a temporary store, so the game's own save is not touched.
 * putWorld then writes the accepted values, and the caller must check ok() before it.
 */
#include "game/persistence/world_file.h"

#include <algorithm>
#include <vector>

#include "engine/log.h"
#include "game/persistence/restore.h"
#include "game/persistence/save.h"

namespace tavuli {

namespace {

// What a stored key holds, in the player's words. The four unit arrays are one record to them.
const char* partOfWorld(const std::string& key) {
  if (key == save_keys::kMissions) return "目標の記録";
  if (key == save_keys::kStages) return "土地の記録";
  if (key == save_keys::kSelected) return "操作中の生きものの記録";
  // The default also takes the restore's note that the unit arrays differ in length, which is no
  // key.
  return "生きものの記録";
}

// The parts named once each, in the order met: "土地の記録と生きものの記録".
std::string partsOfWorld(const std::vector<std::string>& keys) {
  std::vector<std::string> parts;
  for (const std::string& key : keys) {
    const std::string part = partOfWorld(key);
    // Four damaged unit arrays, for example, give 生きものの記録 once.
    if (std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
  }
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "と" : "") + parts[i];
  return out;
}

bool isInt(const PrefValue& v) {
  return std::holds_alternative<int>(v);
}

// The non-empty refusal is what makes ok() false, so every call must pass one.
WorldFile refused(WorldFile file, Log& log, const std::string& why, const std::string& refusal) {
  log.warn("the world file is not imported: " + why);
  file.refusal = refusal;
  return file;
}

}  // namespace

std::string worldFileText(const PrefStore& store) {
  std::map<std::string, PrefValue> values;
  values[kWorldFileMark] = kWorldFileForm;
  for (const char* key : save_keys::kAll) {
    // A key the store lacks is left out rather than written as a default, so readWorldFile refuses
    // the result.
    if (!store.HasKey(key)) continue;
    if (key == std::string(save_keys::kSelected))
      values[key] = store.GetInt(key);
    else
      values[key] = store.GetString(key);
  }
  return formatPrefsText(values);
}

WorldFile readWorldFile(const std::string& text, Log& log) {
  WorldFile file;
  if (text.size() > kMaxWorldFileBytes)
    return refused(std::move(file), log, std::to_string(text.size()) + " bytes",
                   "ファイルが大きすぎます。世界のファイルではありません");
  if (text.find_first_not_of(" \t\r\n") == std::string::npos)
    return refused(std::move(file), log, "the file is empty", "ファイルが空です");
  const PrefsText read = parsePrefsText(text);
  if (read.damaged)
    return refused(std::move(file), log, read.problem,
                   read.values.empty() ? "ファイルが壊れています（JSON として読めません）"
                                       : "ファイルが壊れています（読めない値があります）");
  const auto mark = read.values.find(kWorldFileMark);
  // A file without a mark passes. A mark must be a number from 1 up: 0 or text is refused here,
  // and 2 by the next test as newer.
  if (mark != read.values.end() && (!isInt(mark->second) || std::get<int>(mark->second) < 1))
    return refused(std::move(file), log, "the mark \"tavuli世界\" is not a form number",
                   "ファイルが壊れています（世界のファイルの印が正しくありません）");
  if (mark != read.values.end() && std::get<int>(mark->second) > kWorldFileForm)
    return refused(
        std::move(file), log,
        "form " + std::to_string(std::get<int>(mark->second)) + " is newer than " +
            std::to_string(kWorldFileForm),
        "新しい版の tavuli で書き出された世界です。ゲームを新しくしてから読み込んでください");

  // The seven keys, each of its type: the selected index a number, the others text. A save
  // copied from a device (prefs.json) is a world file too, without the mark.
  std::vector<std::string> missing, mistyped;
  for (const char* key : save_keys::kAll) {
    const auto it = read.values.find(key);
    if (it == read.values.end()) {
      missing.push_back(key);
      continue;
    }
    // Wrong when exactly one side holds: text for the index, or a number for another key.
    if (isInt(it->second) != (key == std::string(save_keys::kSelected))) mistyped.push_back(key);
    // Only the seven keys are copied, so settings in a copied prefs.json do not reach putWorld.
    file.values[key] = it->second;
  }
  // Tested before the single missing keys, so that unrelated JSON is told apart from an incomplete
  // save.
  if (missing.size() == std::size(save_keys::kAll))
    return refused(std::move(file), log, "it holds none of the saved world's keys",
                   "tavuli の世界のファイルではありません");
  if (!missing.empty())
    return refused(std::move(file), log, "\"" + missing.front() + "\" is missing",
                   "世界の記録がそろっていません（" + partsOfWorld(missing) + "がありません）");
  if (!mistyped.empty())
    return refused(std::move(file), log, "\"" + mistyped.front() + "\" is of the wrong type",
                   "ファイルが壊れています（" + partsOfWorld(mistyped) + "の値の種類が違います）");

  // The save's own reader: what it finds damaged would come back reduced.
  MemoryPrefStore store;
  for (const auto& [key, value] : file.values) {
    if (isInt(value))
      store.SetInt(key, std::get<int>(value));
    else
      store.SetString(key, std::get<std::string>(value));
  }
  // What the reader only logs does not refuse the file: a mission digit 5 reads done, and a wrong
  // controlled index becomes the last saved unit.
  file.world = readSavedWorld(store, log);
  if (!file.world.damage.empty()) {
    std::string keys;
    for (const std::string& d : file.world.damage) keys += " " + d;
    return refused(std::move(file), log, "damaged values:" + keys,
                   "ファイルが壊れています（" + partsOfWorld(file.world.damage) + "が読めません）");
  }
  return file;
}

void putWorld(PrefStore& store, const WorldFile& file) {
  // The old keys go even when file.values is empty, so pass only a file that is ok().
  for (const char* key : save_keys::kAll) store.DeleteKey(key);
  for (const auto& [key, value] : file.values) {
    if (isInt(value))
      store.SetInt(key, std::get<int>(value));
    else
      store.SetString(key, std::get<std::string>(value));
  }
}

}  // namespace tavuli
