// Keeps an object turned towards the camera, in games that are drawn (the renderer reads the turn).
#pragma once

#include "engine/binder.h"
#include "engine/scene.h"

namespace tavuli {

class Manager;

class BillBoard : public ComponentOf<BillBoard>, public Bindable {
 public:
  BillBoard() { hooks_ = kHookDrawnFrameStep; }

  Ref<tavuli::Manager> Manager;

  void DrawnFrameStep() override;

  void bind(Binder& b) override;
};

}  // namespace tavuli
