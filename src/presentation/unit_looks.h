// Looks of a unit beyond its material: parts named "Grade1".."Grade3" anywhere under its body
// show only at that grade, so grades differ by shape as well as colour; and a unit standing idle
// with empty hands turns to face the camera now and then, at a phase of its own. Its carried
// sign stands beside its body, clear of the body and of the signs over the tile.
#pragma once

#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/binder.h"
#include "platform/scene.h"

namespace tavuli {

class Unit;

class UnitLooks : public ComponentOf<UnitLooks>, public Bindable {
 public:
  UnitLooks() { hooks_ = kHookDrawnFrameStep; }

  static constexpr float kTurnEvery = 9.0f;  // seconds from one look at the camera to the next
  static constexpr float kTurnHold = 3.0f;   // seconds it keeps looking
  static constexpr float kTurnRate = 5.0f;   // how fast it turns, per second

  static constexpr float kSignLevel = 0.75f;  // of the body's height
  static constexpr float kSignGap = 0.5f;     // from the body's side to the sign's centre

  ObjectRef Camera;

  void DrawnFrameStep() override;

  // How far (0..1) an idle unit has turned to the camera at `time`, for a unit with this id.
  static float turnWanted(double time, ObjectId id);
  float turned() const { return turned_; }

  void bind(Binder& b) override;

 private:
  void dress(GameObject& body, int grade);
  void placeCarriedSign(const Unit& unit, const GameObject& body);

  int grade_ = -1;  // the grade last dressed for
  float turned_ = 0.0f;
  glm::quat rest_{1.0f, 0.0f, 0.0f, 0.0f};  // the body's own turn, which a look adds to
  std::vector<std::pair<int, ObjectRef>> gradeParts_;
  bool partsFound_ = false;
};

}  // namespace tavuli
