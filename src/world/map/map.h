// The map builder: creates the 400 tiles from the map table, restores saved stages and units,
// makes tile props, couples straits and glaciers to the cold land. It also holds every template
// and material from which tiles, props and units are copied.
#pragma once

#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/binder.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "world/map/routes.h"

namespace tavuli {

class Hex;
class Unit;
class Manager;
struct SavedUnit;
struct SavedWorld;

// The map table: [column][row] terrain codes.
using MapTable = std::vector<std::vector<std::string>>;

class Map : public ComponentOf<Map>, public Bindable {
 public:
  ObjectRef FolderMAP;
  ObjectRef SignEnterHex;
  Ref<TextLabel> TextSignEnterHex;
  Ref<Hex> HexTile;
  Ref<TextLabel> TextHEXTile;
  MaterialPtr MaterialGreen;
  MaterialPtr Material密林;
  MaterialPtr HexGreenPlain;
  MaterialPtr MaterialBrown;
  MaterialPtr MaterialBlue;
  MaterialPtr MaterialYellow;
  MaterialPtr MaterialWhite;
  MaterialPtr MaterialCold;
  MaterialPtr Material氷河;
  MaterialPtr MaterialSpecial;
  std::vector<MaterialPtr> Material人類;
  std::vector<MaterialPtr> Material草食動物;
  std::vector<MaterialPtr> Materialマンモス;
  ObjectRef Obj_焚き火;
  ObjectRef Obj_屋根;
  ObjectRef Obj_屋根マンモス;
  ObjectRef Obj_樹木;
  ObjectRef Obj_草;
  ObjectRef Obj_穀物;
  ObjectRef Obj_密林;
  ObjectRef Obj_神聖な場所;
  ObjectRef Obj_高地;
  ObjectRef Obj_高地温暖;
  ObjectRef Obj_雨;
  ObjectRef Obj_砂漠;
  ObjectRef Obj_極寒;
  ObjectRef Obj_熱波;
  ObjectRef Obj_オアシス;
  ObjectRef Obj天候乾燥;
  ObjectRef Obj天候熱波;
  ObjectRef Obj天候寒波;
  ObjectRef Obj_オーラ;
  ObjectRef Obj_木材;
  ObjectRef Obj_肉;
  ObjectRef Obj_マンモス肉;
  ObjectRef Obj_収穫;
  ObjectRef Objこん棒;
  ObjectRef Obj斧;
  ObjectRef Obj槍;
  Ref<Unit> Unit人類;
  Ref<Unit> Unit草食動物;
  Ref<Unit> Unit肉食動物;
  Ref<Unit> Unitマンモス;
  Ref<Unit> Unit天候;
  MapTable DataMapArray;
  Ref<tavuli::Manager> Manager;
  // Centres and neighbours of the built tiles, for walking a unit to a tile.
  TileRoutes routes;

  // Builds the 400 tiles, restores a saved game, and settles the straits.
  void Map配置(const SavedWorld& saved);
  // Copies the prop template named CASE onto HEX and returns the copy's node.
  ObjectRef Obj追加Hex(const std::string& CASE, Ref<Hex> HEX);
  // Thaws or freezes the straits and glaciers by whether any cold land exists.
  void Check海峡();
  // True while Map配置 lays the tiles: a cold tile's look then leaves the straits and glaciers to
  // the one Check海峡 at its end, instead of re-laying every glacier so far for each cold tile.
  bool building() const { return building_; }

  // Places a new unit of the placement name CASE on HEX (src/world/units/placement.cpp).
  Ref<Unit> Unit配置(const std::string& CASE, Ref<Hex> HEX);
  // Attaches a weather, wood or aura object to UNIT (src/world/units/placement.cpp).
  ObjectRef Obj追加(const std::string& CASE, Ref<Unit> UNIT);

  // The unit template of a kind word, or an empty ref for any other text.
  Ref<Unit> templateOf(const std::string& kind) const;

  void bind(Binder& b) override;

 private:
  // The saved units after the tiles stand, the controlled one at its saved position; the others
  // stand on their tiles and are returned, to be based once the straits are settled.
  std::vector<Ref<Unit>> restoreUnits(const std::vector<SavedUnit>& units, int selected);

  bool building_ = false;
};

}  // namespace tavuli
