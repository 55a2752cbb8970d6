/*
 * Moves circular bodies over the xz plane among six-sided colliders and tells their components
 * about contacts. Each step refreshes the collider grid and the body list if they are out of date,
 * then takes the bodies one by one: move, push out of solids, report bumps, then report triggers
 * left and entered. The contacts of the previous step are kept in each Rigidbody, and events come
 * from comparing them with the new ones. The candidate and contact-set buffers are shared by all
 * bodies and are still being read while handlers run, so a handler must not call step().
 */
#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace tavuli {

namespace {

using Static = PhysicsWorld::Static;

// Layers beyond this many fall back to asking the matrix directly (correct, only slower).
constexpr int kLayerCacheSize = 64;
// A body resting against a wall (pushed out to exactly its radius) still touches it.
constexpr float kTouchSlack = 1e-3f;
// Push-out passes per step: enough for a body wedged into the corner of two or three tiles.
constexpr int kPushPasses = 4;

enum Event { kBump, kBegin, kEnd };

glm::vec2 xz(const glm::vec3& v) { return {v.x, v.z}; }

// Multiplies the local scales up to the root. Only scale is gathered, so rotation has no effect on
// the collider's shape.
glm::vec2 worldScaleXZ(const Scene& scene, const GameObject& obj) {
  glm::vec3 s = obj.node().localScale;
  for (const GameObject* g = scene.resolve(obj.node().parent); g; g = scene.resolve(g->node().parent))
    s *= g->node().localScale;
  return {s.x, s.z};
}

// Bakes position and scale into world-space corners, so a later move shows only after the next
// rebuild. The layer id starts at -1 to make blocked() look it up on first use. `object` is a
// plain pointer that must not outlive the object.
Static shapeOf(const Scene& scene, const GameObject& obj, const HexCollider& hc) {
  Static s{};
  s.obj = obj.id();
  s.object = &obj;
  s.trigger = hc.isTrigger;
  s.layerId = -1;
  const glm::vec2 at = xz(obj.position());
  const glm::vec2 scale = worldScaleXZ(scene, obj);
  for (int i = 0; i < 6; ++i) s.corners[i] = at + hc.corners[i] * scale;
  // Signed area: corners given clockwise (or mirrored by a negative scale) are turned around.
  float area = 0;
  for (int i = 0; i < 6; ++i) {
    const glm::vec2 a = s.corners[i], b = s.corners[(i + 1) % 6];
    area += a.x * b.y - b.x * a.y;
  }
  // The normals below point outwards only for counter-clockwise corners. An edge from (0, 0) to
  // (1, 0) then has the inside at positive y and gets the normal (0, -1).
  if (area < 0) std::reverse(s.corners.begin(), s.corners.end());
  s.min = s.max = s.corners[0];
  for (int i = 0; i < 6; ++i) {
    const glm::vec2 a = s.corners[i], b = s.corners[(i + 1) % 6];
    const glm::vec2 e = b - a;
    const float len = glm::length(e);
    s.normals[i] = len > 0 ? glm::vec2(e.y, -e.x) / len : glm::vec2(0.0f);
    s.offsets[i] = glm::dot(s.normals[i], a);
    s.min = glm::min(s.min, a);
    s.max = glm::max(s.max, a);
  }
  return s;
}

// How far a circle at `c` of radius `r` sinks into the polygon and which way is out.
// Returns false when they do not overlap (or only touch within `slack`).
bool penetration(const Static& s, glm::vec2 c, float r, float slack, glm::vec2& push) {
  // Finds the largest signed distance to the six edge lines, positive meaning outside. In a convex
  // shape, a centre that is not beyond a single line is inside.
  float maxSep = -std::numeric_limits<float>::max();
  int best = 0;
  for (int i = 0; i < 6; ++i) {
    const float d = glm::dot(s.normals[i], c) - s.offsets[i];
    if (d > maxSep) {
      maxSep = d;
      best = i;
    }
  }
  if (maxSep >= r + slack) return false;
  if (maxSep <= 0) {
    // Centre inside: out through the nearest edge.
    push = s.normals[best] * (r - maxSep);
    return true;
  }
  // Centre outside: the nearest point of the outline decides.
  float bestDist2 = std::numeric_limits<float>::max();
  glm::vec2 nearest{0.0f};
  for (int i = 0; i < 6; ++i) {
    const glm::vec2 a = s.corners[i], b = s.corners[(i + 1) % 6];
    const glm::vec2 e = b - a;
    const float len2 = glm::dot(e, e);
    const float t = len2 > 0 ? std::clamp(glm::dot(c - a, e) / len2, 0.0f, 1.0f) : 0.0f;
    const glm::vec2 q = a + e * t;
    const float d2 = glm::dot(c - q, c - q);
    if (d2 < bestDist2) {
      bestDist2 = d2;
      nearest = q;
    }
  }
  const float dist = std::sqrt(bestDist2);
  if (dist >= r + slack) return false;
  // Between r and r + slack the push turns slightly inwards, so a caller that passes slack should
  // use only the result and ignore the push.
  push = dist > 0 ? (c - nearest) / dist * (r - dist) : s.normals[best] * r;
  return true;
}

bool contains(const std::vector<ObjectId>& v, ObjectId id) { return std::find(v.begin(), v.end(), id) != v.end(); }

}  // namespace

glm::vec3 Rigidbody::position() const { return gameObject().position(); }

// Takes a snapshot of the active colliders and sorts their indices into a uniform grid. The items
// of cell k lie in cellItems_ from cellStart_[k] up to cellStart_[k + 1]. One pass counts, a
// second fills, and both must use the same span() or the writes would leave their cell's range.
void PhysicsWorld::rebuildStatics() {
  staticDirty_ = false;
  seenColliders_ = scene_.collidersVersion();
  statics_.clear();
  for (ObjectId id : scene_.colliders()) {
    const GameObject* g = scene_.resolve(id);
    if (!g || !g->activeInHierarchy()) continue;
    for (const auto& c : g->components())
      if (const auto* hc = dynamic_cast<const HexCollider*>(c.get())) statics_.push_back(shapeOf(scene_, *g, *hc));
  }
  stamp_.assign(statics_.size(), 0);
  stampNow_ = 0;
  cellStart_.clear();
  cellItems_.clear();
  // A zero width tells query() that there is no grid, which covers the early return below.
  gridW_ = gridH_ = 0;
  if (statics_.empty()) return;
  glm::vec2 lo = statics_[0].min, hi = statics_[0].max;
  for (const Static& s : statics_) {
    lo = glm::min(lo, s.min);
    hi = glm::max(hi, s.max);
  }
  gridOrigin_ = lo;
  gridW_ = int((hi.x - lo.x) / cell_) + 1;
  gridH_ = int((hi.y - lo.y) / cell_) + 1;
  const size_t cells = size_t(gridW_) * size_t(gridH_);
  cellStart_.assign(cells + 1, 0);
  auto span = [&](const Static& s, int& x0, int& x1, int& z0, int& z1) {
    x0 = std::clamp(int((s.min.x - lo.x) / cell_), 0, gridW_ - 1);
    x1 = std::clamp(int((s.max.x - lo.x) / cell_), 0, gridW_ - 1);
    z0 = std::clamp(int((s.min.y - lo.y) / cell_), 0, gridH_ - 1);
    z1 = std::clamp(int((s.max.y - lo.y) / cell_), 0, gridH_ - 1);
  };
  int x0, x1, z0, z1;
  for (const Static& s : statics_) {
    span(s, x0, x1, z0, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) ++cellStart_[size_t(z) * gridW_ + x + 1];
  }
  // Running sums turn counts into start positions: 2, 0, 3 become 0, 2, 2, 5.
  for (size_t i = 0; i < cells; ++i) cellStart_[i + 1] += cellStart_[i];
  cellItems_.resize(cellStart_[cells]);
  // A copy of the starts serves as write cursors, leaving cellStart_ intact for query().
  std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (uint32_t i = 0; i < statics_.size(); ++i) {
    span(statics_[i], x0, x1, z0, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) cellItems_[fill[size_t(z) * gridW_ + x]++] = i;
  }
}

void PhysicsWorld::refreshBodies() {
  const auto& ids = scene_.bodies();
  bool same = ids.size() == bodies_.size();
  for (size_t i = 0; same && i < ids.size(); ++i) same = ids[i] == bodies_[i].id;
  if (same) return;
  bodies_.clear();
  for (ObjectId id : ids) {
    GameObject* g = scene_.resolve(id);
    Rigidbody* rb = g ? g->get<Rigidbody>() : nullptr;
    // An id without an object or a Rigidbody still gets an entry. Skipping it would break the
    // index-by-index comparison above and rebuild the list at every step.
    bodies_.push_back({id, rb});
  }
}

// Ids are positions in layerNames_. Names are only appended here, so ids already stored in bodies
// and statics stay valid.
int PhysicsWorld::layerId(const std::string& name) {
  for (size_t i = 0; i < layerNames_.size(); ++i)
    if (layerNames_[i] == name) return int(i);
  layerNames_.push_back(name);
  return int(layerNames_.size() - 1);
}

bool PhysicsWorld::blocked(Rigidbody& body, const GameObject& bodyObject, Static& s) {
  if (body.layerId_ < 0 || body.layerName_ != bodyObject.layer) {
    body.layerName_ = bodyObject.layer;
    body.layerId_ = layerId(bodyObject.layer);
  }
  // Tiles change class as they grow: the layer is compared every time, looked up only on change.
  if (s.layerId < 0 || s.layerName != s.object->layer) {
    s.layerName = s.object->layer;
    s.layerId = layerId(s.object->layer);
  }
  if (body.layerId_ >= kLayerCacheSize || s.layerId >= kLayerCacheSize)
    return layers_.blocks(bodyObject.layer, s.object->layer);
  // The body's layer picks the row and the static's the column: ids 2 and 5 use slot 133. 0 means
  // not asked yet, 1 passes, 2 blocks.
  uint8_t& cached = blockCache_[size_t(body.layerId_) * kLayerCacheSize + size_t(s.layerId)];
  if (cached == 0) cached = layers_.blocks(bodyObject.layer, s.object->layer) ? 2 : 1;
  return cached == 2;
}

// Leaves in candidates_ the statics of the wanted kind whose bounding box meets the circle's box.
// It is a coarse filter, and penetration() decides. The indices hold only until the next
// rebuildStatics().
void PhysicsWorld::query(glm::vec2 c, float r, bool trigger) {
  candidates_.clear();
  if (gridW_ == 0) return;
  // A static may lie in several cells, and its stamp keeps it from being added twice. When the
  // counter wraps to 0, old stamps could match again, so they are cleared.
  if (++stampNow_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    stampNow_ = 1;
  }
  const int x0 = std::clamp(int(std::floor((c.x - r - gridOrigin_.x) / cell_)), 0, gridW_ - 1);
  const int x1 = std::clamp(int(std::floor((c.x + r - gridOrigin_.x) / cell_)), 0, gridW_ - 1);
  const int z0 = std::clamp(int(std::floor((c.y - r - gridOrigin_.y) / cell_)), 0, gridH_ - 1);
  const int z1 = std::clamp(int(std::floor((c.y + r - gridOrigin_.y) / cell_)), 0, gridH_ - 1);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const size_t cell = size_t(z) * gridW_ + x;
      for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
        const uint32_t i = cellItems_[k];
        if (stamp_[i] == stampNow_) continue;
        stamp_[i] = stampNow_;
        const Static& s = statics_[i];
        if (s.trigger != trigger) continue;
        if (c.x + r < s.min.x || c.x - r > s.max.x || c.y + r < s.min.y || c.y - r > s.max.y) continue;
        candidates_.push_back(i);
      }
    }
}

// Calls each component of the body that asks for contacts. Only the body must stay active; the
// other side just has to exist, so a destroyed tile gets no end event. A component appended by a
// handler is reached in the same run.
void PhysicsWorld::dispatch(ObjectId bodyId, ObjectId otherId, int what) {
  // Handlers may destroy or deactivate either side, or add components: everything is looked up
  // again before each call.
  for (size_t i = 0;; ++i) {
    GameObject* body = scene_.resolve(bodyId);
    GameObject* other = scene_.resolve(otherId);
    if (!body || !other || i >= body->components().size() || !body->activeInHierarchy()) return;
    Component& c = *body->components()[i];
    if (!(c.hooks() & kHookContacts)) continue;
    switch (what) {
      case kBump: c.BumpBegin(*other); break;
      case kBegin: c.ContactBegin(*other); break;
      default: c.ContactEnd(*other); break;
    }
  }
}

void PhysicsWorld::stepBody(BodyEntry& e, float dt) {
  GameObject* g = scene_.resolve(e.id);
  if (!g || !e.body) return;
  Rigidbody& rb = *e.body;
  if (!g->activeInHierarchy()) {
    // Put away: when it is shown again its contacts begin afresh.
    rb.triggers_.clear();
    rb.solids_.clear();
    rb.hasTarget_ = false;
    return;
  }
  const glm::vec3 before = g->position();
  glm::vec2 p = xz(before);
  if (rb.hasTarget_) {
    // A pending target replaces the velocity for this one step and is then used up.
    p = xz(rb.target_);
    rb.hasTarget_ = false;
  } else {
    p += xz(rb.velocity) * dt;
  }

  // Solids: push out along the shallowest way, so the motion along a wall survives (sliding).
  oldSet_.assign(rb.solids_.begin(), rb.solids_.end());
  newSet_.clear();
  const float r = rb.solidRadius;
  if (r > 0) {
    // Candidates are gathered once, while the passes below may shift p. The extra 0.5 keeps
    // neighbours in the list for shifts up to that size.
    query(p, r + kTouchSlack + 0.5f, false);
    for (int pass = 0; pass < kPushPasses; ++pass) {
      bool moved = false;
      for (uint32_t i : candidates_) {
        Static& s = statics_[i];
        glm::vec2 push;
        if (!penetration(s, p, r, 0.0f, push)) continue;
        if (!blocked(rb, *g, s)) continue;
        // Takes effect at once, so the next collider is tested against the corrected position.
        p += push;
        moved = true;
      }
      if (!moved) break;
    }
    // Contacts are read from the settled position. Slack is needed since a pushed-out body sits at
    // exactly its radius, and losing that contact would cause a fresh bump later.
    for (uint32_t i : candidates_) {
      Static& s = statics_[i];
      glm::vec2 push;
      if (penetration(s, p, r, kTouchSlack, push) && blocked(rb, *g, s) && !contains(newSet_, s.obj))
        newSet_.push_back(s.obj);
    }
  }
  if (p.x != before.x || p.y != before.z) g->setPosition({p.x, before.y, p.y});
  // The position and contacts are stored before any handler runs. Solids report only the first
  // touch; leaving one is silent.
  rb.solids_.assign(newSet_.begin(), newSet_.end());
  for (ObjectId id : newSet_)
    if (!contains(oldSet_, id)) dispatch(e.id, id, kBump);

  // Triggers: ends first, then begins, so a unit crossing a border leaves one tile, then enters.
  g = scene_.resolve(e.id);
  if (!g || !g->activeInHierarchy()) return;
  oldSet_.assign(rb.triggers_.begin(), rb.triggers_.end());
  newSet_.clear();
  const float tr = rb.triggerRadius;
  // From here on only the shapes and ids of the statics are used, not their object pointers,
  // because a bump handler may have destroyed a tile. p is not read again, so a body moved by a
  // handler is tested at its new place in the next step.
  query(p, tr, true);
  for (uint32_t i : candidates_) {
    glm::vec2 push;
    if (penetration(statics_[i], p, tr, 0.0f, push) && !contains(newSet_, statics_[i].obj))
      newSet_.push_back(statics_[i].obj);
  }
  rb.triggers_.assign(newSet_.begin(), newSet_.end());
  for (ObjectId id : oldSet_)
    if (!contains(newSet_, id)) dispatch(e.id, id, kEnd);
  for (ObjectId id : newSet_)
    if (!contains(oldSet_, id)) dispatch(e.id, id, kBegin);
}

void PhysicsWorld::step(double dt) {
  if (staticDirty_ || seenColliders_ != scene_.collidersVersion()) rebuildStatics();
  if (seenLayers_ != layers_.version()) {
    seenLayers_ = layers_.version();
    // A changed layer matrix makes only the cached answers stale; the layer ids stay.
    blockCache_.assign(size_t(kLayerCacheSize) * kLayerCacheSize, 0);
  }
  refreshBodies();
  // Bodies added by handlers during this step wait for the next one.
  const size_t n = bodies_.size();
  for (size_t i = 0; i < n; ++i) {
    BodyEntry e = bodies_[i];
    stepBody(e, float(dt));
    // A handler that changed the colliders (a tile built or destroyed) is seen by the next body.
    if (seenColliders_ != scene_.collidersVersion()) rebuildStatics();
  }
}

// Goes through the scene directly instead of the grid, so it sees the current positions even
// before a step has run.
std::vector<ObjectRef> PhysicsWorld::collidersAt(glm::vec2 p, bool triggers) const {
  std::vector<ObjectRef> out;
  for (ObjectId id : scene_.colliders()) {
    const GameObject* g = scene_.resolve(id);
    if (!g || !g->activeInHierarchy()) continue;
    for (const auto& c : g->components()) {
      const auto* hc = dynamic_cast<const HexCollider*>(c.get());
      if (!hc || hc->isTrigger != triggers) continue;
      glm::vec2 push;
      // With radius 0 only points strictly inside count, so a point on the border between two
      // tiles belongs to neither.
      if (penetration(shapeOf(scene_, *g, *hc), p, 0.0f, 0.0f, push)) {
        out.push_back(g->ref());
        break;
      }
    }
  }
  return out;
}

}  // namespace tavuli
