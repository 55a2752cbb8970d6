#include "game/looks/camera_system.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "engine/render.h"
#include "world/gamestate/manager.h"

namespace tavuli {

namespace {

// Narrower than this a window is a sliver: framing it whole would take the camera out of sight
// of the ground, so it is framed as one of this shape.
constexpr float kNarrowestAspect = 0.3f;
constexpr float kPerMille = 1000.0f;

int perMille(float zoom) {
  return int(std::lround(zoom * kPerMille));
}

}  // namespace

float CameraSystem::shapeDistance(float aspect) {
  if (!(aspect >= kNarrowestAspect)) aspect = kNarrowestAspect;  // also a NaN
  // The view's width at the point looked at grows with the distance: backing off by the ratio
  // of the aspects keeps it as wide as at kFramedAspect. Both sides agree at the threshold, so
  // the picture never jumps as a window is dragged narrower.
  return std::max(1.0f, kFramedAspect / aspect);
}

void CameraSystem::Start() {
  const int stored = engine().prefs().GetInt(kKeyZoom, perMille(kZoomNearest));
  zoom_ = std::clamp(float(stored) / kPerMille, kZoomNearest, kZoomFarthest);
  shown_ = zoom_;
  storedZoom_ = stored;
  place();
}

void CameraSystem::fitView(float aspect) {
  if (!(aspect > 0.0f) || aspect == aspect_) return;
  aspect_ = aspect;
  place();
}

void CameraSystem::frameAt(glm::vec2 shift) {
  if (std::isfinite(shift.x) && std::isfinite(shift.y))
    shiftTarget_ = glm::clamp(shift, glm::vec2(-1.0f), glm::vec2(1.0f));
}

void CameraSystem::Zoom(float factor) {
  if (!(factor > 0.0f) || !std::isfinite(factor)) return;
  zoom_ = std::clamp(zoom_ * factor, kZoomNearest, kZoomFarthest);
  // Writes are coalesced by the store; a pinch changing it every frame asks for one at most.
  const int now = perMille(zoom_);
  if (now != storedZoom_) {
    engine().prefs().SetInt(kKeyZoom, now);
    storedZoom_ = now;
  }
}

void CameraSystem::place() {
  GameObject* camera = TransformCamera.get();
  if (!camera) return;
  Node& n = camera->node();
  if (!based_) {
    base_ = n.localPosition;
    based_ = true;
  }
  Camera* lens = camera->get<Camera>();
  const float k = shapeDistance(aspect_) * shown_;
  if (k == 1.0f) {
    n.localPosition = base_;  // the scene's framing, exactly
    if (lens) lens->backedOff = 0.0f;
    return;
  }
  // Back along the line of sight from the point it meets the rig's ground, where the followed
  // unit stands; a camera that does not look down backs off by its distance from the rig.
  const glm::vec3 sight = n.localRotation * glm::vec3(0.0f, 0.0f, 1.0f);
  const float reach = sight.y < -1e-3f ? base_.y / -sight.y : glm::length(base_);
  const float back = (k - 1.0f) * reach;
  n.localPosition = base_ - sight * back;
  if (lens) lens->backedOff = back;
}

void CameraSystem::LateFrameStep() {
  if (shown_ != zoom_) {
    const double t = 1.0 - std::exp(-kZoomRate * engine().clock.frameTime());
    shown_ += float(t) * (zoom_ - shown_);
    if (std::abs(shown_ - zoom_) < 1e-4f) shown_ = zoom_;
    place();
  }
  if (shift_ != shiftTarget_) {
    const double t = 1.0 - std::exp(-kShiftRate * engine().clock.frameTime());
    shift_ += float(t) * (shiftTarget_ - shift_);
    if (glm::length(shift_ - shiftTarget_) < 1e-4f) shift_ = shiftTarget_;
    if (GameObject* camera = TransformCamera.get())
      if (Camera* lens = camera->get<Camera>()) lens->shift = shift_;
  }
  if (!ThisTransform || !Transform追跡対象) return;  // no target before play starts
  const glm::vec3 p = ThisTransform->position();
  const glm::vec3 q = Transform追跡対象->position();
  const float t = float(std::min(1.0, engine().clock.frameTime() * kFollowRate));
  ThisTransform->setPosition(p + (q - p) * t);
  if (engine().drawn && Manager && TransformCamera)
    sight_.step(*Manager, TransformCamera->position(), q, float(engine().clock.frameTime()));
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
