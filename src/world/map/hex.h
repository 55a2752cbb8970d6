// One tile: its fixed terrain code and serial number, its changing stage and look, the unit based
// on it, its prop and base sign. The terrain class is the layer of the tile's object.
#pragma once

#include <string>
#include <vector>

#include "engine/binder.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace tavuli {

class Unit;
class Manager;

class Hex : public ComponentOf<Hex>, public Bindable {
 public:
  std::string stringMapNum;        // terrain code, fixed from construction on
  int intユニーク = 0;             // serial number 1..400 in creation order
  int int段階 = 0;                 // stage
  Ref<Unit> SlotUnit拠点済;        // the unit whose base this tile is
  ObjectRef SlotTransform追加OBJ;  // the prop standing on the tile
  Ref<HexCollider> ThisCollider;
  ObjectRef ThisTransform;
  Ref<MeshRenderer> ThisRenderer;
  Ref<tavuli::Manager> Manager;

  // Rebuilds material, prop, class and height from code and stage.
  void Setビジュアル();
  // The neighbouring tiles that qualify for a query or escape name, in creation order.
  std::vector<Ref<Hex>> Check周囲(const std::string& CASE) const;

  // The terrain class (the layer of the tile's object).
  const std::string& terrainClass() const;
  // The tile's node (ThisTransform, or its own object when the scene left that empty).
  GameObject& node() const;

  void bind(Binder& b) override;
  void remapRefs(const CloneMap& m) override;
};

}  // namespace tavuli
