#include "engine/physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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
// Solids are looked up this far beyond the circle, for the push-outs that move it.
constexpr float kQueryMargin = 0.1f;
// A body keeps the statics around it this much further out, and looks again once it has moved
// that far: a walking unit consults the grid every two dozen steps or so instead of twice a step
// (the lists hold only blocking solids, so a wider reach costs a step little).
constexpr float kNearReach = 2.0f;

enum Event { kBump, kBegin, kEnd };

glm::vec2 xz(const glm::vec3& v) {
  return {v.x, v.z};
}

glm::vec2 worldScaleXZ(const Scene& scene, const GameObject& obj) {
  glm::vec3 s = obj.node().localScale;
  for (const GameObject* g = scene.resolve(obj.node().parent); g;
       g = scene.resolve(g->node().parent))
    s *= g->node().localScale;
  return {s.x, s.z};
}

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

// The largest signed distance of `c` beyond an edge line: <= 0 inside, and a lower bound of the
// distance to the polygon outside. The cheap first test of every contact.
float maxSeparation(const Static& s, glm::vec2 c) {
  float m = -std::numeric_limits<float>::max();
  for (int i = 0; i < 6; ++i)
    m = std::max(m, s.normals[i].x * c.x + s.normals[i].y * c.y - s.offsets[i]);
  return m;
}

// How far a circle at `c` of radius `r` sinks into the polygon and which way is out.
// Returns false when they do not overlap (or only touch within `slack`).
bool penetration(const Static& s, glm::vec2 c, float r, float slack, glm::vec2& push) {
  float sep[6];
  float maxSep = -std::numeric_limits<float>::max();
  int best = 0;
  for (int i = 0; i < 6; ++i) {
    sep[i] = s.normals[i].x * c.x + s.normals[i].y * c.y - s.offsets[i];
    if (sep[i] > maxSep) {
      maxSep = sep[i];
      best = i;
    }
  }
  if (maxSep >= r + slack) return false;
  if (maxSep <= 0) {
    // Centre inside: out through the nearest edge.
    push = s.normals[best] * (r - maxSep);
    return true;
  }
  // Centre outside: the nearest point of the outline lies on an edge the centre is beyond.
  float bestDist2 = std::numeric_limits<float>::max();
  glm::vec2 nearest{0.0f};
  for (int i = 0; i < 6; ++i) {
    if (sep[i] <= 0) continue;
    const glm::vec2 a = s.corners[i], b = s.corners[(i + 1) % 6];
    const glm::vec2 e = b - a;
    const float len2 = e.x * e.x + e.y * e.y;
    const float t =
        len2 > 0 ? std::clamp(((c.x - a.x) * e.x + (c.y - a.y) * e.y) / len2, 0.0f, 1.0f) : 0.0f;
    const glm::vec2 q = a + e * t;
    const float d2 = (c.x - q.x) * (c.x - q.x) + (c.y - q.y) * (c.y - q.y);
    if (d2 < bestDist2) {
      bestDist2 = d2;
      nearest = q;
    }
  }
  if (bestDist2 >= (r + slack) * (r + slack)) return false;
  const float dist = std::sqrt(bestDist2);
  push = dist > 0 ? (c - nearest) / dist * (r - dist) : s.normals[best] * r;
  return true;
}

// Layer names are short; this stays inline where std::string's != calls out to memcmp.
bool sameText(const std::string& a, const std::string& b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t u, v;
    std::memcpy(&u, x + i, 8);
    std::memcpy(&v, y + i, 8);
    if (u != v) return false;
  }
  for (; i < n; ++i)
    if (x[i] != y[i]) return false;
  return true;
}

bool contains(const std::vector<ObjectId>& v, ObjectId id) {
  return std::find(v.begin(), v.end(), id) != v.end();
}

}  // namespace

bool TriggerClearance::holds(glm::vec2 p, float triggerRadius, uint64_t staticsEpoch) const {
  return epoch == staticsEpoch && triggerRadius == radius && glm::length(p - at) < clear;
}

bool NearStatics::covers(glm::vec2 p, float need, float wantReach, const PhysicsStamp& now) const {
  const glm::vec2 d = glm::abs(p - anchor);
  return stamp == now && reach == wantReach && std::max(d.x, d.y) + need <= reach;
}

glm::vec3 Rigidbody::position() const {
  return gameObject().position();
}

void PhysicsWorld::rebuildStatics() {
  staticDirty_ = false;
  ++staticsEpoch_;
  seenColliders_ = scene_.collidersVersion();
  statics_.clear();
  for (ObjectId id : scene_.colliders()) {
    const GameObject* g = scene_.resolve(id);
    if (!g || !g->activeInHierarchy()) continue;
    for (const auto& c : g->components())
      if (const auto* hc = dynamic_cast<const HexCollider*>(c.get()))
        statics_.push_back(shapeOf(scene_, *g, *hc));
  }
  stamp_.assign(statics_.size(), 0);
  stampNow_ = 0;
  boxes_.clear();
  for (const Static& s : statics_) boxes_.emplace_back(s.min.x, s.min.y, s.max.x, s.max.y);
  for (int k = 0; k < 2; ++k) {
    cellStart_[k].clear();
    cellItems_[k].clear();
  }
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
  auto span = [&](const Static& s, int& x0, int& x1, int& z0, int& z1) {
    x0 = std::clamp(int((s.min.x - lo.x) / cell_), 0, gridW_ - 1);
    x1 = std::clamp(int((s.max.x - lo.x) / cell_), 0, gridW_ - 1);
    z0 = std::clamp(int((s.min.y - lo.y) / cell_), 0, gridH_ - 1);
    z1 = std::clamp(int((s.max.y - lo.y) / cell_), 0, gridH_ - 1);
  };
  int x0, x1, z0, z1;
  for (int k = 0; k < 2; ++k) {
    std::vector<uint32_t>& start = cellStart_[k];
    std::vector<uint32_t>& items = cellItems_[k];
    start.assign(cells + 1, 0);
    for (const Static& s : statics_) {
      if (s.trigger != (k == 1)) continue;
      span(s, x0, x1, z0, z1);
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) ++start[size_t(z) * gridW_ + x + 1];
    }
    for (size_t i = 0; i < cells; ++i) start[i + 1] += start[i];
    items.resize(start[cells]);
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (uint32_t i = 0; i < statics_.size(); ++i) {
      if (statics_[i].trigger != (k == 1)) continue;
      span(statics_[i], x0, x1, z0, z1);
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) items[fill[size_t(z) * gridW_ + x]++] = i;
    }
  }
}

void PhysicsWorld::refreshBodies() {
  const auto& ids = scene_.bodies();
  // Ids are two plain integers: one memcmp says the list is as it was.
  if (ids.size() == bodyIds_.size() &&
      (ids.empty() || std::memcmp(ids.data(), bodyIds_.data(), ids.size() * sizeof(ObjectId)) == 0))
    return;
  bodyIds_.assign(ids.begin(), ids.end());
  bodies_.clear();
  for (ObjectId id : ids) {
    GameObject* g = scene_.resolve(id);
    Rigidbody* rb = g ? g->get<Rigidbody>() : nullptr;
    bodies_.push_back({id, rb, {}});
  }
}

int PhysicsWorld::layerId(const std::string& name) {
  for (size_t i = 0; i < layerNames_.size(); ++i)
    if (layerNames_[i] == name) return int(i);
  layerNames_.push_back(name);
  return int(layerNames_.size() - 1);
}

bool PhysicsWorld::blocked(Rigidbody& body, const GameObject& bodyObject, Static& s) {
  // The body's layer id is brought up to date once per step (stepBody). Tiles change class as
  // they grow: the layer is compared every time, looked up only on change.
  if (s.layerId >= 0 && body.layerId_ < kLayerCacheSize && s.layerId < kLayerCacheSize &&
      sameText(s.layerName, s.object->layer)) {
    const uint8_t cached = blockCache_[size_t(body.layerId_) * kLayerCacheSize + size_t(s.layerId)];
    if (cached) return cached == 2;
  }
  return blockedSlow(body, bodyObject, s);
}

bool PhysicsWorld::blockedSlow(Rigidbody& body, const GameObject& bodyObject, Static& s) {
  if (s.layerId < 0 || !sameText(s.layerName, s.object->layer)) {
    s.layerName = s.object->layer;
    s.layerId = layerId(s.object->layer);
  }
  if (body.layerId_ >= kLayerCacheSize || s.layerId >= kLayerCacheSize)
    return layers_.blocks(bodyObject.layer, s.object->layer);
  uint8_t& cached = blockCache_[size_t(body.layerId_) * kLayerCacheSize + size_t(s.layerId)];
  if (cached == 0) cached = layers_.blocks(bodyObject.layer, s.object->layer) ? 2 : 1;
  return cached == 2;
}

void PhysicsWorld::query(glm::vec2 c, float r, bool trigger) {
  candidates_.clear();
  if (gridW_ == 0) return;
  // Truncation equals floor here: anything below zero is clamped to the first cell anyway.
  const float inv = 1.0f / cell_;
  const int x0 = std::clamp(int((c.x - r - gridOrigin_.x) * inv), 0, gridW_ - 1);
  const int x1 = std::clamp(int((c.x + r - gridOrigin_.x) * inv), 0, gridW_ - 1);
  const int z0 = std::clamp(int((c.y - r - gridOrigin_.y) * inv), 0, gridH_ - 1);
  const int z1 = std::clamp(int((c.y + r - gridOrigin_.y) * inv), 0, gridH_ - 1);
  const bool several = x0 != x1 || z0 != z1;  // only then can a static turn up twice
  if (several && ++stampNow_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    stampNow_ = 1;
  }
  const std::vector<uint32_t>& start = cellStart_[trigger ? 1 : 0];
  const std::vector<uint32_t>& items = cellItems_[trigger ? 1 : 0];
  const glm::vec4 q(c.x - r, c.y - r, c.x + r, c.y + r);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const size_t cell = size_t(z) * gridW_ + x;
      for (uint32_t k = start[cell]; k < start[cell + 1]; ++k) {
        const uint32_t i = items[k];
        const glm::vec4& b = boxes_[i];
        if (q.z < b.x || q.x > b.z || q.w < b.y || q.y > b.w) continue;
        if (several) {
          if (stamp_[i] == stampNow_) continue;
          stamp_[i] = stampNow_;
        }
        candidates_.push_back(i);
      }
    }
}

PhysicsStamp PhysicsWorld::stampFor(const Rigidbody& rb) const {
  return {staticsEpoch_, scene_.layersVersion(), layers_.version(), rb.layerId_};
}

void PhysicsWorld::nearby(Rigidbody& rb, const GameObject& bodyObject, glm::vec2 p) {
  // The push-outs move the body by up to kQueryMargin before its triggers are tested.
  const float need = std::max(rb.solidRadius, rb.triggerRadius) + 2 * kQueryMargin;
  const PhysicsStamp stamp = stampFor(rb);
  NearStatics& near = rb.near_;
  if (near.covers(p, need, need + kNearReach, stamp)) return;
  if (near.solids.capacity() == 0) {
    // Room for a crowded corner, so that walking on never needs more.
    near.solids.reserve(32);
    near.triggers.reserve(32);
    rb.triggers_.reserve(8);
    rb.solids_.reserve(8);
  }
  near.anchor = p;
  near.reach = need + kNearReach;
  near.stamp = stamp;
  rb.clearance_.forget();  // it was measured against the old list
  auto gather = [&](std::vector<NearStatics::Entry>& list, bool trigger) {
    query(p, near.reach, trigger);
    list.clear();
    for (uint32_t i : candidates_) {
      // Most tiles let a unit pass: only the ones that stop it are kept.
      if (!trigger && !blocked(rb, bodyObject, statics_[i])) continue;
      const NearStatics::Entry n{maxSeparation(statics_[i], p), i};
      // Insertion keeps the short list sorted without touching the heap.
      list.push_back(n);
      for (size_t k = list.size() - 1; k > 0 && list[k - 1].separation > n.separation; --k)
        std::swap(list[k], list[k - 1]);
    }
  };
  gather(near.solids, false);
  gather(near.triggers, true);
}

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

void PhysicsWorld::stepBody(BodyEntry& e, GameObject* g, float dt) {
  Rigidbody& rb = *e.body;
  if (!g->activeInHierarchy()) {
    // Put away: when it is shown again its contacts begin afresh.
    rb.triggers_.clear();
    rb.solids_.clear();
    rb.hasTarget_ = false;
    rb.clearance_.forget();
    rb.near_.forget();
    e.rest.wake();
    return;
  }
  if (rb.layerId_ < 0 || !sameText(rb.layerName_, g->layer)) {
    rb.layerName_ = g->layer;
    rb.layerId_ = layerId(g->layer);
  }
  const glm::vec3 before = g->position();
  if (e.rest.holds(rb, rb.hasTarget_, before, stampFor(rb))) return;
  e.rest.wake();
  glm::vec2 p = xz(before);
  const bool still = !rb.hasTarget_ && rb.velocity.x == 0.0f && rb.velocity.z == 0.0f;
  if (rb.hasTarget_) {
    p = xz(rb.target_);
    rb.hasTarget_ = false;
  } else {
    p += xz(rb.velocity) * dt;
  }

  // Solids: push out along the shallowest way, so the motion along a wall survives (sliding).
  newSet_.clear();
  const float r = rb.solidRadius;
  nearby(rb, *g, p);
  bool moved = false;
  if (r > 0) {
    candidates_.clear();
    // The separation from a point changes no faster than the point moves: a static that was
    // further from the anchor than the body's reach plus its way since cannot be touched now.
    const float reach = r + kQueryMargin + glm::length(p - rb.near_.anchor);
    for (const NearStatics::Entry& ns : rb.near_.solids) {
      if (ns.separation >= reach) break;
      const uint32_t i = ns.index;
      if (maxSeparation(statics_[i], p) < r + kQueryMargin) candidates_.push_back(i);
    }
    const size_t n = candidates_.size();
    const glm::vec2 unpushed = p;
    for (int pass = 0; pass < kPushPasses && n; ++pass) {
      bool pushed = false;
      for (uint32_t i : candidates_) {
        glm::vec2 push;
        if (!penetration(statics_[i], p, r, 0.0f, push)) continue;
        p += push;
        pushed = true;
        // Wedged in a corner, the next wall's push can carry the body off this one: it was
        // touched all the same.
        if (!contains(newSet_, statics_[i].obj)) newSet_.push_back(statics_[i].obj);
      }
      if (!pushed) break;
    }
    const glm::vec2 d = glm::abs(p - unpushed);
    moved = std::max(d.x, d.y) > kQueryMargin;
    for (uint32_t i : candidates_) {
      const Static& s = statics_[i];
      glm::vec2 push;
      if (penetration(s, p, r, kTouchSlack, push) && !contains(newSet_, s.obj))
        newSet_.push_back(s.obj);
    }
  }
  if (p.x != before.x || p.y != before.z) g->setPosition({p.x, before.y, p.y});
  bool called = false;
  if (newSet_ != rb.solids_) {  // mostly both empty: nothing to copy
    oldSet_.assign(rb.solids_.begin(), rb.solids_.end());
    rb.solids_.assign(newSet_.begin(), newSet_.end());
    for (ObjectId id : newSet_)
      if (!contains(oldSet_, id)) {
        dispatch(e.id, id, kBump);
        called = true;
      }
  }

  // Triggers: ends first, then begins, so a unit crossing a border leaves one tile, then enters.
  if (called) {
    g = scene_.resolve(e.id);
    if (!g || !g->activeInHierarchy()) return;
  }
  // Which triggers a body touches depends only on where it is and where they are: until it has
  // gone further than its clearance from the last full test, nothing can begin or end.
  if (moved)
    nearby(rb, *g, p);  // a long push-out (a wedged body): make sure the list still covers it
  const bool unmoved = still && !called && p.x == before.x && p.y == before.z;
  auto settle = [&] { e.rest.settle(rb, before, stampFor(rb)); };
  const float tr = rb.triggerRadius;
  if (rb.clearance_.holds(p, tr, staticsEpoch_)) {
    if (unmoved) settle();
    return;
  }
  const NearStatics& near = rb.near_;
  newSet_.clear();
  const float fromAnchor = glm::length(p - near.anchor);
  // Beyond the list everything is at least this far (the list covers the body's reach).
  float clear =
      near.reach - std::max(std::abs(p.x - near.anchor.x), std::abs(p.y - near.anchor.y)) - tr;
  for (const NearStatics::Entry& ns : near.triggers) {
    // The separation changes no faster than the body moves; sorted, the rest are further.
    const float atLeast = ns.separation - fromAnchor;
    if (atLeast >= tr && atLeast - tr >= clear) break;
    const uint32_t i = ns.index;
    const float sep = maxSeparation(statics_[i], p);
    clear = std::min(clear, std::abs(sep) - tr);
    // Too far to touch, measured for the clearance only: the bound from the anchor loosens as
    // the body walks from it, and a body far out would test its triggers every step.
    if (atLeast >= tr) continue;
    glm::vec2 push;
    if (sep < tr && penetration(statics_[i], p, tr, 0.0f, push) &&
        !contains(newSet_, statics_[i].obj))
      newSet_.push_back(statics_[i].obj);
  }
  rb.clearance_ = {p, tr, clear, staticsEpoch_};
  if (newSet_ == rb.triggers_) {  // in the same tile as the last test: nothing begins or ends
    if (unmoved) settle();
    return;
  }
  oldSet_.assign(rb.triggers_.begin(), rb.triggers_.end());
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
    blockCache_.assign(size_t(kLayerCacheSize) * kLayerCacheSize, 0);
  }
  refreshBodies();
  // Bodies added by handlers during this step wait for the next one (bodies_ is rebuilt only
  // above, so its entries stay put through the walk).
  const size_t n = bodies_.size();
  for (size_t i = 0; i < n; ++i) {
    BodyEntry& e = bodies_[i];
    GameObject* g = scene_.resolve(e.id);
    if (!g || !e.body || restsAsRoot(e, *g)) continue;
    stepBody(e, g, float(dt));
    // A handler that changed the colliders (a tile built or destroyed) is seen by the next body.
    if (seenColliders_ != scene_.collidersVersion()) rebuildStatics();
  }
}

bool PhysicsWorld::restsAsRoot(const BodyEntry& e, const GameObject& g) const {
  // The game's units sit at the root, where being active and the world position are the
  // object's own: a standing unit is passed over here without stepBody's walks up the parents.
  // Anything else, or a layer renamed since its id was taken, goes the full way.
  const Rigidbody& rb = *e.body;
  return e.rest.resting() && !g.node().parent && g.activeSelf() && rb.layerId_ >= 0 &&
         sameText(rb.layerName_, g.layer) &&
         e.rest.holds(rb, rb.hasTarget_, g.node().localPosition, stampFor(rb));
}

std::vector<ObjectRef> PhysicsWorld::collidersAt(glm::vec2 p, bool triggers) const {
  std::vector<ObjectRef> out;
  for (ObjectId id : scene_.colliders()) {
    const GameObject* g = scene_.resolve(id);
    if (!g || !g->activeInHierarchy()) continue;
    for (const auto& c : g->components()) {
      const auto* hc = dynamic_cast<const HexCollider*>(c.get());
      if (!hc || hc->isTrigger != triggers) continue;
      glm::vec2 push;
      if (penetration(shapeOf(scene_, *g, *hc), p, 0.0f, 0.0f, push)) {
        out.push_back(g->ref());
        break;
      }
    }
  }
  return out;
}

}  // namespace tavuli
