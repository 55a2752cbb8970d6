// The camera rig: each frame it eases its node towards the node it follows (the controlled unit).
#pragma once

#include "engine/binder.h"
#include "engine/scene.h"

namespace tavuli {

class Manager;

class CameraSystem : public ComponentOf<CameraSystem>, public Bindable {
 public:
  CameraSystem() { hooks_ = kHookLateFrameStep; }

  // Fraction of the remaining distance covered per second of frame time.
  static constexpr double kFollowRate = 0.6;

  ObjectRef ThisTransform;      // the rig's own node
  ObjectRef Transform追跡対象;  // the node followed
  Ref<::tavuli::Manager> Manager;
  ObjectRef TransformCamera;  // the camera itself; labels face it

  void LateFrameStep() override;

  void bind(Binder& b) override;
  void remapRefs(const CloneMap& m) override;
};

}  // namespace tavuli
