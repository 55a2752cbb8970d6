// What stands between the camera and the unit it follows fades while it does: each frame a few
// rays run from the camera to the unit's feet, middle and head, and a prop whose part's box one
// of them passes through eases to kFaded; once the rays run clear it eases back and takes its
// own materials again. Only the drawing changes: the props, their materials and the save stay.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets.h"
#include "engine/scene.h"

namespace tavuli {

class Manager;

class SightFade {
 public:
  static constexpr float kFaded = 0.3f;     // of its own opacity, while it stands in the way
  static constexpr float kFadeRate = 6.0f;  // of the remaining way, per second
  // Heights above the unit's feet the rays run to: a unit shows once its body does.
  static constexpr float kRayHeights[3] = {0.2f, 0.7f, 1.3f};

  // Fades and restores the props of `manager`'s tiles for a camera at `eye` looking at the unit
  // standing at `target`, after a frame of `dt` seconds.
  void step(const Manager& manager, glm::vec3 eye, glm::vec3 target, float dt);
  // How opaque the prop is drawn, of its own opacity: 1 when nothing fades it.
  float shownOf(ObjectId prop) const;
  // Whether some ray from `eye` to `target` passes through a part of `prop`.
  static bool inTheWay(const GameObject& prop, glm::vec3 eye, glm::vec3 target);

 private:
  struct Faded {
    ObjectRef prop;
    float shown = 1.0f;
    bool wanted = false;
    // Each part's own material, and the copy drawn in its place.
    struct Part {
      ObjectRef part;
      MaterialPtr own;
      std::shared_ptr<Material> drawn;
    };
    std::vector<Part> parts;
  };
  void dress(Faded& f);
  void undress(Faded& f);
  std::vector<Faded> faded_;
};

}  // namespace tavuli
