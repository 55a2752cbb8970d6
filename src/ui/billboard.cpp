/*
 * Turns the object to face the camera with Y as up, and leaves it alone while the manager, camera
 * system or camera transform is missing.
 */
#include "ui/billboard.h"

#include "gamestate/manager.h"
#include "presentation/camera_system.h"

namespace tavuli {

void BillBoard::DrawnFrameStep() {
  if (!Manager || !Manager->CameraSystem) return;
  ObjectRef camera = Manager->CameraSystem->TransformCamera;
  if (!camera) return;
  gameObject().LookAt(camera->position(), {0.0f, 1.0f, 0.0f});
}

void BillBoard::bind(Binder& b) {
  b.field("Manager", Manager);
}

}  // namespace tavuli
