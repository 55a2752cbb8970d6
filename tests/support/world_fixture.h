// The whole game scene for tests: the shipped scene description (every fragment, the map's
// included), an in-memory preference store that can be seeded and read back, and data tables
// that a test may replace by its own text. start() runs BeginGame as the first frame would.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/portable/file_resources.h"
#include "backends/portable/recording_audio.h"
#include "content/component_registry.h"
#include "content/scene_builder.h"
#include "engine/engine.h"
#include "game/looks/camera_system.h"
#include "game/persistence/pref_arrays.h"
#include "game/persistence/save.h"
#include "game/ui/ui.h"
#include "world/gamestate/manager.h"
#include "world/map/grid.h"
#include "world/map/hex.h"
#include "world/map/map.h"
#include "world/units/unit.h"

namespace tavuli::test {

// Files of the source tree's resources folder, with named texts that override them.
class LayeredResources : public ResourceLoader {
 public:
  std::map<std::string, std::string> overrides;
  std::optional<std::string> load(const std::string& name) const override {
    if (auto it = overrides.find(name); it != overrides.end()) return it->second;
    return files_.load(name);
  }

 private:
  FileResources files_{TAVULI_SOURCE_RESOURCES};
};

// A map table of 20 lines of 20 codes, all `fill`, with single cells set by (column, row).
inline std::string mapTable(const std::string& fill,
                            const std::vector<std::pair<grid::Cell, std::string>>& cells = {}) {
  std::vector<std::vector<std::string>> rows(20, std::vector<std::string>(20, fill));
  for (const auto& [cell, code] : cells) rows[size_t(cell.row)][size_t(cell.column)] = code;
  std::string out;
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) out += (c ? "," : "") + row[c];
    out += "\n";
  }
  return out;
}

// Stored values for a GameWorld's preference store, written with the game's own encodings.
struct StoredValues {
  MemoryPrefStore store;
  Log log;
  StoredValues& ints(const std::string& key, const std::vector<int>& v) {
    PrefArrays::WriteIntArray(store, log, key, v);
    return *this;
  }
  StoredValues& strings(const std::string& key, const std::vector<std::string>& v) {
    PrefArrays::WriteStringArray(store, log, key, v);
    return *this;
  }
  StoredValues& text(const std::string& key, const std::string& v) {
    store.SetString(key, v);
    return *this;
  }
  StoredValues& number(const std::string& key, int v) {
    store.SetInt(key, v);
    return *this;
  }
  StoredValues& without(const std::string& key) {
    store.DeleteKey(key);
    return *this;
  }
  // A saved game: stages of all 400 tiles, and units as (name, X, Z, change).
  struct UnitRecord {
    std::string name;
    int x, z;
    std::string change;
  };
  StoredValues& game(const std::vector<int>& stages, const std::vector<UnitRecord>& units,
                     int selected) {
    ints(save_keys::kStages, stages);
    std::vector<std::string> names, changes;
    std::vector<int> xs, zs;
    for (const auto& u : units) {
      names.push_back(u.name);
      xs.push_back(u.x);
      zs.push_back(u.z);
      changes.push_back(u.change);
    }
    number(save_keys::kSelected, selected);
    strings(save_keys::kUnitNames, names);
    ints(save_keys::kUnitX, xs);
    ints(save_keys::kUnitZ, zs);
    strings(save_keys::kUnitChanges, changes);
    return *this;
  }
  std::map<std::string, PrefValue> values() const { return store.values(); }
};

struct GameWorld {
  // Set while the engine is made, so declared before it.
  MemoryPrefStore* prefs = nullptr;
  LayeredResources* resources = nullptr;
  RecordingAudio* sound = nullptr;
  std::unique_ptr<Engine> engine_;
  Engine& engine;
  Scene& scene;
  std::vector<std::string> events;
  std::vector<std::string> buildErrors;
  Manager* manager = nullptr;
  Map* map = nullptr;
  Ui* ui = nullptr;
  Save* save = nullptr;
  CameraSystem* camera = nullptr;

  // `stored`: the preference store's values at start; `tables`: resource texts replacing the
  // shipped ones ("MapRemake - 1", "TextRemake - ja").
  explicit GameWorld(const std::map<std::string, PrefValue>& stored = {},
                     const std::map<std::string, std::string>& tables = {}, uint64_t seed = 1)
      : engine_(makeEngine(stored, tables, prefs, resources, sound, seed)),
        engine(*engine_),
        scene(engine.scene) {
    engine.onEvent = [this](const std::string& line) { events.push_back(line); };
    ComponentRegistry reg;
    registerGameComponents(reg);
    std::vector<std::string> errors;
    auto fragments = loadSceneFragments(engine.resources(), "scene.json", errors);
    bool hasMap = false;
    for (const auto& f : fragments) hasMap = hasMap || f.file == "scene/map.json";
    if (!hasMap) {
      SceneFragment f;
      f.file = "scene/map.json";
      f.doc = nlohmann::json::parse(*engine.resources().load("scene/map.json"));
      fragments.push_back(std::move(f));
    }
    SceneBuild b = buildScene(engine, reg, fragments);
    buildErrors = errors;
    buildErrors.insert(buildErrors.end(), b.errors.begin(), b.errors.end());
    manager = find<Manager>("Manager");
    map = find<Map>("Map");
    ui = find<Ui>("Ui");
    save = find<Save>("Save");
    camera = find<CameraSystem>("CameraSystem");
  }

  template <class T>
  T* find(const std::string& name) const {
    ObjectRef o = scene.find(name);
    return o ? o->get<T>() : nullptr;
  }

  // Runs start-up as the first frame does.
  void start() { engine.frame(1.0 / 60.0); }

  Hex* tile(int column, int row) const {
    const size_t k = size_t(grid::creationIndex({column, row}));
    return k < manager->SlotHexList.size() ? manager->SlotHexList[k].get() : nullptr;
  }
  Hex* tile(const std::string& name) const {
    auto cell = grid::parseName(name);
    return cell ? tile(cell->column, cell->row) : nullptr;
  }

  std::vector<Unit*> allUnits() const {
    std::vector<Unit*> out;
    for (const auto* list :
         {&manager->slotUnitList草食動物, &manager->slotUnitList肉食動物,
          &manager->slotUnitListマンモス, &manager->slotUnitList天候, &manager->slotUnitList人類})
      for (const auto& u : *list)
        if (u) out.push_back(u.get());
    return out;
  }

  // Objects in the scene named exactly `name`.
  size_t count(const std::string& name) const { return scene.findAll(name).size(); }

  // A unit placed on a tile and based there, as the contact rules would leave it.
  Unit* basedUnit(const std::string& placement, Hex* hex, int state = 0) {
    Ref<Unit> u = map->Unit配置(placement, Ref<Hex>(hex));
    u->int一時変化 = state;
    u->Setビジュアル();
    hex->SlotUnit拠点済 = u;
    u->SlotHex拠点 = Ref<Hex>(hex);
    u->SlotHexEnter = Ref<Hex>(hex);
    return u.get();
  }

  size_t warningsMentioning(const std::string& word) const {
    size_t n = 0;
    for (const auto& l : engine.log.lines())
      if (l.level != Log::Level::Info && l.text.find(word) != std::string::npos) ++n;
    return n;
  }

 private:
  static std::unique_ptr<Engine> makeEngine(const std::map<std::string, PrefValue>& stored,
                                            const std::map<std::string, std::string>& tables,
                                            MemoryPrefStore*& prefsOut, LayeredResources*& resOut,
                                            RecordingAudio*& soundOut, uint64_t seed) {
    EngineBackends b;
    auto audio = std::make_unique<RecordingAudio>();
    soundOut = audio.get();
    b.audio = std::move(audio);
    auto store = std::make_unique<MemoryPrefStore>();
    for (const auto& [k, v] : stored) {
      if (const auto* s = std::get_if<std::string>(&v))
        store->SetString(k, *s);
      else
        store->SetInt(k, std::get<int>(v));
    }
    prefsOut = store.get();
    b.prefs = std::move(store);
    auto res = std::make_unique<LayeredResources>();
    res->overrides = tables;
    resOut = res.get();
    b.resources = std::move(res);
    return std::make_unique<Engine>(std::move(b), seed);
  }
};

}  // namespace tavuli::test
