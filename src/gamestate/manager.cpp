#include "gamestate/manager.h"

#include "gamestate/missions.h"
#include "gamestate/outside.h"
#include "gamestate/tables.h"
#include "gamestate/vocabulary.h"
#include "map/hex.h"
#include "map/map.h"
#include "persistence/pref_arrays.h"
#include "persistence/save.h"
#include "platform/engine.h"
#include "units/unit.h"

namespace tavuli {

namespace {

// The starting herbivore stands on the origin; a map without one falls back to green land so
// that the game still has a unit to steer.
Ref<Hex> startTile(const Manager& m, Log& log) {
  if (m.slotHex発祥) return m.slotHex発祥;
  log.warn("map has no origin tile (code 92); the first unit starts on the first green tile");
  for (const Ref<Hex>& h : m.SlotHexList)
    if (h && h->terrainClass() == vocab::kClass緑地) return h;
  return m.SlotHexList.empty() ? Ref<Hex>() : m.SlotHexList.front();
}

}  // namespace

const std::array<Manager::KindRegistry, 5> Manager::kRegistries = {{
    {vocab::kKind草食動物, &Manager::slotUnitList草食動物},
    {vocab::kKind肉食動物, &Manager::slotUnitList肉食動物},
    {vocab::kKindマンモス, &Manager::slotUnitListマンモス},
    {vocab::kKind天候, &Manager::slotUnitList天候},
    {vocab::kKind人類, &Manager::slotUnitList人類},
}};

std::vector<Ref<Unit>>* Manager::registryOf(const std::string& kind) {
  for (const KindRegistry& r : kRegistries)
    if (kind == r.kind) return &(this->*r.units);
  return nullptr;
}
const std::vector<Ref<Unit>>* Manager::registryOf(const std::string& kind) const {
  return const_cast<Manager*>(this)->registryOf(kind);
}

int& Manager::mission(size_t k) {
  return this->*kMissions[k].counter;
}
int Manager::mission(size_t k) const {
  return this->*kMissions[k].counter;
}

void Manager::Start() {
  if (!begun_) BeginGame();
}

void Manager::restoreMissions() {
  PrefStore& store = engine().prefs();
  if (!store.HasKey(save_keys::kMissions)) return;
  // Characters, not bytes: a stray non-ASCII character must not shift the counters after it.
  auto units = PrefArrays::toUtf16(store.GetString(save_keys::kMissions));
  if (!units) {
    engine().log.warn("saved missions \"STRING実績\" are not text; every counter reads 0");
    units.emplace();
  }
  while (units->size() < size_t(kMissionCount)) units->push_back(u'0');
  for (size_t k = 0; k < size_t(kMissionCount); ++k) {
    const char16_t c = (*units)[k];
    if (c == u'0' || c == u'1') {
      mission(k) = int(c - u'0');
    } else if (c >= u'2' && c <= u'9') {
      // A counter is done or not; the rules already take any digit but 0 for done.
      mission(k) = 1;
      engine().log.warn("saved missions \"STRING実績\": character " + std::to_string(k + 1) +
                        " is " + char(c) + ", not 0 or 1; mission " + kMissions[k].word +
                        " reads done");
    } else {
      mission(k) = 0;
      engine().log.warn("saved missions \"STRING実績\": character " + std::to_string(k + 1) +
                        " is not a digit; mission " + kMissions[k].word + " reads 0");
    }
  }
}

void Manager::BeginGame() {
  if (begun_) return;
  begun_ = true;
  Engine& eng = engine();
  Outside* out = outside();

  // The screens: the game canvas shows, the menu and the templates do not.
  if (OriginalWorld) OriginalWorld->SetActive(false);
  if (out) out->showGameScreen();
  // The saved mission counters.
  restoreMissions();
  // The text table, the current goal and an empty message line.
  csvSet(tables::kText.caseName);
  if (out) {
    out->announceMission("");
    out->message("", {});
  }
  // The map, and a saved game's stages and units.
  if (Map) Map->Map配置();

  // A first run puts a herbivore on the origin. A saved game from which no controlled unit came
  // back starts its play the same way, keeping the counters and stages it could read.
  const bool firstRun = !eng.prefs().HasKey(save_keys::kStages);
  if (!firstRun && !slotUnit選択)
    eng.log.warn("saved game restored no controlled unit; a herbivore starts on the origin tile");
  if ((firstRun || !slotUnit選択) && Map) {
    const Ref<Hex> origin = startTile(*this, eng.log);
    if (origin) {
      if (out) out->cameraJump(origin->gameObject().position());
      const Ref<Unit> first = Map->Unit配置(vocab::kKind草食動物, origin);
      if (first) {
        if (out) out->cameraFollow(first->ThisTransform);
        slotUnit選択 = first;
      }
      if (out) out->tileSign(origin);
    }
  }
  // The dash puffs travel with the controlled unit.
  if (out && slotUnit選択) out->dashFollow(slotUnit選択->ThisTransform);
  // From here on sounds and signs play; the switch button names the unit under control.
  boolゲーム開始 = true;
  if (out) out->switchButton();
  // A unit restored where it stood has taken in its tile without a step: its ground shows now,
  // not only after the next step. A unit placed afresh takes in its tile at its first contact.
  if (Unit* controlled = slotUnit選択.get()) ShowStandingGround(*controlled);
}

Outside* Manager::outside() const {
  return gameObject().get<Outside>();
}

void Manager::CheckMission(const std::string& NAME) {
  if (const MissionRow* row = findMission(NAME)) this->*(row->counter) = 1;
  if (Outside* out = outside()) out->announceMission(NAME);
}

int Manager::CountHex(const std::string& CASE) const {
  int count = 0;
  for (const Ref<Hex>& h : SlotHexList) {
    const Hex* tile = h.get();
    if (!tile) continue;
    const Unit* based = tile->SlotUnit拠点済.get();
    if (!based) continue;
    if (CASE == vocab::kQuery人類槍 && based->kind() == vocab::kKind人類 &&
        based->int一時変化 == vocab::kHuman槍)
      ++count;
  }
  return count;
}

void Manager::csvSet(const std::string& CASE) {
  const tables::Shape* shape = nullptr;
  if (CASE == tables::kMap.caseName) shape = &tables::kMap;
  if (CASE == tables::kText.caseName) shape = &tables::kText;
  if (!shape) return;
  Engine& eng = engine();
  const auto text = eng.resources().load(shape->resource);
  if (!text)
    eng.log.error(std::string("table \"") + shape->resource + "\" is missing; its cells are empty");
  tables::Table table = tables::read(text ? *text : std::string(), *shape, eng.log);
  if (shape == &tables::kMap) {
    if (Map) Map->DataMapArray = std::move(table);
  } else if (Outside* out = outside()) {
    out->setTextTable(std::move(table));
  }
}

tavuli::Joystick Manager::joystickAxes() const {
  return engine().input.joystick;
}

void Manager::bind(Binder& b) {
  b.field("OriginalWorld", OriginalWorld, true);
  b.field("Joystick", Joystick, true);
  b.field("Map", Map);
}

}  // namespace tavuli
