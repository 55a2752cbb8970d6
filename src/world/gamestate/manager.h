// The one game-state object: starts the game, owns the world registries, the flags and the 21
// mission counters, loads the data tables, and is the hub through which every component reaches
// the others.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/binder.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "world/gamestate/missions.h"

namespace tavuli {

class Hex;
class Unit;
class Map;
class Outside;
struct SavedWorld;

class Manager : public ComponentOf<Manager>, public Bindable {
 public:
  bool boolゲーム開始 = false;  // false while the world is built: sounds and signs are dropped
  bool boolHexOut = false;      // the controlled unit left a tile since the last switch
  bool bool神聖な力 = false;    // the sacred place is revealed
  bool bool神聖なマンモス = false;

  int intMission草３ = 0;
  int intMission林３ = 0;
  int intMission焚き火 = 0;
  int intMissionこん棒 = 0;
  int intMission草食動物３ = 0;
  int intMission人類 = 0;
  int intMission乾燥耐性 = 0;
  int intMissionオアシス = 0;
  int intMission小さいマンモス = 0;
  int intMission草の家 = 0;
  int intMission斧 = 0;
  int intMission寒冷地 = 0;
  int intMission大きいマンモス = 0;
  int intMission寒冷耐性 = 0;
  int intMissionマンモスハウス = 0;
  int intMission槍 = 0;
  int intMission極寒耐性 = 0;
  int intMission神聖なマンモス = 0;
  int intMission岬 = 0;
  int intMission肉食動物 = 0;
  int intMission草食動物極寒耐性 = 0;

  ObjectRef OriginalWorld;
  Ref<Hex> slotHex発祥;
  Ref<Hex> slotHex神聖な場所;
  std::vector<Ref<Hex>> SlotHexList海峡;
  std::vector<Ref<Hex>> SlotHexList氷河;
  Ref<Unit> slotUnit選択;
  std::vector<Ref<Unit>> slotUnitList人類;
  std::vector<Ref<Unit>> slotUnitList草食動物;
  std::vector<Ref<Unit>> slotUnitList肉食動物;
  std::vector<Ref<Unit>> slotUnitListマンモス;
  std::vector<Ref<Unit>> slotUnitList天候;
  std::vector<Ref<Hex>> slotHexList草原;
  std::vector<Ref<Hex>> slotHexList樹木;
  std::vector<Ref<Hex>> slotHexList寒冷地;
  std::vector<Ref<Hex>> SlotHexList;
  // The on-screen joystick's object (optional: its axes come from the engine's input either way).
  ObjectRef Joystick;
  Ref<tavuli::Map> Map;

  // The world's call table to the outside (src/world/gamestate/outside.h), found on this object;
  // nullptr when the world was built without one, and then every outside effect is dropped.
  Outside* outside() const;

  // Starts the game: counters, text table, goal, map and restore, first unit, started flag.
  // Runs once; the engine's Start() calls it unless the front end already did.
  void BeginGame();
  // How many tiles have a based unit matching the query name (defined for "人類槍").
  int CountHex(const std::string& CASE) const;
  // Loads "map" into Map.DataMapArray, or "text" and hands it to the outside.
  void csvSet(const std::string& CASE);

  // Bases the unit on the tile it stands on (src/world/units/switching.cpp).
  void Set拠点(Ref<Unit> UNIT);
  // Hands control from UNIT前 to UNIT後, bases the unit given up and saves
  // (src/world/units/switching.cpp).
  void Unit切替(Ref<Unit> UNIT前, Ref<Unit> UNIT後);

  // Told of the id of every rule row applied, before its effects run (tools and tests watch the
  // rules through it).
  std::function<void(const char* id)> onRuleApplied;

  // Saves the game through Save, or, while a SaveAfter is held, once the last one is let go.
  void SaveGame();
  // Held while a contact rule runs: a rule that places a unit (a switch, which saves) goes on to
  // earn its mission, and the save must hold what the whole rule did.
  class SaveAfter {
   public:
    explicit SaveAfter(Manager& m) : m_(m) { ++m_.saveHolds_; }
    ~SaveAfter();
    SaveAfter(const SaveAfter&) = delete;
    SaveAfter& operator=(const SaveAfter&) = delete;

   private:
    Manager& m_;
  };

  // The joystick axes that steer the controlled unit.
  tavuli::Joystick joystickAxes() const;

  // The unit kinds and their registries, in the order the saved game lists the units.
  struct KindRegistry {
    const char* kind;
    std::vector<Ref<Unit>> Manager::*units;
  };
  static const std::array<KindRegistry, 5> kRegistries;
  // The registry of a unit kind, or nullptr for a word that names no kind.
  std::vector<Ref<Unit>>* registryOf(const std::string& kind);
  const std::vector<Ref<Unit>>* registryOf(const std::string& kind) const;

  // Marks the mission NAME done (if it is one) and has it announced; with no mission word the
  // outside shows the goal and how much remains.
  void CheckMission(const std::string& NAME = "");

  // The mission counters by their place in the mission table (src/world/gamestate/missions.h).
  int& mission(size_t k);
  int mission(size_t k) const;

  void Start() override;
  void bind(Binder& b) override;

 private:
  // The mission counters from the saved "STRING実績", one digit each.
  void restoreMissions(const SavedWorld& saved);
  bool begun_ = false;
  int saveHolds_ = 0;
  bool saveDue_ = false;
};

}  // namespace tavuli
