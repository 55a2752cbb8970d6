// Keeps an object turned towards the camera, in games that are drawn (the renderer reads the turn).
#pragma once

#include "engine/binder.h"
#include "engine/scene.h"

namespace tavuli {

class GameOutside;

class BillBoard : public ComponentOf<BillBoard>, public Bindable {
 public:
  BillBoard() { hooks_ = kHookDrawnFrameStep; }

  // The game's outside, which the scene hands over as the object "Manager" that carries it.
  Ref<GameOutside> Outside;

  void DrawnFrameStep() override;

  void bind(Binder& b) override;
};

}  // namespace tavuli
