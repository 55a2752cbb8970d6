// Components the renderer reads: mesh renderers, 3D text labels and 3D sprite displays.
#pragma once

#include <string>

#include "engine/assets.h"
#include "engine/scene.h"

namespace tavuli {

class MeshRenderer : public ComponentOf<MeshRenderer> {
 public:
  MeshPtr mesh;
  MaterialPtr material;
  bool enabled = true;
};

// A text label in the world (tile names, the tile info sign), facing the camera.
class TextLabel : public ComponentOf<TextLabel> {
 public:
  std::string text;  // may hold rich-text colour tags
  Color color{0.2f, 0.15f, 0.1f, 1};
  float size = 1.0f;       // world height of a line
  bool overScene = false;  // drawn over everything in the world: a sign nothing may hide
};

// A sprite shown in the world (icons inside signs).
class SpriteDisplay : public ComponentOf<SpriteDisplay> {
 public:
  SpritePtr sprite;
  Color color{1, 1, 1, 1};
  float size = 1.0f;
  bool overScene = false;  // drawn over everything in the world: a sign nothing may hide
};

// The camera: the renderer looks through the first active one.
class Camera : public ComponentOf<Camera> {
 public:
  float fovDegrees = 40.0f;
  float nearPlane = 0.3f, farPlane = 400.0f;
  // How far the camera has backed off along its view from where the scene frames the world
  // (to fit a narrow window, or zoomed out). The distance haze is measured from that place, so
  // the world seen from further away keeps the air it has up close.
  float backedOff = 0.0f;
  // Where the point the camera looks at stands in the picture, from its middle, in halves of the
  // window's width and height (right and up): the picture slides so, the view keeps its angle.
  glm::vec2 shift{0.0f};
};

}  // namespace tavuli
