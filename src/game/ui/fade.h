// Scales a sign in or out when it is shown (by the copy's name) and glides it towards a target.
#pragma once

#include "engine/binder.h"
#include "engine/scene.h"

namespace tavuli {

class Manager;

class Fade : public ComponentOf<Fade>, public Bindable {
 public:
  Fade() { hooks_ = kHookFrameStep; }

  // Fraction of the remaining distance to the target covered per second of frame time.
  static constexpr double kGlideRate = 2.5;

  ObjectRef ThisTransform;
  ObjectRef slotTransform対象;  // may be empty: the sign stays where it was put
  Ref<tavuli::Manager> Manager;

  void OnShown() override;
  void FrameStep() override;

  void bind(Binder& b) override;
  void remapRefs(const CloneMap& m) override;
};

}  // namespace tavuli
