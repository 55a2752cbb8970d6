// The contact rules as tables: each row is an id, a condition and a list of effects in order.
// Conditions and effects are small named steps built from the vocabulary below, so that a rule set
// reads row by row: where the unit stands, what it holds, what happens. The first row whose
// condition holds applies; at most one row applies per tile entry.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene.h"

namespace tavuli {

class Hex;
class Manager;
class Map;
class Outside;
class Unit;

namespace rules {

// One tile entry of the controlled unit: who entered where. The entering unit stays the subject of
// every step of its row, even after a placed unit has taken control in the middle of it.
struct Entry {
  Entry(Unit& unit, Hex& tile, Manager& manager);

  Unit& unit;  // the entering unit
  Hex& tile;   // T, the entered tile
  Manager& manager;
  Ref<Unit> O;  // T's based unit as the entry found it (it may flee or die during the row)

  Ref<Unit> self() const;
  Ref<Hex> T() const;
  Unit* based() const;       // T's based unit now
  Outside* outside() const;  // nullptr: the effects on the outside are dropped
  Map* map() const;
};

// A condition on an entry. Combine with &&, || and !.
struct Cond {
  std::function<bool(const Entry&)> test;
  bool operator()(const Entry& e) const { return !test || test(e); }
};
Cond operator&&(Cond a, Cond b);
Cond operator||(Cond a, Cond b);
Cond operator!(Cond a);

// What an effect may do to the entering unit's carried state (int一時変化) and to who is in
// control, told without running it: a tapped route reads it to go round tiles that would take
// what the unit carries (WouldKeep in rules_sets.h).
struct Reach {
  bool setsState = false;  // it sets the state to `state`
  int state = 0;
  bool unknown = false;  // it may change the state in a way not told here
  bool places = false;   // it places a unit, which takes control
  // What either of two effects may do.
  Reach operator|(const Reach& o) const;
};

// The sound and message names an effect may ask the outside for, told without running it, so
// that start-up can check every name the rows use against the game's tables.
struct Said {
  std::vector<std::string> sounds;
  std::vector<std::string> messages;
  void add(const Said& o);
};

// One effect of a row. The vocabulary below tells each one's reach; a bare function has an
// unknown reach, so that a dry run takes it to change the state.
class Step {
 public:
  template <class F>
  requires(std::is_invocable_v<const F&, Entry&> && !std::is_same_v<std::decay_t<F>, Step>)
      Step(F run)
      : run_(std::move(run)), reach_{false, 0, true, false} {}
  Step(std::function<void(Entry&)> run, Reach reach, Said said = {})
      : run_(std::move(run)), reach_(reach), said_(std::move(said)) {}

  void operator()(Entry& e) const { run_(e); }
  const Reach& reach() const { return reach_; }
  const Said& said() const { return said_; }

 private:
  std::function<void(Entry&)> run_;
  Reach reach_;
  Said said_;
};
using Steps = std::vector<Step>;

struct Rule {
  const char* id;  // "H4", "W1d", ...
  Cond when;
  Steps then;
};
using RuleSet = std::vector<Rule>;

// The first row whose condition holds, or nullptr: read only, nothing of the row runs.
const Rule* FirstApplying(const RuleSet& rules, const Entry& e);
// Applies the first row whose condition holds; returns its id, or nullptr when none applies.
const char* ApplyFirst(const RuleSet& rules, Entry& e);

// What `steps` may do, all together.
Reach ReachOf(const Steps& steps);
// The sound and message names the rows of `rules` use (SoundName's kind words not among them).
Said SaidBy(const RuleSet& rules);

// ---------------------------------------------------------------- conditions

Cond At(const char* code, int stage);  // (c, s)
Cond Code(const char* code);           // code c, any stage
Cond CodeAtStages(const char* code, std::initializer_list<int> stages);
Cond CodeNotAtStage(const char* code, int stage);  // code c at any stage but s
Cond Free();                                       // O empty
Cond Occupied();                                   // T has a based unit
Cond State(int n);                                 // the unit's int一時変化
Cond StateIn(std::initializer_list<int> states);
Cond Grade(int n);  // the unit's int外見
Cond NoUnits(std::vector<Ref<Unit>> Manager::*registry);
Cond UnitsAtLeast(std::vector<Ref<Unit>> Manager::*registry, size_t n);
Cond TilesAtLeast(std::vector<Ref<Hex>> Manager::*list, size_t n);
Cond FlagIs(bool Manager::*flag, bool value);
Cond CountHexAtLeast(const char* query, int n);  // Manager.CountHex(query) >= n
Cond NeighbourQuery(const char* query);          // Hex.Check周囲(query) on T returns a tile
Cond BasedKind(const char* kind);                // O is of that kind
Cond BasedGrade(int n);
Cond BasedState(int n);

// ---------------------------------------------------------------- node selectors for signs

using NodeOf = ObjectRef (*)(const Entry&);
ObjectRef TileNode(const Entry& e);       // T's node
ObjectRef SelfNode(const Entry& e);       // the entering unit's node ("self", or "cloud")
ObjectRef ItemNode(const Entry& e);       // its carried object, as it is when the step runs
ObjectRef SeedSignNode(const Entry& e);   // its carried-item sign, as it is when the step runs
ObjectRef BasedNode(const Entry& e);      // O's node
ObjectRef BasedItemNode(const Entry& e);  // O's carried object

// ---------------------------------------------------------------- effects

Step SetState(int n);      // state := n (then Setビジュアル)
Step SetStateOnly(int n);  // int一時変化 := n, look rebuilt later by Visual()
Step Visual();             // the unit's own Setビジュアル
Step SetStage(int n);      // stage := n (then Hex.Setビジュアル)
Step Icon(const char* word, NodeOf at = TileNode);  // icon "破壊" / "ヒット"
Step Effect(NodeOf from, NodeOf to);                // effect A -> B
Step Place(const char* name);                       // place X: the new unit takes control
Step PlaceByStage(std::initializer_list<std::pair<int, const char*>> byStage,
                  const char* otherwise);
Step Mission(const char* word);                 // only while its counter is 0
Step Message(const char* word);                 // about the entering unit
Step MessageNewlyControlled(const char* word);  // about the unit controlled after the switch
Step MessageAboutBased(const char* word);       // about O
Step Sound(const char* name);
Step SoundName();     // the entering unit's kind word
Step Flee();          // O flees from the entering unit
Step Attack();        // the entering unit's bool攻撃
Step Acquire();       // the entering unit's bool獲得
Step BasedDies();     // O's This死亡処理
Step AppearAtHand();  // the appearance sign at the right hand
Step Vanish();        // the carried item is lost, with "消失"
Step If(Cond when, Steps then);

}  // namespace rules
}  // namespace tavuli
