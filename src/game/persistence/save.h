// The save writer: puts the mission counters, every tile's stage and one record per unit into
// the preference store under seven keys. Runs at every switch of control, and only then.
#pragma once

#include <string>
#include <vector>

#include "engine/binder.h"
#include "engine/scene.h"

namespace tavuli {

class Manager;
class PrefStore;

namespace save_keys {
inline constexpr const char* kMissions = "STRING実績";
inline constexpr const char* kStages = "SAVEHEXLISTint段階";
inline constexpr const char* kSelected = "intUnit選択Num";
inline constexpr const char* kUnitNames = "SAVEUNITNAMELIST";
inline constexpr const char* kUnitX = "SAVEUNITXLIST";
inline constexpr const char* kUnitZ = "SAVEUNITZLIST";
inline constexpr const char* kUnitChanges = "SAVEUNIT変化LIST";
// Every key of the saved world: a new game removes exactly these.
inline constexpr const char* kAll[] = {kMissions, kStages, kSelected,   kUnitNames,
                                       kUnitX,    kUnitZ,  kUnitChanges};
}  // namespace save_keys

class Save : public ComponentOf<Save>, public Bindable {
 public:
  // Working storage: filled by save(), and by the restore when the map is built.
  std::vector<int> SAVEHEXLISTint段階;
  std::vector<std::string> SAVEUNITNAMELIST;
  std::vector<int> SAVEUNITXLIST;
  std::vector<int> SAVEUNITZLIST;
  std::vector<std::string> SAVEUNIT変化LIST;
  Ref<tavuli::Manager> Manager;

  void save();
  // The same world into another store (a world file's), leaving the game's save alone.
  void saveInto(PrefStore& store);

  // A controlled unit's coordinate as stored: round half to even in single precision.
  static int roundCoordinate(float p);

  void bind(Binder& b) override;
};

}  // namespace tavuli
