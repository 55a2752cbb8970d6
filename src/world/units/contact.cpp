// Tile entry: a unit's trigger touches a tile's "ColHexTile". A unit not under control only takes
// its first base; the controlled unit runs the rule set of its kind, then the after-steps.
#include <initializer_list>
#include <iterator>
#include <string>

#include "engine/engine.h"
#include "world/gamestate/manager.h"
#include "world/gamestate/outside.h"
#include "world/gamestate/vocabulary.h"
#include "world/map/hex.h"
#include "world/units/rules_sets.h"
#include "world/units/unit.h"

namespace tavuli {

namespace rules {

Said WordsTheWorldSays() {
  Said all;
  for (const char* kind : vocab::kKinds) {
    all.sounds.push_back(kind);
    if (const RuleSet* set = RulesOfKind(kind)) all.add(SaidBy(*set));
  }
  all.sounds.insert(all.sounds.end(), std::begin(vocab::kWorldSounds),
                    std::end(vocab::kWorldSounds));
  all.messages.insert(all.messages.end(), std::begin(vocab::kWorldMessages),
                      std::end(vocab::kWorldMessages));
  return all;
}

const RuleSet* RulesOfKind(const std::string& kind) {
  static const std::pair<const char*, const RuleSet& (*)()> kByKind[] = {
      {vocab::kKind草食動物, HerbivoreRules}, {vocab::kKind肉食動物, CarnivoreRules},
      {vocab::kKindマンモス, MammothRules},   {vocab::kKind天候, WeatherRules},
      {vocab::kKind人類, HumanRules},
  };
  for (const auto& [word, rules] : kByKind)
    if (kind == word) return &rules();
  return nullptr;
}

bool WouldKeep(Unit& unit, Hex& tile) {
  Manager* mgr = unit.Manager.get();
  if (!mgr) return true;  // no world to run a rule in
  // The switch after the entry hands control to whoever is based here; a unit's own base is not
  // another's.
  if (Unit* based = tile.SlotUnit拠点済.get(); based && based != &unit) return false;
  const RuleSet* set = RulesOfKind(unit.kind());
  if (!set) return true;
  const Entry entry(unit, tile, *mgr);
  const Rule* row = FirstApplying(*set, entry);
  if (!row) return true;
  const Reach reach = ReachOf(row->then);
  return !reach.places && !reach.unknown && (!reach.setsState || reach.state == unit.int一時変化);
}

}  // namespace rules

namespace {

// The prop hops once whenever the controlled unit enters its tile.
constexpr float kPropHopHeight = 0.5f;
constexpr int kPropHops = 1;
constexpr double kPropHopSeconds = 0.75;

// Which ambient loop the entered ground plays, first matching line.
struct AmbientLine {
  bool (*matches)(const Hex& tile, const std::string& prop);
  const char* oneShot;  // "" for none
  const char* loop;
};
bool propIn(const std::string& prop, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (prop == n) return true;
  return false;
}
const AmbientLine kAmbient[] = {
    {[](const Hex& t, const std::string&) { return t.stringMapNum == vocab::kCode海; }, "", "海"},
    {[](const Hex& t, const std::string&) {
       return t.stringMapNum == vocab::kCode砂漠 && t.int段階 == 1;
     },
     "水滴", "荒野"},
    {[](const Hex& t, const std::string&) { return t.stringMapNum == vocab::kCode密林; }, "草",
     "密林"},
    {[](const Hex&, const std::string& p) {
       return propIn(p, {"Obj_草(Clone)", "Obj_樹木(Clone)", "Obj_穀物(Clone)"});
     },
     "草", "緑地"},
    {[](const Hex&, const std::string& p) {
       return propIn(p, {"Obj_焚き火(Clone)", "Obj_屋根(Clone)", "Obj_屋根マンモス(Clone)"});
     },
     "", "焚き火"},
    {[](const Hex&, const std::string&) { return true; }, "", "荒野"},
};

// The ambient loop of the ground, with the ground's one-shot when the unit has just stepped on it.
void PlayAmbient(Outside& out, const Hex& tile, bool stepped) {
  // The prop's own name, not a copy: a tile is entered every few steps.
  static const std::string kNoProp;
  const std::string& prop = tile.SlotTransform追加OBJ ? tile.SlotTransform追加OBJ->name : kNoProp;
  for (const AmbientLine& line : kAmbient) {
    if (!line.matches(tile, prop)) continue;
    if (stepped && *line.oneShot) out.sound(line.oneShot);
    out.ambientLoop(line.loop);
    break;
  }
}

// What follows every entry of the controlled unit, whether a rule applied or not.
void AfterEntry(Unit& unit, Hex& tile, Manager& mgr) {
  Outside* out = mgr.outside();

  // Walking onto an occupied tile hands control to its occupant, once per leaving a tile.
  if (mgr.boolHexOut && tile.SlotUnit拠点済) {
    mgr.Unit切替(mgr.slotUnit選択, tile.SlotUnit拠点済);
    if (out) out->message(vocab::kMessage切り替え, mgr.slotUnit選択);
  }
  // The tile info sign glides to the tile.
  if (out) out->tileSign(unit.SlotHexEnter);
  // Footsteps, or the cloud's own sound.
  if (out) out->sound(unit.kind() == vocab::kKind天候 ? vocab::kKind天候 : vocab::kSound足音);
  // The ambient loop of the ground.
  if (out) PlayAmbient(*out, tile, true);
  // The prop hops.
  if (tile.SlotTransform追加OBJ)
    unit.engine().tweens.DOLocalJump(tile.SlotTransform追加OBJ, glm::vec3(0.0f), kPropHopHeight,
                                     kPropHops, kPropHopSeconds);
  // The switch button names whoever is based here now.
  if (out) out->switchButton();
}

}  // namespace

void ShowStandingGround(Unit& unit) {
  Hex* tile = unit.SlotHexEnter.get();
  Manager* mgr = unit.Manager.get();
  if (!tile || !mgr) return;
  Outside* out = mgr->outside();
  if (!out) return;
  out->tileSign(unit.SlotHexEnter);
  PlayAmbient(*out, *tile, false);
}

void Unit::ContactBegin(GameObject& COL) {
  if (COL.name != "ColHexTile") return;
  GameObject* tileObject = COL.parent().get();
  Hex* tile = tileObject ? tileObject->get<Hex>() : nullptr;
  if (!tile || !Manager) return;
  // Re-touching the tile the unit stands on is not an entry.
  if (SlotHexEnter && SlotHexEnter->object() == tileObject->ref()) return;
  SlotHexEnter = Ref<Hex>(tile);

  tavuli::Manager& mgr = *Manager;
  const Ref<Unit> self(this);
  if (mgr.slotUnit選択 != self) {
    // A body lying where it fell has given up its base and must not claim a new one.
    if (!SlotHex拠点 && !bool死亡) mgr.Set拠点(self);
    return;
  }

  if (const rules::RuleSet* set = rules::RulesOfKind(kind())) {
    rules::Entry entry(*this, *tile, mgr);
    rules::ApplyFirst(*set, entry);
  }
  AfterEntry(*this, *tile, mgr);
}

}  // namespace tavuli
