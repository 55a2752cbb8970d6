// Physics on the flat hex plane (x, z). Units carry a Rigidbody: a solid circle and a small trigger
// circle. Tiles carry HexColliders: a solid hexagon on the tile and a smaller trigger hexagon on
// its "ColHexTile" child. Static colliders sit in a uniform grid so a body tests only the few
// nearby. Whether a body's layer is stopped by a collider's layer comes from the LayerMatrix
// (data).
#pragma once

#include <array>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene.h"

namespace tavuli {

// What a body's remembered look-ups were made against: the static colliders (the world's rebuild
// count), their layers (Scene::layersVersion, moved by a tile changing class), the layer matrix
// and the body's own layer. Any change to one of them makes the look-ups stale.
struct PhysicsStamp {
  uint64_t statics = 0;  // 0: never current
  uint64_t layers = 0;
  uint64_t matrix = 0;
  int bodyLayer = -1;
  bool operator==(const PhysicsStamp& o) const {
    return statics == o.statics && layers == o.layers && matrix == o.matrix &&
           bodyLayer == o.bodyLayer;
  }
};

// Where a body's triggers were last tested, and how far it may go from there before one can
// begin or end. Good while the statics are the same rebuild (`epoch`) and its trigger radius.
struct TriggerClearance {
  glm::vec2 at{0.0f};
  float radius = 0.0f;
  float clear = 0.0f;
  uint64_t epoch = 0;  // 0: never tested
  bool holds(glm::vec2 p, float triggerRadius, uint64_t staticsEpoch) const;
  void forget() { epoch = 0; }
};

// The statics around `anchor` that a body may reach before it has gone `reach` from there: the
// solids that block its layer and the triggers, good while `stamp` is current. Each keeps its
// separation from the anchor; the lists are sorted by it, so a step reads only the few a body
// can reach from where it is now.
struct NearStatics {
  struct Entry {
    float separation;
    uint32_t index;
  };
  glm::vec2 anchor{0.0f};
  float reach = 0.0f;
  PhysicsStamp stamp;
  std::vector<Entry> solids, triggers;
  // Whether a body at `p`, needing `need` around it, with `wantReach` and the world as `now`,
  // still finds all it can touch here.
  bool covers(glm::vec2 p, float need, float wantReach, const PhysicsStamp& now) const;
  void forget() { stamp = {}; }
};

// A moving body. The controlled unit is moved to a position (MovePosition), others by a velocity.
class Rigidbody : public ComponentOf<Rigidbody> {
 public:
  Rigidbody() { engineList_ = EngineList::Body; }
  // A copy starts touching nothing: its contacts begin afresh at its first step.
  Rigidbody(const Rigidbody& o)
      : ComponentOf<Rigidbody>(o),
        velocity(o.velocity),
        solidRadius(o.solidRadius),
        triggerRadius(o.triggerRadius) {}
  Rigidbody& operator=(const Rigidbody& o) {
    velocity = o.velocity;
    solidRadius = o.solidRadius;
    triggerRadius = o.triggerRadius;
    return *this;
  }
  glm::vec3 velocity{0.0f};    // world units per second; y ignored
  float solidRadius = 0.5f;    // stopped by blocked colliders
  float triggerRadius = 0.1f;  // touches trigger colliders

  // Moves to `p` (x, z) at the next physics step, then resolves against walls.
  void MovePosition(const glm::vec3& p) {
    target_ = p;
    hasTarget_ = true;
  }
  glm::vec3 position() const;

 private:
  friend class PhysicsWorld;
  // In the order a walking body's step reads them, so that it touches few cache lines.
  glm::vec3 target_{0.0f};
  bool hasTarget_ = false;
  int layerId_ = -1;
  TriggerClearance clearance_;
  NearStatics near_;
  std::vector<ObjectId> solids_;    // blocked solids currently touched
  std::string layerName_;           // the object's layer when layerId_ was looked up
  std::vector<ObjectId> triggers_;  // trigger colliders currently touched
};

// A body whose last step moved nothing and reported nothing is at rest: while everything that
// step read is as it was, the next would do the same and is skipped. Kept in the world's dense
// list of bodies, so that checking sixty standing units reads little memory.
class RestWatch {
 public:
  void settle(const Rigidbody& rb, const glm::vec3& at, const PhysicsStamp& stamp) {
    resting_ = true;
    at_ = at;
    radii_[0] = rb.solidRadius;
    radii_[1] = rb.triggerRadius;
    stamp_ = stamp;
  }
  void wake() { resting_ = false; }
  bool resting() const { return resting_; }
  // Whether the body at `at`, with the world as `stamp` says, is still where it settled:
  // unpushed, not sent anywhere, the same size and against the same statics and layers.
  bool holds(const Rigidbody& rb, bool hasTarget, const glm::vec3& at,
             const PhysicsStamp& stamp) const {
    return resting_ && !hasTarget && rb.velocity.x == 0.0f && rb.velocity.z == 0.0f && at == at_ &&
           radii_[0] == rb.solidRadius && radii_[1] == rb.triggerRadius && stamp_ == stamp;
  }

 private:
  bool resting_ = false;
  glm::vec3 at_{0.0f};
  float radii_[2] = {0.0f, 0.0f};
  PhysicsStamp stamp_;
};

// A static convex hexagon (any convex polygon of six corners) in the object's local x, z.
class HexCollider : public ComponentOf<HexCollider> {
 public:
  HexCollider() { engineList_ = EngineList::Collider; }
  bool isTrigger = false;
  std::array<glm::vec2, 6> corners{};  // counter-clockwise, local x and z, before scale
};

// Which body layers are stopped by which collider layers; every other pair lets the body pass.
class LayerMatrix {
 public:
  void block(const std::string& bodyLayer, const std::string& colliderLayer) {
    blocked_.insert({bodyLayer, colliderLayer});
    ++version_;
  }
  bool blocks(const std::string& bodyLayer, const std::string& colliderLayer) const {
    // Looked up by reference: layer names are long (Japanese), copies would go to the heap.
    return blocked_.count(std::tie(bodyLayer, colliderLayer)) != 0;
  }
  void clear() {
    blocked_.clear();
    ++version_;
  }
  uint64_t version() const { return version_; }  // changes with every edit

 private:
  // Orders pairs of names and pairs of references to names alike.
  struct PairLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    }
  };
  std::set<std::pair<std::string, std::string>, PairLess> blocked_;
  uint64_t version_ = 1;
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Scene& scene) : scene_(scene) {}
  LayerMatrix& layers() { return layers_; }
  const LayerMatrix& layers() const { return layers_; }

  // One fixed step: integrate bodies, push them out of blocked solids (sliding along them), then
  // report, to the body's components with kHookContacts: BumpBegin for a blocked solid newly
  // touched, ContactEnd for triggers left, ContactBegin for triggers newly touched.
  void step(double dt);
  // Static colliders are gathered again at the next step (call after tiles are built or moved).
  void markStaticDirty() { staticDirty_ = true; }

  // Helpers for rules and tools: the static colliders whose shape contains the point.
  std::vector<ObjectRef> collidersAt(glm::vec2 p, bool triggers) const;

 private:
  Scene& scene_;
  LayerMatrix layers_;
  bool staticDirty_ = true;
  // implementation detail: grid of static colliders
 public:
  struct Static {
    ObjectId obj;
    const GameObject* object;          // valid while the list is current (rebuilt on any change)
    std::array<glm::vec2, 6> corners;  // world x, z, counter-clockwise
    std::array<glm::vec2, 6> normals;  // outward unit normal of the edge from corner i to i+1
    std::array<float, 6> offsets;      // normal . corner
    glm::vec2 min, max;
    bool trigger;
    int layerId;            // of the object's layer when it was last looked up
    std::string layerName;  // that layer
  };

 private:
  struct BodyEntry {
    ObjectId id;
    Rigidbody* body;
    RestWatch rest;  // starts awake: a list built again costs each body one full step
  };
  std::vector<Static> statics_;
  // Two grids, [0] solids and [1] triggers: per cell, a range of cellItems_ (CSR layout).
  std::vector<uint32_t> cellStart_[2];
  std::vector<uint32_t> cellItems_[2];
  std::vector<glm::vec4> boxes_;  // per static: min x, min z, max x, max z (kept apart: hot)
  glm::vec2 gridOrigin_{0.0f};
  int gridW_ = 0, gridH_ = 0;
  float cell_ =
      2.0f;  // half a tile: a unit's query touches one to four cells of two or three hexagons
  uint64_t seenColliders_ = 0;
  uint64_t staticsEpoch_ = 0;  // counts rebuilds; never 0 after the first
  std::vector<uint32_t> stamp_;
  uint32_t stampNow_ = 0;
  std::vector<uint32_t> candidates_;
  std::vector<ObjectId> oldSet_, newSet_;
  std::vector<BodyEntry> bodies_;
  std::vector<ObjectId> bodyIds_;  // the scene's list bodies_ was made from
  // Layer names seen so far, and whether a pair blocks (0 unknown, 1 passes, 2 blocks).
  std::vector<std::string> layerNames_;
  std::vector<uint8_t> blockCache_;
  uint64_t seenLayers_ = 0;
  void rebuildStatics();
  void refreshBodies();
  int layerId(const std::string& name);
  bool blocked(Rigidbody& body, const GameObject& bodyObject, Static& s);
  bool blockedSlow(Rigidbody& body, const GameObject& bodyObject, Static& s);
  void query(glm::vec2 c, float r, bool trigger);
  void nearby(Rigidbody& rb, const GameObject& bodyObject, glm::vec2 p);
  PhysicsStamp stampFor(const Rigidbody& rb) const;
  bool restsAsRoot(const BodyEntry& e, const GameObject& g) const;
  void dispatch(ObjectId bodyId, ObjectId otherId, int what);
  // `g` is the body's object, resolved.
  void stepBody(BodyEntry& e, GameObject* g, float dt);
};

}  // namespace tavuli
