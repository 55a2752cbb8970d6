#include "world/gamestate/manager.h"

#include "engine/engine.h"
#include "world/gamestate/missions.h"
#include "world/gamestate/outside.h"
#include "world/gamestate/saved_world.h"
#include "world/gamestate/tables.h"
#include "world/gamestate/vocabulary.h"
#include "world/map/hex.h"
#include "world/map/map.h"
#include "world/units/unit.h"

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

void Manager::restoreMissions(const SavedWorld& saved) {
  if (!saved.missions) return;
  for (size_t k = 0; k < size_t(kMissionCount) && k < saved.missions->size(); ++k)
    mission(k) = (*saved.missions)[k];
}

void Manager::BeginGame() {
  if (begun_) return;
  begun_ = true;
  Engine& eng = engine();
  Outside* out = outside();
  // The saved game, if there is one; a world built without its outside starts afresh.
  const SavedWorld saved = out ? out->savedWorld() : SavedWorld();

  // The screens: the game canvas shows, the menu and the templates do not.
  if (OriginalWorld) OriginalWorld->SetActive(false);
  if (out) out->showGameScreen();
  // The saved mission counters.
  restoreMissions(saved);
  // The text table, the current goal and an empty message line.
  csvSet(tables::kText.caseName);
  if (out) {
    out->announceMission("");
    out->message("", {});
  }
  // The map, and a saved game's stages and units.
  if (Map) Map->Map配置(saved);

  // A first run puts a herbivore on the origin. A saved game from which no controlled unit came
  // back starts its play the same way, keeping the counters and stages it could read. One whose
  // controlled unit came back keeps playing it even without its stages: a herbivore taking over
  // would leave that unit with no base, and the next save would lose it.
  const bool firstRun = !saved.any();
  if (!firstRun && !slotUnit選択)
    eng.log.warn("saved game restored no controlled unit; a herbivore starts on the origin tile");
  if (firstRun && slotUnit選択)
    eng.log.warn("saved game has units but no stages; every tile starts bare");
  if (!slotUnit選択 && Map) {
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
