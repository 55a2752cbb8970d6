#include "game/looks/unit_looks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "world/gamestate/manager.h"
#include "world/gamestate/vocabulary.h"
#include "world/units/ik_controller.h"
#include "world/units/unit.h"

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
  o.forEachChild([&](const GameObject& c) {
    if (c.activeSelf()) extent(c, scale, centre, top, reach);
  });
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

glm::vec3 UnitLooks::cameraRight() const {
  glm::vec3 right = Camera ? Camera->rotation() * glm::vec3(1, 0, 0) : glm::vec3(1, 0, 0);
  right.y = 0.0f;
  return glm::length(right) > 1e-4f ? glm::normalize(right) : glm::vec3(1, 0, 0);
}

void UnitLooks::measure(const Unit& unit, float& top, float& reach) const {
  // Every unit near another is measured by each of its neighbours: the answer is kept until the
  // unit's own step or the next frame moves its parts.
  const uint64_t frame = engine().frames();
  if (frame != 0 && measured_.frame == frame) {
    top = measured_.top;
    reach = measured_.reach;
    return;
  }
  const GameObject& self = gameObject();
  const glm::vec3 centre = self.position() + shift_;
  top = centre.y;
  reach = 0.0f;
  // Everything the unit shows (body, load, weather, aura) but its carried sign.
  const ObjectId sign = unit.SlotSign一時所有物.id();
  self.forEachChild([&](const GameObject& c) {
    if (c.activeSelf() && c.id() != sign) extent(c, self.node().localScale, centre, top, reach);
  });
  measured_ = {top, reach, frame};
}

glm::vec3 UnitLooks::shiftWanted(const Unit& unit, glm::vec3 right) {
  const Manager* manager = unit.Manager.get();
  if (!manager) return glm::vec3(0.0f);
  auto placeOf = [&](const Unit& u) {
    const UnitLooks* looks = u.gameObject().get<UnitLooks>();
    float top = 0.0f, reach = kMinHalfWidth;
    if (looks) looks->measure(u, top, reach);
    return Place{glm::dot(u.gameObject().position(), right), std::max(reach, kMinHalfWidth),
                 u.gameObject().id()};
  };
  const Place me = placeOf(unit);
  const glm::vec3 at = gameObject().position();
  std::vector<Place>& group = group_;
  group.assign(1, me);
  for (const auto* list :
       {&manager->slotUnitList人類, &manager->slotUnitList草食動物, &manager->slotUnitList肉食動物,
        &manager->slotUnitListマンモス, &manager->slotUnitList天候})
    for (const Ref<Unit>& ref : *list) {
      // Each handle is looked up once: this runs for every pair of units in every frame.
      const Unit* other = ref.get();
      if (!other || other == &unit || !other->gameObject().activeSelf()) continue;
      const glm::vec3 p = other->gameObject().position();
      const float apart = glm::length(glm::vec2(p.x - at.x, p.z - at.z));
      if (apart > kFarApart) continue;  // no need to measure it
      const Place o = placeOf(*other);
      if (apart < me.half + o.half) group.push_back(o);
    }
  if (group.size() < 2) return glm::vec3(0.0f);
  // Left to right as they stand along the view; at one point, by age.
  std::sort(group.begin(), group.end(), [](const Place& a, const Place& b) {
    if (std::abs(a.along - b.along) > 1e-3f) return a.along < b.along;
    return a.id.index != b.id.index ? a.id.index < b.id.index : a.id.generation < b.id.generation;
  });
  float width = kSideGap * float(group.size() - 1), mean = 0.0f;
  for (const Place& p : group) {
    width += 2.0f * p.half;
    mean += p.along / float(group.size());
  }
  float cursor = mean - width * 0.5f;
  for (const Place& p : group) {
    if (p.id == me.id) return right * (cursor + p.half - me.along);
    cursor += 2.0f * p.half + kSideGap;
  }
  return glm::vec3(0.0f);
}

void UnitLooks::applyShift(const Unit& unit, glm::vec3 want) {
  const float dt = float(engine().clock.frameTime());
  shift_ += (want - shift_) * std::min(1.0f, dt * kShiftRate);
  if (glm::length(shift_ - want) < 1e-3f) shift_ = want;
  GameObject& self = gameObject();
  const glm::vec3 local = glm::inverse(self.rotation()) * shift_ / self.node().localScale;
  // Each part keeps the shift it was given, so parts that came since take the whole of it.
  const ObjectId sign = unit.SlotSign一時所有物.id();
  kept_.clear();
  self.forEachChild([&](GameObject& c) {
    if (c.id() == sign) return;  // placed on its own below
    glm::vec3 had(0.0f);
    for (const auto& [part, given] : shifted_)
      if (part == c.id()) had = given;
    c.node().localPosition += local - had;
    kept_.push_back({c.id(), local});
  });
  shifted_.swap(kept_);
  measured_.frame = 0;  // its parts moved
}

void UnitLooks::placeCarriedSign(const Unit& unit, glm::vec3 right) {
  // Beside the body, level with its upper part, on the side away from any unit beside it: above
  // it the sign would meet the tile's name, inside a big body it would vanish.
  float top = 0.0f, reach = 0.0f;
  measure(unit, top, reach);
  const glm::vec3 centre = gameObject().position() + shift_;
  const float side = glm::dot(shift_, right) < -1e-3f ? -1.0f : 1.0f;
  const float height = (top - centre.y) * kSignLevel;
  unit.SlotSign一時所有物->setPosition(centre + right * (side * (reach + kSignGap)) +
                                       glm::vec3(0, height, 0));
}

void UnitLooks::DrawnFrameStep() {
  // What the unit's neighbours measured of it before its step is stale once it dresses, steps
  // aside or turns.
  measured_.frame = 0;
  step();
  measured_.frame = 0;
}

void UnitLooks::step() {
  Unit* unit = gameObject().get<Unit>();
  if (!unit || !unit->ThisObjTransform) return;
  GameObject& body = *unit->ThisObjTransform;
  if (unit->int外見 != grade_) dress(body, unit->int外見);
  const glm::vec3 right = cameraRight();
  applyShift(*unit, shiftWanted(*unit, right));
  if (unit->kind() == vocab::kKind天候) {
    // The cloud's puffs show while its core shows (drought, heat and cold hide the cloud).
    const bool shown = unit->ThisRenderer && unit->ThisRenderer->enabled;
    body.forEachChild([&](GameObject& part) {
      if (part.name.rfind("Puff", 0) == 0)
        if (MeshRenderer* r = part.get<MeshRenderer>()) r->enabled = shown;
    });
    return;
  }

  if (unit->SlotSign一時所有物) placeCarriedSign(*unit, right);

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
