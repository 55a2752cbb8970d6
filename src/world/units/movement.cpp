// Movement: the controlled unit follows the joystick; every other unit walks, or flees, to the
// standing point of its base tile and stands still there.
#include <string_view>

#include <glm/geometric.hpp>

#include "engine/engine.h"
#include "world/gamestate/manager.h"
#include "world/gamestate/outside.h"
#include "world/gamestate/vocabulary.h"
#include "world/map/grid.h"
#include "world/map/hex.h"
#include "world/units/unit.h"

namespace tavuli {

namespace {

// Distances per physics step per unit of stick deflection: the controlled unit's pace is fixed
// per step, not per second.
constexpr float kWalkStep = 0.035f;
constexpr float kRunStep = 0.07f;
// Squared deflection from which the stick runs (0.95 of full tilt) and below which it is released.
constexpr float kRunThreshold = 0.9025f;
constexpr float kRestThreshold = 1e-10f;
// Speed factors of a non-controlled unit, times the step length: walking home, and fleeing.
constexpr float kReturnSpeed = 20.0f;
constexpr float kFlightSpeed = 200.0f;
// Squared distance to the standing point (0.25) under which a unit has arrived.
constexpr float kArrivalThreshold = 0.0625f;

}  // namespace

void Unit::PhysicsStep() {
  Rigidbody* body = ThisRigidbody.get();
  GameObject* node = ThisTransform.get();
  Animator* anim = ThisAnimator.get();
  tavuli::Manager* manager = Manager.get();
  if (!body || !node || !manager) return;
  tavuli::Manager& mgr = *manager;
  // Looked up only when wanted: most units neither dash nor sound in a step.
  auto stopDash = [&] {
    if (Outside* out = mgr.outside()) out->dash(false);
  };
  bool idle = false, walk = false, run = false;

  // A view compares the lengths first: the usual states are shorter than these two.
  const std::string_view state = anim ? std::string_view(anim->currentState()) : "";
  if (state == "攻撃" || state == "獲得") {
    // A unit never moves while it strikes or picks something up.
    body->velocity = glm::vec3(0.0f);
  } else if (mgr.slotUnit選択 == Ref<Unit>(this)) {
    const Joystick stick = mgr.joystickAxes();
    const float h = stick.Horizontal, v = stick.Vertical;
    const glm::vec3 dir(h, 0.0f, v);
    const float deflection = h * h + v * v;
    if (deflection < kRestThreshold) {
      body->velocity = glm::vec3(0.0f);
      stopDash();
      idle = true;
    } else {
      node->LookAt(node->position() + dir);
      // Moved to a position: a velocity left from walking home would drift it.
      body->velocity = glm::vec3(0.0f);
      if (deflection >= kRunThreshold) {
        body->MovePosition(body->position() + dir * kRunStep);
        if (kind() != vocab::kKind天候)
          if (Outside* out = mgr.outside()) out->dash(true);
        run = true;
      } else {
        body->MovePosition(body->position() + dir * kWalkStep);
        stopDash();
        walk = true;
      }
    }
  } else if (bool定位置化 || !SlotHex拠点) {
    body->velocity = glm::vec3(0.0f);
  } else {
    glm::vec3 target = SlotHex拠点->ThisTransform->position();
    target.z += grid::kStandingOffsetZ;
    // The world is flat: the unit turns and arrives in x and z only, so a base tile raised or
    // sunk (sea, jungle) does not tilt it or keep it from ever arriving.
    const glm::vec3 here = node->position();
    target.y = here.y;
    const glm::vec3 d = target - here;
    if (d.x * d.x + d.z * d.z > 1e-12f) node->LookAt(target);
    const float speed = bool逃避中 ? kFlightSpeed : kReturnSpeed;
    body->velocity = glm::normalize(node->forward()) * speed * float(engine().clock.physicsStep());
    if (d.x * d.x + d.z * d.z < kArrivalThreshold) {
      bool定位置化 = true;
      bool逃避中 = false;
      idle = true;
    } else {
      run = bool逃避中;
      walk = !bool逃避中;
    }
  }

  if (!anim) return;
  if (bool攻撃) {
    bool攻撃 = false;
    anim->SetTrigger("攻撃");
    if (kind() == vocab::kKind人類)
      if (Outside* out = mgr.outside()) out->sound(vocab::kSound振る);
  } else if (bool獲得) {
    bool獲得 = false;
    anim->SetTrigger("獲得");
  } else {
    anim->ResetTrigger("攻撃");
    anim->ResetTrigger("獲得");
  }
  anim->SetLocomotionTriggers(idle, walk, run);
}

}  // namespace tavuli
