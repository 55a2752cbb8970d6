// The camera rig: each frame it eases its node towards the node it follows (the controlled unit).
// It also frames the picture: the scene places the camera for a landscape window at the nearest
// zoom; a narrower window, or the player zooming out, moves the camera back along its own line of
// sight, so the point it looks at - where the followed unit stands - stays at the same place in
// the picture and the view keeps its angle. Whatever stands between the camera and the followed
// unit fades while it does (SightFade).
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/binder.h"
#include "engine/scene.h"
#include "game/looks/sight_fade.h"

namespace tavuli {

class Manager;

class CameraSystem : public ComponentOf<CameraSystem>, public Bindable {
 public:
  CameraSystem() { hooks_ = kHookLateFrameStep; }

  // Fraction of the remaining distance covered per second of frame time.
  static constexpr double kFollowRate = 0.6;

  // At this width over height and wider the picture is framed as the scene places the camera.
  // A narrower window sees as far to the sides as this one: the camera backs off until it does.
  static constexpr float kFramedAspect = 1.5f;
  // The zoom: the camera's distance, times the one that frames the window's shape.
  static constexpr float kZoomNearest = 1.0f;
  static constexpr float kZoomFarthest = 2.2f;
  // How fast the picture follows a change of zoom, per second (a wheel's notch glides).
  static constexpr double kZoomRate = 12.0;
  // The player's zoom in the preference store, in thousandths; a setting, not the saved world.
  static constexpr const char* kKeyZoom = "設定ズーム";
  // How fast the picture slides to a new place of the followed unit in it, per second.
  static constexpr double kShiftRate = 10.0;

  ObjectRef ThisTransform;      // the rig's own node
  ObjectRef Transform追跡対象;  // the node followed
  Ref<::tavuli::Manager> Manager;
  ObjectRef TransformCamera;  // the camera itself; labels face it

  // How far the camera stands back for a window of `aspect` (width over height), times the
  // scene's distance: 1 from kFramedAspect on, growing as the window narrows.
  static float shapeDistance(float aspect);

  // The window's width over its height, told by the front end before each picture; the camera
  // moves at once. An engine nobody draws never hears it and keeps the scene's framing.
  void fitView(float aspect);
  // The player zooms: the camera's distance times `factor`, kept between the limits and
  // remembered in the preference store.
  void Zoom(float factor);
  // Where in the picture the followed unit should stand, from its middle, in halves of the
  // window's width and height (right and up): the interface asks for a part its boxes leave free.
  // The picture glides there.
  void frameAt(glm::vec2 shift);
  glm::vec2 shownShift() const { return shift_; }
  float zoom() const { return zoom_; }        // as the player set it
  float shownZoom() const { return shown_; }  // as the picture shows it now, gliding after it

  // What fades while it stands between the camera and the followed unit (drawn engines only).
  const SightFade& sight() const { return sight_; }

  void Start() override;
  void LateFrameStep() override;

  void bind(Binder& b) override;
  void remapRefs(const CloneMap& m) override;

 private:
  void place();
  float aspect_ = kFramedAspect;
  float zoom_ = kZoomNearest, shown_ = kZoomNearest;
  int storedZoom_ = 0;  // the thousandths last read or written
  bool based_ = false;  // whether base_ holds the camera's place as the scene set it
  glm::vec3 base_{0.0f};
  SightFade sight_;
  glm::vec2 shift_{0.0f}, shiftTarget_{0.0f};
};

}  // namespace tavuli
