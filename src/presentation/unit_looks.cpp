#include "presentation/unit_looks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "gamestate/vocabulary.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "units/ik_controller.h"
#include "units/unit.h"

namespace tavuli {

namespace {

float smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

void collectGrades(GameObject& o, std::vector<std::pair<int, ObjectRef>>& out) {
  for (const ObjectRef& c : o.children()) {
    const std::string& n = c->name;
    if (n.size() == 6 && n.rfind("Grade", 0) == 0 && n[5] >= '1' && n[5] <= '3')
      out.push_back({n[5] - '0', c});
    collectGrades(*c, out);
  }
}

// The extent of the drawn parts under `o`: the highest top above the ground and the farthest
// reach sideways from `centre`, with `scale` the scale `o` is drawn at.
void extent(const GameObject& o, glm::vec3 scale, const glm::vec3& centre, float& top,
            float& reach) {
  scale *= o.node().localScale;
  if (const MeshRenderer* r = o.get<MeshRenderer>(); r && r->enabled && r->mesh) {
    const glm::vec3 half = r->mesh->size * scale * 0.5f;
    const glm::vec3 p = o.position();
    top = std::max(top, p.y + half.y);
    reach = std::max(
        reach, glm::length(glm::vec2(p.x - centre.x, p.z - centre.z)) + std::max(half.x, half.z));
  }
  for (const ObjectRef& c : o.children())
    if (c->activeSelf()) extent(*c, scale, centre, top, reach);
}

glm::vec3 scaleAbove(const GameObject& o) {
  glm::vec3 s(1.0f);
  for (ObjectRef p = o.parent(); p; p = p->parent()) s *= p->node().localScale;
  return s;
}

}  // namespace

float UnitLooks::turnWanted(double time, ObjectId id) {
  // The golden ratio spreads the units' phases over the period, whatever their ids.
  const float phase = std::fmod(float(id.index) * 0.618034f, 1.0f) * kTurnEvery;
  const float t = std::fmod(float(time) + phase, kTurnEvery);
  return smooth(0.0f, 0.6f, t) * (1.0f - smooth(kTurnHold - 0.6f, kTurnHold, t));
}

void UnitLooks::dress(GameObject& body, int grade) {
  if (!partsFound_) {
    partsFound_ = true;
    rest_ = body.node().localRotation;
    collectGrades(body, gradeParts_);
  }
  for (auto& [g, part] : gradeParts_)
    if (part) part->SetActive(g == grade);
  grade_ = grade;
}

void UnitLooks::placeCarriedSign(const Unit& unit, const GameObject& body) {
  // Beside the body at the camera's right, level with its upper part: above it the sign would
  // meet the tile's name, inside a big body it would vanish.
  const glm::vec3 at = gameObject().position();
  float top = at.y, reach = 0.0f;
  extent(body, scaleAbove(body), at, top, reach);
  glm::vec3 right = Camera ? Camera->rotation() * glm::vec3(1, 0, 0) : glm::vec3(1, 0, 0);
  right.y = 0.0f;
  right = glm::length(right) > 1e-4f ? glm::normalize(right) : glm::vec3(1, 0, 0);
  const float height = at.y + (top - at.y) * kSignLevel;
  unit.SlotSign一時所有物->setPosition(at + right * (reach + kSignGap) +
                                       glm::vec3(0, height - at.y, 0));
}

void UnitLooks::DrawnFrameStep() {
  Unit* unit = gameObject().get<Unit>();
  if (!unit || !unit->ThisObjTransform) return;
  GameObject& body = *unit->ThisObjTransform;
  if (unit->int外見 != grade_) dress(body, unit->int外見);
  if (unit->kind() == vocab::kKind天候) {
    // The cloud's puffs show while its core shows (drought, heat and cold hide the cloud).
    const bool shown = unit->ThisRenderer && unit->ThisRenderer->enabled;
    for (const ObjectRef& part : body.children())
      if (part->name.rfind("Puff", 0) == 0)
        if (MeshRenderer* r = part->get<MeshRenderer>()) r->enabled = shown;
    return;
  }

  if (unit->SlotSign一時所有物) placeCarriedSign(*unit, body);

  bool idle = unit->ThisAnimator && unit->ThisAnimator->currentState() == "Idle";
  if (const IKController* ik = unit->ThisIKController.get())
    idle = idle && !ik->rightHandAnchor && !ik->leftHandAnchor;  // hands held to a load stay
  const float want = idle && Camera ? turnWanted(engine().clock.now(), gameObject().id()) : 0.0f;
  const float dt = float(engine().clock.frameTime());
  turned_ += (want - turned_) * std::min(1.0f, dt * kTurnRate);
  if (turned_ < 1e-3f && want == 0.0f) {
    turned_ = 0.0f;
    body.node().localRotation = rest_;
    return;
  }
  // The camera seen from the unit's own frame: the body turns by the angle to it.
  const GameObject& self = gameObject();
  glm::vec3 to = glm::inverse(self.rotation()) * (Camera->position() - self.position());
  float yaw = std::atan2(to.x, to.z);
  body.node().localRotation = glm::angleAxis(yaw * turned_, glm::vec3(0, 1, 0)) * rest_;
}

void UnitLooks::bind(Binder& b) {
  b.field("Camera", Camera);
}

}  // namespace tavuli
