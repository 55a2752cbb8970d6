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
#include "world/map/grid.h"
#include "world/map/hex.h"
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

// The footprints of the parts under `o` that stand above the knee, with `scale` the scale `o` is
// drawn at and `ground` the height of the tile's top.
void bodiesUnder(const GameObject& o, glm::vec3 scale, float ground,
                 std::vector<UnitLooks::Round>& out) {
  if (UnitLooks::walkedThrough(o.name)) return;
  scale *= o.node().localScale;
  if (const MeshRenderer* r = o.get<MeshRenderer>(); r && r->enabled && r->mesh) {
    const glm::vec3 half = glm::abs(r->mesh->size * scale) * 0.5f;
    const glm::vec3 p = o.position();
    const float radius = std::max(half.x, half.z);
    if (p.y + half.y - ground > UnitLooks::kPropKnee && 2.0f * radius >= UnitLooks::kPropThin)
      out.push_back({{p.x, p.z}, radius});
  }
  o.forEachChild([&](const GameObject& c) {
    if (c.activeSelf()) bodiesUnder(c, scale, ground, out);
  });
}

const Hex* tileAt(const Manager& manager, const glm::vec3& p) {
  const std::optional<grid::Cell> cell = grid::cellAt(p);
  if (!cell) return nullptr;
  const size_t k = size_t(grid::creationIndex(*cell));
  return k < manager.SlotHexList.size() ? manager.SlotHexList[k].get() : nullptr;
}

// Pushes `c` out of the circle at `from` until they are `apart`: the whole way, or half of it
// when the other side moves too. Two at one point part along `tie`.
void pushOut(glm::vec2& c, glm::vec2 from, float apart, float share, glm::vec2 tie) {
  glm::vec2 d = c - from;
  const float length = glm::length(d);
  if (length >= apart) return;
  d = length > 1e-4f ? d / length : tie;
  c += d * ((apart - length) * share);
}

}  // namespace

bool UnitLooks::walkedThrough(const std::string& part) {
  for (const char* plant : {"Tuft", "Stalk", "Reeds", "Bush"})
    if (part.rfind(plant, 0) == 0) return true;
  return false;
}

void UnitLooks::propBodies(const GameObject& prop, std::vector<Round>& out) {
  const GameObject* tile = prop.scene().resolve(prop.node().parent);
  const float ground = tile ? tile->position().y : prop.position().y;
  glm::vec3 scale(1.0f);
  for (const GameObject* up = tile; up; up = up->scene().resolve(up->node().parent))
    scale *= up->node().localScale;
  if (prop.activeSelf()) bodiesUnder(prop, scale, ground, out);
}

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
  // From the front left to the back right: the row's neighbours stand straight to the sides and
  // the next rows' half a tile aside, so the line passes between them, and a body behind another
  // still shows beside it.
  const glm::vec3 back(-right.z, 0.0f, right.x);
  const glm::vec3 line = right * std::cos(kSpreadTurn) + back * std::sin(kSpreadTurn);
  right = line;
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
      if (apart < std::min(me.half + o.half, kOneTile)) group.push_back(o);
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

glm::vec3 UnitLooks::keptClear(const Unit& unit, glm::vec3 want) {
  const Manager* manager = unit.Manager.get();
  if (!manager) return want;
  const glm::vec3 at = gameObject().position();
  const float mine = std::max(reach(), kMinHalfWidth);
  bodies_.clear();
  const Hex* here = tileAt(*manager, at);
  const Hex* there = tileAt(*manager, at + want);
  for (const Hex* tile : {here, there == here ? nullptr : there})
    if (tile && tile->SlotTransform追加OBJ) propBodies(*tile->SlotTransform追加OBJ, bodies_);
  // Away from the camera when a prop's part stands right where the unit is drawn.
  const glm::vec3 right = cameraRight();
  const glm::vec2 toCamera(right.z, -right.x);
  glm::vec2 c(at.x + want.x, at.z + want.z);
  for (int pass = 0; pass < 3; ++pass) {
    for (const auto* list : {&manager->slotUnitList人類, &manager->slotUnitList草食動物,
                             &manager->slotUnitList肉食動物, &manager->slotUnitListマンモス,
                             &manager->slotUnitList天候})
      for (const Ref<Unit>& ref : *list) {
        const Unit* other = ref.get();
        if (!other || other == &unit || !other->gameObject().activeSelf()) continue;
        const GameObject& o = other->gameObject();
        const glm::vec3 p = o.position();
        if (glm::length(glm::vec2(p.x - at.x, p.z - at.z)) > kFarApart) continue;
        const UnitLooks* looks = o.get<UnitLooks>();
        const glm::vec3 drawn = looks ? p + looks->shift() : p;
        const float theirs = looks ? std::max(looks->reach(), kMinHalfWidth) : kMinHalfWidth;
        // Each of the two steps half the way; at one point the younger steps right.
        const bool younger = o.id().index < gameObject().id().index;
        const glm::vec2 tie = glm::vec2(right.x, right.z) * (younger ? 1.0f : -1.0f);
        pushOut(c, {drawn.x, drawn.z}, mine + theirs + kSideGap, 0.5f, tie);
      }
    for (const Round& b : bodies_) pushOut(c, b.centre, b.radius + mine + kPropGap, 1.0f, toCamera);
  }
  return {c.x - at.x, want.y, c.y - at.z};
}

float UnitLooks::reach() const {
  const Unit* unit = gameObject().get<Unit>();
  float top = 0.0f, r = 0.0f;
  if (unit) measure(*unit, top, r);
  return r;
}

void UnitLooks::OnShown() {
  if (shown_) return;
  shown_ = true;
  // Units the world is built or restored with stand there whole; one that comes in play grows.
  const Unit* unit = gameObject().get<Unit>();
  if (unit && unit->Manager && unit->Manager->boolゲーム開始) growSince_ = engine().clock.now();
}

void UnitLooks::grow() {
  if (growSince_ < 0.0) return;
  const float t = float((engine().clock.now() - growSince_) / kGrowSeconds);
  const float u = std::clamp(t, 0.0f, 1.0f);
  const float g = kGrowFrom + (1.0f - kGrowFrom) * (1.0f - (1.0f - u) * (1.0f - u));
  GameObject& self = gameObject();
  const Unit* unit = self.get<Unit>();
  const ObjectId sign = unit ? unit->SlotSign一時所有物.id() : ObjectId{};
  if (growing_.empty())
    self.forEachChild([&](GameObject& c) {
      if (c.id() != sign)
        growing_.push_back({c.id(), c.node().localScale, c.node().localScale,
                            c.node().localPosition, glm::vec3(0.0f)});
    });
  const bool done = u >= 1.0f;
  for (Grown& part : growing_) {
    GameObject* c = scene().resolve(part.id);
    if (!c) continue;
    Node& n = c->node();
    // A size the rules gave it meanwhile (a mammoth's grade) is its full size from now on.
    if (n.localScale != part.written) part.fullScale = n.localScale;
    // From the ground up: a part's place shrinks with it towards the unit's feet.
    const glm::vec3 offset = done ? glm::vec3(0.0f) : part.rest * (g - 1.0f);
    n.localPosition += offset - part.offset;
    part.offset = offset;
    part.written = done ? part.fullScale : part.fullScale * g;
    n.localScale = part.written;
  }
  grown_ = done ? 1.0f : g;
  if (done) {
    growing_.clear();
    growSince_ = -1.0;
  }
  measured_.frame = 0;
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
  grow();
  const glm::vec3 right = cameraRight();
  applyShift(*unit, keptClear(*unit, shiftWanted(*unit, right)));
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
