// Keeps an object turned towards the camera.
#pragma once

#include "platform/binder.h"
#include "platform/scene.h"

namespace tavuli {

class Manager;

class BillBoard : public ComponentOf<BillBoard>, public Bindable {
 public:
  BillBoard() { hooks_ = kHookFrameStep; }

  Ref<tavuli::Manager> Manager;

  void FrameStep() override;

  void bind(Binder& b) override;
};

}  // namespace tavuli
