#include "game/looks/camera_system.h"

#include <algorithm>

#include "engine/engine.h"
#include "world/gamestate/manager.h"

namespace tavuli {

void CameraSystem::LateFrameStep() {
  if (!ThisTransform || !Transform追跡対象) return;  // no target before play starts
  const glm::vec3 p = ThisTransform->position();
  const glm::vec3 q = Transform追跡対象->position();
  const float t = float(std::min(1.0, engine().clock.frameTime() * kFollowRate));
  ThisTransform->setPosition(p + (q - p) * t);
}

void CameraSystem::bind(Binder& b) {
  b.field("ThisTransform", ThisTransform);
  b.field("Transform追跡対象", Transform追跡対象, true);
  b.field("Manager", Manager);
  b.field("TransformCamera", TransformCamera);
}

void CameraSystem::remapRefs(const CloneMap& m) {
  ThisTransform = ThisTransform.remapped(m);
  TransformCamera = TransformCamera.remapped(m);
}

}  // namespace tavuli
