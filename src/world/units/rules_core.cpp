/*
 * Supplies the conditions and steps from which the rule rows are built, and runs a row when a unit
 * enters a tile. An Entry joins the entering unit, the tile and the manager; conditions read it
 * and steps change it. ApplyFirst takes the first row whose condition holds and runs its steps in
 * their written order, so a later step sees what an earlier one did. Steps also carry a Reach and
 * a Said, fixed when the row is built, which tell what the step may do or say without running it.
 */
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

// O is initialised here from the tile's slot, while based() reads that slot anew on each call.
// Free and Occupied go through based(); the Based conditions and selectors go through O.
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

// Both operands are built at once, but when the row is tested b runs only if a holds. In F4 this
// keeps the neighbour search from running until state and grade already match.
Cond operator&&(Cond a, Cond b) {
  return {[a = std::move(a), b = std::move(b)](const Entry& e) { return a(e) && b(e); }};
}
Cond operator||(Cond a, Cond b) {
  return {[a = std::move(a), b = std::move(b)](const Entry& e) { return a(e) || b(e); }};
}
Cond operator!(Cond a) {
  return {[a = std::move(a)](const Entry& e) { return !a(e); }};
}

// Row order is priority: M3 and M4 both want a free "60" at stage 2, and M4 gets its turn only
// because M3 stands first and asks for more. The result points into the rule set, which must
// outlive it.
const Rule* FirstApplying(const RuleSet& rules, const Entry& e) {
  for (const Rule& rule : rules)
    if (rule.when(e)) return &rule;
  return nullptr;
}

const char* ApplyFirst(const RuleSet& rules, Entry& e) {
  const Rule* rule = FirstApplying(rules, e);
  if (!rule) return nullptr;
  // The hook hears of the rule before any of its steps has run.
  if (e.manager.onRuleApplied) e.manager.onRuleApplied(rule->id);
  // This object lives until the function returns, so its scope covers all the steps of the row.
  const Manager::SaveAfter saveAfterRule(e.manager);
  for (const Step& step : rule->then) step(e);
  // A row without steps still returns its id and ends the search: W3c uses this to keep W3d from
  // applying.
  return rule->id;
}

Reach Reach::operator|(const Reach& o) const {
  Reach r;
  r.places = places || o.places;
  // Two different states in one list make the outcome unknown: state 1 joined with state 0 keeps 1
  // in the state field but sets unknown. Two equal states stay known.
  r.unknown = unknown || o.unknown || (setsState && o.setsState && state != o.state);
  r.setsState = setsState || o.setsState;
  r.state = setsState ? state : o.state;
  return r;
}

Reach ReachOf(const Steps& steps) {
  Reach r;
  for (const Step& step : steps) r = r | step.reach();
  return r;
}

void Said::add(const Said& o) {
  sounds.insert(sounds.end(), o.sounds.begin(), o.sounds.end());
  messages.insert(messages.end(), o.messages.begin(), o.messages.end());
}

Said SaidBy(const RuleSet& rules) {
  // Rows are gathered whether or not their conditions could hold, and repeats are kept: W1d and
  // W1e each add 水滴.
  Said all;
  for (const Rule& row : rules)
    for (const Step& step : row.then) all.add(step.said());
  return all;
}

// ---------------------------------------------------------------- conditions

Cond At(const char* code, int stage) {
  // The lambda keeps the pointer, not the text, so code must outlive the condition, as string
  // literals do. The same goes for the other words and queries taken here.
  return {[code, stage](const Entry& e) {
    return e.tile.stringMapNum == code && e.tile.int段階 == stage;
  }};
}
Cond Code(const char* code) {
  return {[code](const Entry& e) { return e.tile.stringMapNum == code; }};
}
Cond CodeAtStages(const char* code, std::initializer_list<int> stages) {
  // The values are copied because an initializer_list's array does not outlive the call, while the
  // condition does.
  std::vector<int> list(stages);
  return {[code, list](const Entry& e) {
    return e.tile.stringMapNum == code &&
           std::find(list.begin(), list.end(), e.tile.int段階) != list.end();
  }};
}
Cond CodeNotAtStage(const char* code, int stage) {
  return {[code, stage](const Entry& e) {
    // Not the negation of At: the code must match as well. For "50" and 0, a "50" tile at stage 1
    // passes, and a tile with another code fails.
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
  // The registry is read when the condition is tested, so inside an If it includes units placed by
  // earlier steps.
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
  // Only the existence of a match counts here; GroupHunt repeats the query to get the partner
  // itself.
  return {[query](const Entry& e) { return !e.tile.Check周囲(query).empty(); }};
}
Cond BasedKind(const char* kind) {
  // False when nobody is based on the tile, as with BasedGrade and BasedState, so a negated form
  // would hold on an empty tile.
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
  // Selectors run when their step runs, so the position around Visual matters: F2 draws one arrow
  // from the item node before the look is refreshed and one to it afterwards.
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

namespace {
// The reach of the vocabulary's effects.
Reach setting(int n) {
  return {true, n, false, false};
}
Reach placing() {
  return {false, 0, false, true};
}
// An effect on anything but the entering unit's state and control: signs, sounds, messages,
// missions, the tile, the based unit, the unit's look and its animation flags.
Step leaves(std::function<void(Entry&)> run, Said said = {}) {
  return Step(std::move(run), Reach{}, std::move(said));
}
}  // namespace

Step SetState(int n) {
  // Refreshes the look at once. A row that still needs the old item node uses SetStateOnly, draws
  // its arrow, and calls Visual later.
  return Step(
      [n](Entry& e) {
        e.unit.int一時変化 = n;
        e.unit.Setビジュアル();
      },
      setting(n));
}
Step SetStateOnly(int n) {
  return Step([n](Entry& e) { e.unit.int一時変化 = n; }, setting(n));
}
Step Visual() {
  return leaves([](Entry& e) { e.unit.Setビジュアル(); });
}
Step SetStage(int n) {
  return leaves([n](Entry& e) {
    e.tile.int段階 = n;
    e.tile.Setビジュアル();
  });
}
Step Icon(const char* word, NodeOf at) {
  return leaves([word, at](Entry& e) {
    if (Outside* out = e.outside()) out->icon(word, at(e));
  });
}
Step Effect(NodeOf from, NodeOf to) {
  return leaves([from, to](Entry& e) {
    if (Outside* out = e.outside()) out->effectArrow(from(e), to(e));
  });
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
  return Step([name](Entry& e) { place(e, name); }, placing());
}
Step PlaceByStage(std::initializer_list<std::pair<int, const char*>> byStage,
                  const char* otherwise) {
  std::vector<std::pair<int, const char*>> table(byStage);
  return Step(
      [table, otherwise](Entry& e) {
        // The stage is read as the step runs. In G2, stage 6 gives 人類2, while 3 and 5 match no
        // entry and keep the fallback 人類1.
        const char* name = otherwise;
        for (const auto& [stage, n] : table)
          if (e.tile.int段階 == stage) name = n;
        place(e, name);
      },
      placing());
}
Step Mission(const char* word) {
  return leaves([word](Entry& e) {
    const MissionRow* row = findMission(word);
    // Each mission is announced once per saved game.
    if (!row || e.manager.*(row->counter) != 0) return;
    e.manager.CheckMission(word);
  });
}
Step Message(const char* word) {
  return leaves(
      [word](Entry& e) {
        if (Outside* out = e.outside()) out->message(word, e.self());
      },
      Said{{}, {word}});
}
Step MessageNewlyControlled(const char* word) {
  return leaves(
      [word](Entry& e) {
        if (Outside* out = e.outside()) out->message(word, e.manager.slotUnit選択);
      },
      Said{{}, {word}});
}
Step MessageAboutBased(const char* word) {
  return leaves(
      [word](Entry& e) {
        if (Outside* out = e.outside()) out->message(word, e.O);
      },
      Said{{}, {word}});
}
Step Sound(const char* name) {
  return leaves(
      [name](Entry& e) {
        if (Outside* out = e.outside()) out->sound(name);
      },
      Said{{name}, {}});
}
Step SoundName() {
  // Reports no sound in its Said, since the name is the unit's kind and is known only at run time.
  return leaves([](Entry& e) {
    if (Outside* out = e.outside()) out->sound(e.unit.kind());
  });
}
Step Flee() {
  return leaves([](Entry& e) { e.unit.Check逃避先(); });
}
Step Attack() {
  // Only raises a flag; PhysicsStep fires the animation trigger and clears it. With bool獲得 also
  // set, as in GroupHunt, the attack goes first and the pickup waits for a later physics step.
  return leaves([](Entry& e) { e.unit.bool攻撃 = true; });
}
Step Acquire() {
  return leaves([](Entry& e) { e.unit.bool獲得 = true; });
}
Step BasedDies() {
  return leaves([](Entry& e) {
    // The bool死亡 test keeps a unit already marked dead from going through its death handling
    // again.
    if (Unit* o = e.O.get(); o && !o->bool死亡) o->This死亡処理();
  });
}
Step AppearAtHand() {
  return leaves([](Entry& e) {
    if (Outside* out = e.outside()) out->appearanceSign(e.unit.ThisTransform右手);
  });
}
Step Vanish() {
  // The inner steps are created only when this one runs, so their reach and words must be repeated
  // by hand in the arguments below. Change both together.
  return Step(
      [](Entry& e) {
        AppearAtHand()(e);
        SetState(0)(e);
        Message("消失")(e);
        Sound("消失")(e);
      },
      setting(0), Said{{"消失"}, {"消失"}});
}
Step If(Cond when, Steps then) {
  // Whether `when` holds is known only as the row runs (it may read what the steps before it
  // did): its steps count as happening.
  const Reach reach = ReachOf(then);
  Said said;
  // Must be gathered before the lambda below moves `then` away. A nested If is covered too,
  // because it is a step with its own reach and words.
  for (const Step& step : then) said.add(step.said());
  return Step(
      [when = std::move(when), then = std::move(then)](Entry& e) {
        if (!when(e)) return;
        for (const Step& step : then) step(e);
      },
      reach, std::move(said));
}

}  // namespace tavuli::rules
