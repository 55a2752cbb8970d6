// Looks of a prop that come from the tile it stands on. Parts named "@CODE-STAGE" show only on
// a tile of that code and stage, so props shared by several terrains still differ by shape, and
// each variant turns by a sixth of a turn or more; parts named "Vary..." turn and stretch by the
// tile's serial number, and parts named "Some..." do too but stand on about half the tiles, so a
// field of them repeats neither one model nor one count; and a prop that appears during play
// grows in rather than popping up.
#pragma once

#include "engine/binder.h"
#include "engine/scene.h"

namespace tavuli {

class Manager;

class PropLooks : public ComponentOf<PropLooks>, public Bindable {
 public:
  static constexpr double kGrowSeconds = 0.45;
  static constexpr float kGrowFrom = 0.05f;  // of the full size

  Ref<::tavuli::Manager> Manager;

  void OnShown() override;

  void bind(Binder& b) override;

 private:
  bool dressed_ = false;
};

}  // namespace tavuli
