/*
 * Fades the props that stand between the camera and its target, and brings them back once they no
 * longer do. Each step tests the props of nearby tiles by casting segments at boxes around their
 * meshes, and marks those hit in faded_. Every listed prop then eases towards its faded or full
 * value: dress draws it with transparent copies of its materials, undress returns the originals.
 * An entry leaves the list only after its prop is back at full or gone.
 */
#include "game/looks/sight_fade.h"

#include <algorithm>
#include <cmath>

#include "engine/render.h"
#include "world/gamestate/manager.h"
#include "world/map/hex.h"

namespace tavuli {

namespace {

// Whether the segment from `a` to `b` passes through the box from `lo` to `hi`, before it
// reaches `b` (a box the unit stands in does not hide it from its own feet).
bool segmentHits(glm::vec3 a, glm::vec3 b, glm::vec3 lo, glm::vec3 hi) {
  // enter and leave are fractions of the way from a to b, narrowed axis by axis. If one axis is
  // inside over 0.4 to 0.6 and another over 0.7 to 0.8, enter is 0.7 and leave 0.6, so the segment
  // misses.
  float enter = 0.0f, leave = 0.98f;
  const glm::vec3 d = b - a;
  for (int i = 0; i < 3; ++i) {
    // The segment runs along this pair of faces: dividing by d would blow up, and its start alone
    // tells whether it lies between them.
    if (std::abs(d[i]) < 1e-6f) {
      if (a[i] < lo[i] || a[i] > hi[i]) return false;
      continue;
    }
    float t0 = (lo[i] - a[i]) / d[i], t1 = (hi[i] - a[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

// `scale` is the product of the scales above `o`. An inactive object ends the search for its whole
// subtree; otherwise one hit on any part counts for the prop.
bool partsHit(const GameObject& o, glm::vec3 scale, glm::vec3 eye, glm::vec3 target) {
  if (!o.activeSelf()) return false;
  scale *= o.node().localScale;
  if (const MeshRenderer* r = o.get<MeshRenderer>(); r && r->enabled && r->mesh) {
    glm::vec3 half = glm::abs(r->mesh->size * scale) * 0.5f;
    half.x = half.z = std::max(half.x, half.z);  // turned about the upright, as props are
    const glm::vec3 p = o.position();
    for (float h : SightFade::kRayHeights)
      if (segmentHits(eye, target + glm::vec3(0, h, 0), p - half, p + half)) return true;
  }
  bool hit = false;
  o.forEachChild([&](const GameObject& c) { hit = hit || partsHit(c, scale, eye, target); });
  return hit;
}

void collectRenderers(GameObject& o, std::vector<ObjectRef>& out) {
  if (o.get<MeshRenderer>()) out.push_back(o.ref());
  o.forEachChild([&](GameObject& c) { collectRenderers(c, out); });
}

}  // namespace

bool SightFade::inTheWay(const GameObject& prop, glm::vec3 eye, glm::vec3 target) {
  // Starts at the parent, because partsHit multiplies in the prop's own scale itself.
  glm::vec3 scale(1.0f);
  for (const GameObject* up = prop.scene().resolve(prop.node().parent); up;
       up = up->scene().resolve(up->node().parent))
    scale *= up->node().localScale;
  return partsHit(prop, scale, eye, target);
}

float SightFade::shownOf(ObjectId prop) const {
  for (const Faded& f : faded_)
    if (f.prop.id() == prop) return f.shown;
  return 1.0f;
}

void SightFade::step(const Manager& manager, glm::vec3 eye, glm::vec3 target, float dt) {
  // Marks are cleared before the search, so a prop not hit this time heads back to full.
  for (Faded& f : faded_) f.wanted = false;
  // Only tiles near the line from the camera to the unit can stand in its way.
  const glm::vec2 a(eye.x, eye.z), b(target.x, target.z);
  const glm::vec2 ab = b - a;
  const float length2 = std::max(1e-6f, glm::dot(ab, ab));
  for (const Ref<Hex>& ref : manager.SlotHexList) {
    const Hex* hex = ref.get();
    if (!hex || !hex->SlotTransform追加OBJ) continue;
    const glm::vec3 c = hex->gameObject().position();
    // The nearest point of the line to the tile, seen from above, clamped to its two ends. The
    // floor on length2 keeps this finite when the camera is straight above the target.
    const float t = std::clamp(glm::dot(glm::vec2(c.x, c.z) - a, ab) / length2, 0.0f, 1.0f);
    if (glm::distance(a + ab * t, glm::vec2(c.x, c.z)) > 3.5f) continue;
    const GameObject& prop = *hex->SlotTransform追加OBJ;
    if (!inTheWay(prop, eye, target)) continue;
    auto it = std::find_if(faded_.begin(), faded_.end(),
                           [&](const Faded& f) { return f.prop.id() == prop.id(); });
    if (it == faded_.end()) {
      // Starts at full, so the prop fades out gradually instead of jumping.
      faded_.push_back({hex->SlotTransform追加OBJ, 1.0f, true, {}});
    } else {
      it->wanted = true;
    }
  }
  // Capped at 1, so a long frame lands on the wanted value and does not overshoot it.
  const float ease = std::min(1.0f, dt * kFadeRate);
  for (Faded& f : faded_) {
    if (!f.prop) continue;
    const float want = f.wanted ? kFaded : 1.0f;
    f.shown += (want - f.shown) * ease;
    // Easing covers just a share of the gap each time; snapping lets the value arrive at 1, where
    // the prop is undressed and its entry erased.
    if (std::abs(f.shown - want) < 1e-3f) f.shown = want;
    if (f.shown < 1.0f)
      dress(f);
    else
      undress(f);
  }
  faded_.erase(std::remove_if(faded_.begin(), faded_.end(),
                              [](const Faded& f) { return !f.prop || f.shown >= 1.0f; }),
               faded_.end());
}

void SightFade::dress(Faded& f) {
  // Copies are made once per fade, and only the copies change, so other renderers sharing a
  // material keep their look.
  if (f.parts.empty()) {
    std::vector<ObjectRef> renderers;
    collectRenderers(*f.prop, renderers);
    for (const ObjectRef& part : renderers) {
      MeshRenderer* r = part->get<MeshRenderer>();
      if (!r->material) continue;
      auto drawn = std::make_shared<Material>(*r->material);
      drawn->transparent = true;
      f.parts.push_back({part, r->material, drawn});
      r->material = drawn;
    }
  }
  for (Faded::Part& p : f.parts) {
    MeshRenderer* r = p.part ? p.part->get<MeshRenderer>() : nullptr;
    if (!r || r->material != p.drawn) continue;  // given another material meanwhile: its own
    // Scaled from the original's alpha, not the copy's last one, so steps do not compound: 0.8
    // shown at 0.5 is 0.4.
    p.drawn->color.a = p.own->color.a * f.shown;
  }
}

void SightFade::undress(Faded& f) {
  // A renderer that has been given another material since keeps it.
  for (Faded::Part& p : f.parts)
    if (MeshRenderer* r = p.part ? p.part->get<MeshRenderer>() : nullptr;
        r && r->material == p.drawn)
      r->material = p.own;
  f.parts.clear();
}

}  // namespace tavuli
