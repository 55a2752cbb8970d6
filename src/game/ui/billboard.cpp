/*
 * Turns its object to face the camera with y as up; while the outside, its camera system or the
 * camera is missing, the turn stays unchanged.
 */
#include "game/ui/billboard.h"

#include "game/looks/camera_system.h"
#include "game/ui/game_outside.h"
#include "world/gamestate/manager.h"

namespace tavuli {

void BillBoard::DrawnFrameStep() {
  const GameOutside* outside = Outside.get();
  if (!outside || !outside->CameraSystem) return;
  ObjectRef camera = outside->CameraSystem->TransformCamera;
  if (!camera) return;
  gameObject().LookAt(camera->position(), {0.0f, 1.0f, 0.0f});
}

void BillBoard::bind(Binder& b) {
  b.field("Manager", Outside);
}

}  // namespace tavuli
