#include "world/units/rules_core.h"

#include <algorithm>

#include "world/gamestate/manager.h"
#include "world/gamestate/outside.h"
#include "world/map/hex.h"
#include "world/map/map.h"
#include "world/units/unit.h"

namespace tavuli::rules {

namespace {

ObjectRef nodeOf(const Unit* u) {
  if (!u) return {};
  return u->ThisTransform ? u->ThisTransform : u->object();
}

}  // namespace

Entry::Entry(Unit& u, Hex& t, Manager& m) : unit(u), tile(t), manager(m), O(t.SlotUnit拠点済) {}

Ref<Unit> Entry::self() const {
  return Ref<Unit>(&unit);
}
Ref<Hex> Entry::T() const {
  return Ref<Hex>(&tile);
}
Unit* Entry::based() const {
  return tile.SlotUnit拠点済.get();
}
Outside* Entry::outside() const {
  return manager.outside();
}
Map* Entry::map() const {
  return manager.Map.get();
}

Cond operator&&(Cond a, Cond b) {
  return {[a = std::move(a), b = std::move(b)](const Entry& e) { return a(e) && b(e); }};
}
Cond operator||(Cond a, Cond b) {
  return {[a = std::move(a), b = std::move(b)](const Entry& e) { return a(e) || b(e); }};
}
Cond operator!(Cond a) {
  return {[a = std::move(a)](const Entry& e) { return !a(e); }};
}

const char* ApplyFirst(const RuleSet& rules, Entry& e) {
  for (const Rule& rule : rules) {
    if (!rule.when(e)) continue;
    if (e.manager.onRuleApplied) e.manager.onRuleApplied(rule.id);
    const Manager::SaveAfter saveAfterRule(e.manager);
    for (const Step& step : rule.then) step(e);
    return rule.id;
  }
  return nullptr;
}

// ---------------------------------------------------------------- conditions

Cond At(const char* code, int stage) {
  return {[code, stage](const Entry& e) {
    return e.tile.stringMapNum == code && e.tile.int段階 == stage;
  }};
}
Cond Code(const char* code) {
  return {[code](const Entry& e) { return e.tile.stringMapNum == code; }};
}
Cond CodeAtStages(const char* code, std::initializer_list<int> stages) {
  std::vector<int> list(stages);
  return {[code, list](const Entry& e) {
    return e.tile.stringMapNum == code &&
           std::find(list.begin(), list.end(), e.tile.int段階) != list.end();
  }};
}
Cond CodeNotAtStage(const char* code, int stage) {
  return {[code, stage](const Entry& e) {
    return e.tile.stringMapNum == code && e.tile.int段階 != stage;
  }};
}
Cond Free() {
  return {[](const Entry& e) { return e.based() == nullptr; }};
}
Cond Occupied() {
  return {[](const Entry& e) { return e.based() != nullptr; }};
}
Cond State(int n) {
  return {[n](const Entry& e) { return e.unit.int一時変化 == n; }};
}
Cond StateIn(std::initializer_list<int> states) {
  std::vector<int> list(states);
  return {[list](const Entry& e) {
    return std::find(list.begin(), list.end(), e.unit.int一時変化) != list.end();
  }};
}
Cond Grade(int n) {
  return {[n](const Entry& e) { return e.unit.int外見 == n; }};
}
Cond NoUnits(std::vector<Ref<Unit>> Manager::*registry) {
  return {[registry](const Entry& e) { return (e.manager.*registry).empty(); }};
}
Cond UnitsAtLeast(std::vector<Ref<Unit>> Manager::*registry, size_t n) {
  return {[registry, n](const Entry& e) { return (e.manager.*registry).size() >= n; }};
}
Cond TilesAtLeast(std::vector<Ref<Hex>> Manager::*list, size_t n) {
  return {[list, n](const Entry& e) { return (e.manager.*list).size() >= n; }};
}
Cond FlagIs(bool Manager::*flag, bool value) {
  return {[flag, value](const Entry& e) { return e.manager.*flag == value; }};
}
Cond CountHexAtLeast(const char* query, int n) {
  return {[query, n](const Entry& e) { return e.manager.CountHex(query) >= n; }};
}
Cond NeighbourQuery(const char* query) {
  return {[query](const Entry& e) { return !e.tile.Check周囲(query).empty(); }};
}
Cond BasedKind(const char* kind) {
  return {[kind](const Entry& e) { return e.O && e.O->kind() == kind; }};
}
Cond BasedGrade(int n) {
  return {[n](const Entry& e) { return e.O && e.O->int外見 == n; }};
}
Cond BasedState(int n) {
  return {[n](const Entry& e) { return e.O && e.O->int一時変化 == n; }};
}

// ---------------------------------------------------------------- node selectors

ObjectRef TileNode(const Entry& e) {
  return e.tile.ThisTransform ? e.tile.ThisTransform : e.tile.object();
}
ObjectRef SelfNode(const Entry& e) {
  return nodeOf(&e.unit);
}
ObjectRef ItemNode(const Entry& e) {
  return e.unit.SlotTransform追加OBJ;
}
ObjectRef SeedSignNode(const Entry& e) {
  return e.unit.SlotSign一時所有物;
}
ObjectRef BasedNode(const Entry& e) {
  return nodeOf(e.O.get());
}
ObjectRef BasedItemNode(const Entry& e) {
  return e.O ? e.O->SlotTransform追加OBJ : ObjectRef{};
}

// ---------------------------------------------------------------- effects

Step SetState(int n) {
  return [n](Entry& e) {
    e.unit.int一時変化 = n;
    e.unit.Setビジュアル();
  };
}
Step SetStateOnly(int n) {
  return [n](Entry& e) { e.unit.int一時変化 = n; };
}
Step Visual() {
  return [](Entry& e) { e.unit.Setビジュアル(); };
}
Step SetStage(int n) {
  return [n](Entry& e) {
    e.tile.int段階 = n;
    e.tile.Setビジュアル();
  };
}
Step Icon(const char* word, NodeOf at) {
  return [word, at](Entry& e) {
    if (Outside* out = e.outside()) out->icon(word, at(e));
  };
}
Step Effect(NodeOf from, NodeOf to) {
  return [from, to](Entry& e) {
    if (Outside* out = e.outside()) out->effectArrow(from(e), to(e));
  };
}

namespace {
void place(Entry& e, const char* name) {
  Map* map = e.map();
  if (!map) return;
  Ref<Unit> placed = map->Unit配置(name, e.T());
  // A placement the scene cannot make hands nothing over: control stays where it is.
  if (placed) e.manager.Unit切替(e.manager.slotUnit選択, placed);
}
}  // namespace

Step Place(const char* name) {
  return [name](Entry& e) { place(e, name); };
}
Step PlaceByStage(std::initializer_list<std::pair<int, const char*>> byStage,
                  const char* otherwise) {
  std::vector<std::pair<int, const char*>> table(byStage);
  return [table, otherwise](Entry& e) {
    const char* name = otherwise;
    for (const auto& [stage, n] : table)
      if (e.tile.int段階 == stage) name = n;
    place(e, name);
  };
}
Step Mission(const char* word) {
  return [word](Entry& e) {
    const MissionRow* row = findMission(word);
    // Each mission is announced once per saved game.
    if (!row || e.manager.*(row->counter) != 0) return;
    e.manager.CheckMission(word);
  };
}
Step Message(const char* word) {
  return [word](Entry& e) {
    if (Outside* out = e.outside()) out->message(word, e.self());
  };
}
Step MessageNewlyControlled(const char* word) {
  return [word](Entry& e) {
    if (Outside* out = e.outside()) out->message(word, e.manager.slotUnit選択);
  };
}
Step MessageAboutBased(const char* word) {
  return [word](Entry& e) {
    if (Outside* out = e.outside()) out->message(word, e.O);
  };
}
Step Sound(const char* name) {
  return [name](Entry& e) {
    if (Outside* out = e.outside()) out->sound(name);
  };
}
Step SoundName() {
  return [](Entry& e) {
    if (Outside* out = e.outside()) out->sound(e.unit.kind());
  };
}
Step Flee() {
  return [](Entry& e) { e.unit.Check逃避先(); };
}
Step Attack() {
  return [](Entry& e) { e.unit.bool攻撃 = true; };
}
Step Acquire() {
  return [](Entry& e) { e.unit.bool獲得 = true; };
}
Step BasedDies() {
  return [](Entry& e) {
    if (Unit* o = e.O.get(); o && !o->bool死亡) o->This死亡処理();
  };
}
Step AppearAtHand() {
  return [](Entry& e) {
    if (Outside* out = e.outside()) out->appearanceSign(e.unit.ThisTransform右手);
  };
}
Step Vanish() {
  return [](Entry& e) {
    AppearAtHand()(e);
    SetState(0)(e);
    Message("消失")(e);
    Sound("消失")(e);
  };
}
Step If(Cond when, Steps then) {
  return [when = std::move(when), then = std::move(then)](Entry& e) {
    if (!when(e)) return;
    for (const Step& step : then) step(e);
  };
}

}  // namespace tavuli::rules
