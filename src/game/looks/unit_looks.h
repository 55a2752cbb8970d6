// Looks of a unit beyond its material: parts named "Grade1".."Grade3" anywhere under its body
// show only at that grade, so grades differ by shape as well as colour; and a unit standing idle
// with empty hands turns to face the camera now and then, at a phase of its own. Units standing
// where another stands are drawn side by side across the view (only the drawing moves: their
// places, contacts and the save stay). A carried sign stands beside its body, clear of the body
// and of the signs over the tile.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/binder.h"
#include "engine/scene.h"

namespace tavuli {

class Unit;

class UnitLooks : public ComponentOf<UnitLooks>, public Bindable {
 public:
  UnitLooks() { hooks_ = kHookDrawnFrameStep; }

  static constexpr float kTurnEvery = 9.0f;  // seconds from one look at the camera to the next
  static constexpr float kTurnHold = 3.0f;   // seconds it keeps looking
  static constexpr float kTurnRate = 5.0f;   // how fast it turns, per second

  static constexpr float kSignLevel = 0.75f;    // of the body's height
  static constexpr float kSignGap = 0.5f;       // from the body's side to the sign's centre
  static constexpr float kSideGap = 0.25f;      // between two bodies drawn side by side
  static constexpr float kShiftRate = 4.0f;     // how fast they step apart, per second
  static constexpr float kMinHalfWidth = 0.3f;  // for a unit that shows nothing
  static constexpr float kFarApart = 6.0f;      // wider than any two bodies side by side

  ObjectRef Camera;

  void DrawnFrameStep() override;

  // How far (0..1) an idle unit has turned to the camera at `time`, for a unit with this id.
  static float turnWanted(double time, ObjectId id);
  float turned() const { return turned_; }
  // How far sideways the unit is drawn from its place, in the world.
  glm::vec3 shift() const { return shift_; }

  void bind(Binder& b) override;

 private:
  void dress(GameObject& body, int grade);
  glm::vec3 cameraRight() const;
  // The top of what the unit shows and its reach sideways from where it is drawn.
  void measure(const Unit& unit, float& top, float& reach) const;
  glm::vec3 shiftWanted(const Unit& unit, glm::vec3 right);
  void applyShift(const Unit& unit, glm::vec3 want);
  void placeCarriedSign(const Unit& unit, glm::vec3 right);
  void step();

  int grade_ = -1;  // the grade last dressed for
  float turned_ = 0.0f;
  glm::quat rest_{1.0f, 0.0f, 0.0f, 0.0f};  // the body's own turn, which a look adds to
  std::vector<std::pair<int, ObjectRef>> gradeParts_;
  bool partsFound_ = false;
  glm::vec3 shift_{0.0f};
  std::vector<std::pair<ObjectId, glm::vec3>> shifted_;  // the parts' shifts, in local space
  // Working lists kept between frames, so a steady frame takes nothing from the heap.
  std::vector<std::pair<ObjectId, glm::vec3>> kept_;
  struct Place {
    float along, half;
    ObjectId id;
  };
  std::vector<Place> group_;
  // The last measure() and the engine frame it holds for (0: none).
  struct Measured {
    float top = 0.0f, reach = 0.0f;
    uint64_t frame = 0;
  };
  mutable Measured measured_;
};

}  // namespace tavuli
