/*
 * Turns the scene into draw lists once per frame: shape instances for the 3D world, blob shadows,
 * camera-facing quads, interface quads and hit areas. gather first walks the object tree in 3D,
 * which also collects canvases, labels and sprites for later steps; labels and sprites wait until
 * the camera is known, and gatherUi lays out the canvases last. Impl carries what must outlive a
 * frame, such as text layouts, body positions, dust puffs and emitter clocks. hitTest later reads
 * the lists that gather filled.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "platform/animator.h"
#include "platform/desktop/draw_lists.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui_model.h"

namespace tavuli::desktop {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2.0f * kPi;

// Index in the high half, generation in the low: an object that reuses a slot under a new
// generation gets its own cache entries. The sweep at the end of gather unpacks keys in this
// order.
uint64_t keyOf(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }
glm::vec4 vec(const Color& c) { return {c.r, c.g, c.b, c.a}; }
glm::vec4 tint(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

bool startsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

glm::mat4 localMatrix(const Node& n) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), n.localPosition) * glm::mat4_cast(n.localRotation);
  return glm::scale(m, n.localScale);
}

// The components the renderer cares about, found in one pass over an object's list.
struct Parts {
  const MeshRenderer* mesh = nullptr;
  const TextLabel* label = nullptr;
  const SpriteDisplay* sprite = nullptr;
  const Animator* animator = nullptr;
  const ParticleEffect* particles = nullptr;
  const Rigidbody* body = nullptr;
  const Camera* camera = nullptr;
  const Canvas* canvas = nullptr;
  const RectTransform* rect = nullptr;
  const UiText* text = nullptr;
  const UiImage* image = nullptr;
  const UiButton* button = nullptr;
};

// Matches exact types, so a class derived from one of these is not picked up, and a later
// component of the same type replaces an earlier one. The exact match is also what makes each
// static_cast valid.
Parts scan(const GameObject& o) {
  Parts p;
  for (const auto& c : o.components()) {
    const Component* comp = c.get();
    const std::type_info& t = typeid(*comp);
    if (t == typeid(MeshRenderer)) p.mesh = static_cast<const MeshRenderer*>(comp);
    else if (t == typeid(TextLabel)) p.label = static_cast<const TextLabel*>(comp);
    else if (t == typeid(SpriteDisplay)) p.sprite = static_cast<const SpriteDisplay*>(comp);
    else if (t == typeid(Animator)) p.animator = static_cast<const Animator*>(comp);
    else if (t == typeid(ParticleEffect)) p.particles = static_cast<const ParticleEffect*>(comp);
    else if (t == typeid(Rigidbody)) p.body = static_cast<const Rigidbody*>(comp);
    else if (t == typeid(Camera)) p.camera = static_cast<const Camera*>(comp);
    else if (t == typeid(Canvas)) p.canvas = static_cast<const Canvas*>(comp);
    else if (t == typeid(RectTransform)) p.rect = static_cast<const RectTransform*>(comp);
    else if (t == typeid(UiText)) p.text = static_cast<const UiText*>(comp);
    else if (t == typeid(UiImage)) p.image = static_cast<const UiImage*>(comp);
    else if (t == typeid(UiButton)) p.button = static_cast<const UiButton*>(comp);
  }
  return p;
}

// Fast at first, slowing to a stop: 0.5 gives 0.75. Clamping lets callers pass times before the
// start or past the end.
float easeOut(float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  return 1.0f - (1.0f - u) * (1.0f - u);
}

// 2D affine helpers for the interface (column vectors, glm::mat3).
glm::mat3 translate2(glm::vec2 t) {
  glm::mat3 m(1.0f);
  m[2] = glm::vec3(t, 1.0f);
  return m;
}
glm::vec2 apply(const glm::mat3& m, glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1.0f)); }

}  // namespace

// params.x picks the kind of quad: 0 a rounded rectangle, 1 a glyph, 2 a circle, 3 a diamond, 4
// the stick's outer quad. Corners and uv must come in the same order; the callers here go from
// bottom left counter-clockwise.
void QuadSink::quad(const glm::vec3 (&c)[4], const glm::vec2 (&uv)[4], const glm::vec4& color,
                    const glm::vec4& params) {
  for (int i = 0; i < 4; ++i) out_.push_back({c[i], uv[i], color, params});
}

void DrawLists::clear() {
  // The buckets are emptied, not removed: their positions are shape indices, and their capacity is
  // reused next frame.
  for (auto& v : opaque) v.clear();
  for (auto& v : transparent) v.clear();
  shadows.clear();
  world.clear();
  ui.clear();
  hits.clear();
  texts.clear();
  camera = CameraView{};
}

size_t DrawLists::instanceCount() const {
  size_t n = shadows.size();
  for (auto& v : opaque) n += v.size();
  for (auto& v : transparent) n += v.size();
  return n;
}

struct SceneGatherer::Impl {
  explicit Impl(GlyphAtlas& a) : atlas(a), layouter(a) {}
  // Held by reference: the atlas must outlive the gatherer.
  GlyphAtlas& atlas;
  TextLayouter layouter;

  struct CachedText {
    std::string text;
    Color color;
    float size = 0, width = 0;
    TextAlign align = TextAlign::Left;
    bool wrap = false;
    uint32_t seen = 0;
    TextBlock block;
  };
  std::unordered_map<uint64_t, CachedText> texts;

  // A body's last two positions in world space, with the frame it was last visited; a skipped
  // frame makes the pair start afresh.
  struct Motion {
    glm::vec3 prev{0.0f}, curr{0.0f};
    uint32_t seen = 0;
  };
  std::unordered_map<uint64_t, Motion> motions;
  long long lastSteps = -1;
  bool stepped = false;

  struct Puff {
    glm::vec3 position{0.0f};
    float age = 0, life = 0, size = 0;
  };
  // A ring: once it wraps, the oldest slots are overwritten. One emitter makes 20 puffs a second
  // that live less than 0.7 s, so about 14 at a time, and 160 slots serve some eleven emitters at
  // once.
  std::array<Puff, 160> puffs{};
  size_t nextPuff = 0;
  std::unordered_map<uint64_t, float> emitClock;
  // The state must not be zero, since xorshift would then give zero for good.
  uint64_t rng = 0x2545F4914F6CDD1Dull;

  uint32_t frame = 0;
  float time = 0, alpha = 0, dt = 0;
  glm::vec3 groundMin{0.0f}, groundMax{0.0f};  // extent of the tiles drawn this frame
  std::vector<GameObject*> roots, canvases;
  struct Deferred {
    const GameObject* object;
    glm::mat4 world;
    const TextLabel* label;
    const SpriteDisplay* sprite;
  };
  std::vector<Deferred> billboards;

  // The animated ancestor (if any) of the node being visited, for hands at their IK anchors.
  struct AnimContext {
    const Animator* animator = nullptr;
    glm::mat4 logicalToDrawn{1.0f};
  };

  // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
  float random01() {
    rng ^= rng << 13;
    rng ^= rng >> 7;
    rng ^= rng << 17;
    return float(rng >> 40) / float(1ull << 24);
  }

  // Lays text out again only when one of its inputs changed. The returned block holds until the
  // next call with the same id or the sweep at the end of gather; adding other entries to the map
  // does not move it.
  const TextBlock& layout(ObjectId id, const std::string& text, const Color& color, float size,
                          float width, TextAlign align, bool wrap) {
    CachedText& c = texts[keyOf(id)];
    c.seen = frame;
    if (c.block.lines == 0 || c.text != text || !(c.color == color) || c.size != size ||
        c.width != width || c.align != align || c.wrap != wrap) {
      c.text = text;
      c.color = color;
      c.size = size;
      c.width = width;
      c.align = align;
      c.wrap = wrap;
      layouter.layout(text, color, size, width, align, wrap, c.block);
      // Zero lines means not laid out yet; marking an empty result as one line keeps it from being
      // redone every frame.
      if (c.block.lines == 0) c.block.lines = 1;
    }
    return c.block;
  }
};

// The plane for blob shadows is built first, so its index is ready for gather to hand out as
// shadowShape.
SceneGatherer::SceneGatherer(GlyphAtlas& atlas) : impl_(std::make_unique<Impl>(atlas)) {
  Mesh plane;
  plane.primitive = Primitive::Plane;
  planeShape_ = shapeOf(plane);
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
SceneGatherer::~SceneGatherer() = default;

// Looks a mesh up by address first, then by shapeKey, so meshes with equal keys share one built
// shape. The index is the place in shapes_ and also the bucket in the opaque and transparent
// lists. A mesh changed in place keeps the index it got first.
int SceneGatherer::shapeOf(const Mesh& mesh) {
  auto it = shapeIndex_.find(&mesh);
  if (it != shapeIndex_.end()) return it->second;
  std::string key = shapeKey(mesh);
  int index;
  auto k = shapeByKey_.find(key);
  if (k != shapeByKey_.end()) {
    index = k->second;
  } else {
    index = int(shapes_.size());
    shapes_.push_back({key, buildShape(mesh)});
    shapeByKey_.emplace(key, index);
  }
  // The stack-made plane above must not be remembered by address.
  if (mesh.name.size() || mesh.primitive != Primitive::Plane || planeShape_ >= 0)
    shapeIndex_.emplace(&mesh, index);
  return index;
}

namespace {

struct Walk3D {
  SceneGatherer& g;
  SceneGatherer::Impl& s;
  Engine& engine;
  DrawLists& out;

  // Files one instance under its shape, growing both bucket lists together so that one index fits
  // either. Without a material it takes the default colour, roughness 0.8 and no emission. An
  // alpha below 0.999 or the material's flag sends it to the transparent list.
  void instance(int shape, const glm::mat4& model, const Material* mat, float alphaScale = 1.0f) {
    if (size_t(shape) >= out.opaque.size()) {
      out.opaque.resize(size_t(shape) + 1);
      out.transparent.resize(size_t(shape) + 1);
    }
    Color c = mat ? mat->color : Color{};
    c.a *= alphaScale;
    glm::vec4 params(mat ? mat->roughness : 0.8f, mat ? mat->emission : 0.0f, 0.0f, 0.0f);
    const bool see = c.a < 0.999f || (mat && mat->transparent);
    (see ? out.transparent : out.opaque)[size_t(shape)].push_back({model, vec(c), params});
  }

  // The procedural pose of an animated node: a transform in its parent's space.
  glm::mat4 pose(const Animator& a, const Node& n, ObjectId id) {
    // A different offset per object, so neighbours don't sway in step: index 1 starts 0.618 of a
    // turn in, index 2 0.236.
    const float phase = std::fmod(float(id.index) * 0.618034f, 1.0f) * kTau;
    const std::string& state = a.currentState();
    const float t = float(a.stateTime());
    float length = 0.0f;
    auto it = a.stateLengths.find(state);
    if (it != a.stateLengths.end()) length = float(it->second);
    // Progress through a timed state, 0 to 1; a state without a positive length gets 0.
    const float u = length > 0 ? std::clamp(t / length, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 fwd = n.localRotation * glm::vec3(0, 0, 1);
    const glm::vec3 side = n.localRotation * glm::vec3(1, 0, 0);
    const glm::vec3 pivot(n.localPosition.x, 0.0f, n.localPosition.z);  // the feet
    glm::vec3 move(0.0f);
    float roll = 0.0f, pitch = 0.0f, squash = 0.0f;
    const float T = s.time;
    if (state == "Walk" || state == "運搬") {
      // abs turns each sine cycle into two hops, while roll keeps the sign and leans to either
      // side in turn. At 1.7 cycles a second that makes 3.4 hops.
      float step = std::sin(T * kTau * 1.7f + phase);
      move.y = std::abs(step) * (state == "運搬" ? 0.05f : 0.08f);
      roll = step * 0.06f;
      pitch = 0.05f;
    } else if (state == "Run") {
      float step = std::sin(T * kTau * 2.6f + phase);
      move.y = std::abs(step) * 0.15f;
      roll = step * 0.05f;
      pitch = 0.14f;
    } else if (state == "攻撃") {
      // Out and back: 0 at both ends and full at half time, 0.45 forward, so the move ends where
      // it began.
      float lunge = std::sin(kPi * u);
      move += fwd * (0.45f * lunge);
      pitch = 0.3f * lunge;
    } else if (state == "獲得") {
      move.y = 4.0f * 0.45f * u * (1.0f - u);
      squash = -0.12f * std::sin(kPi * u);
    } else if (state == "死亡") {
      // Uses the raw time, since u stays 0 in a state that holds. The fall takes 0.6 s; easeOut
      // clamps the second value to 0 until then, and the sinking ends at 2.1 s.
      roll = 1.5f * easeOut(t / 0.6f);  // topples onto its side and stays
      move.y = -0.1f * easeOut((t - 0.6f) / 1.5f);
    } else {  // Idle: a slow sway and breath
      roll = std::sin(T * 1.3f + phase) * 0.035f;
      squash = std::sin(T * 2.1f + phase) * 0.025f;
    }
    glm::mat4 r = glm::rotate(glm::mat4(1.0f), roll, fwd) * glm::rotate(glm::mat4(1.0f), pitch, side);
    // Tilts about the feet: the pivot goes to the origin, is turned, and goes back with the hop or
    // lunge added.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), move + pivot) * r *
                  glm::translate(glm::mat4(1.0f), -pivot);
    glm::mat4 local = localMatrix(n);
    // Scales in the body's own space, before any tilt. At squash 0.025 it is 1.025 tall and 0.9875
    // wide, so the volume hardly changes.
    if (squash != 0.0f) local = local * glm::scale(glm::mat4(1.0f), {1 - squash * 0.5f, 1 + squash, 1 - squash * 0.5f});
    return m * local;
  }

  // Carries two transforms down the tree: logical is the node's real place, drawn adds poses,
  // falling drops and interpolation. Physics positions and the camera are read from logical, while
  // meshes and labels are placed by drawn. An inactive object hides its whole subtree, and anim
  // goes by value so that siblings do not see each other's animator.
  void visit(GameObject& o, const glm::mat4& parentLogical, const glm::mat4& parentDrawn,
             const GameObject* parent, SceneGatherer::Impl::AnimContext anim) {
    if (!o.activeSelf()) return;
    static const char* hide = std::getenv("TAVULI_DEBUG_HIDE");
    if (hide && o.name == hide) return;
    const Parts p = scan(o);
    if (p.canvas) {
      s.canvases.push_back(&o);
      return;
    }
    const Node& n = o.node();
    glm::mat4 local = localMatrix(n);
    glm::mat4 logical = parentLogical * local;
    glm::mat4 drawn;
    if (p.animator) {
      drawn = parentDrawn * pose(*p.animator, n, o.id());
    } else if (parent && startsWith(parent->name, "Obj_雨") && startsWith(o.name, "Drop")) {
      // rain keeps falling from the cloud
      float phase = std::fmod(float(o.id().index) * 0.37f, 1.0f);
      // fall runs from 0 to 1 and starts again 1.3 times a second, taking the drop from 0.35 above
      // its place to 0.75 below.
      float fall = std::fmod(s.time * 1.3f + phase, 1.0f);
      drawn = parentDrawn * glm::translate(glm::mat4(1.0f), {0, 0.35f - fall * 1.1f, 0}) * local;
    } else if (parent && startsWith(parent->name, "Obj天候寒波") && startsWith(o.name, "Flake")) {
      float phase = std::fmod(float(o.id().index) * 0.53f, 1.0f) * kTau;
      float fall = std::fmod(s.time * 0.45f + phase, 1.0f);
      drawn = parentDrawn *
              glm::translate(glm::mat4(1.0f), {std::sin(s.time * 2 + phase) * 0.12f, 0.3f - fall * 0.7f, 0}) *
              local;
    } else {
      drawn = parentDrawn * local;
    }

    if (p.body) {
      // Draw bodies between their last two physics positions.
      auto& m = s.motions[keyOf(o.id())];
      glm::vec3 now = glm::vec3(logical[3]);
      // A gap in frames means the object was not visited for a while, and a jump over 3 units
      // counts as a teleport. Blending in these cases would drag the body through the space
      // between.
      if (m.seen == 0 || m.seen + 1 < s.frame || glm::distance(now, m.curr) > 3.0f) {
        m.prev = m.curr = now;  // new, or placed anew: nothing to interpolate from
      } else if (s.stepped) {
        m.prev = m.curr;
        m.curr = now;
      } else if (now != m.curr) {
        m.prev = m.curr = now;  // moved outside physics (a tween): draw it where it is
      }
      m.seen = s.frame;
      // With prev at x 1, curr at 2 and alpha 0.25 the body is drawn at 1.25, an offset of -0.75.
      // The offset is in world space and reaches the children through drawn.
      glm::vec3 at = glm::mix(m.prev, m.curr, s.alpha);
      glm::vec3 offset = at - now;
      drawn = glm::translate(glm::mat4(1.0f), offset) * drawn;
      // blob shadow on the ground under it
      const bool cloud = o.layer == "天候";
      // The shadow follows the interpolated position, not the pose, so it stays down while the
      // body hops. A solidRadius of 0.5 gives r 0.85, or 1.3 for a cloud.
      float r = std::max(0.45f, p.body->solidRadius * (cloud ? 2.6f : 1.7f));
      glm::mat4 sm = glm::translate(glm::mat4(1.0f), {at.x, at.y + 0.03f, at.z}) *
                     glm::scale(glm::mat4(1.0f), {r * 2, 1, r * 2});
      out.shadows.push_back({sm, {0.16f, 0.1f, 0.05f, cloud ? 0.22f : 0.38f}, {0, 0, 1, 0}});
    }

    if (anim.animator && (o.name == "RightHand" || o.name == "LeftHand")) {
      const auto& hand = anim.animator->hands[o.name == "RightHand" ? 0 : 1];
      if (hand.positionWeight > 0.0f) {
        // The target belongs to the real pose, so it is carried into the drawn one first;
        // otherwise the hand would miss its anchor while the body hops or leans.
        glm::vec3 target = glm::vec3(anim.logicalToDrawn * glm::vec4(hand.position, 1.0f));
        drawn[3] = glm::vec4(glm::mix(glm::vec3(drawn[3]), target, std::min(1.0f, hand.positionWeight)), 1.0f);
      }
    }

    // Set after the hand step, so an object's own animator counts only for its descendants, and
    // the nearest animated ancestor wins.
    if (p.animator) {
      anim.animator = p.animator;
      anim.logicalToDrawn = drawn * glm::inverse(logical);
    }

    if (p.mesh && p.mesh->enabled && p.mesh->mesh && p.mesh->mesh->primitive == Primitive::HexPrism) {
      glm::vec3 c(drawn[3]);
      glm::vec3 half = p.mesh->mesh->size * 0.5f;
      // Tiles are taken to lie below their origin, down by size.y.
      s.groundMin = glm::min(s.groundMin, c - glm::vec3(half.x, p.mesh->mesh->size.y, half.z));
      s.groundMax = glm::max(s.groundMax, c + glm::vec3(half.x, 0.0f, half.z));
    }
    if (p.mesh && p.mesh->enabled && p.mesh->mesh)
      instance(g.shapeOf(*p.mesh->mesh), drawn * glm::scale(glm::mat4(1.0f), shapeScale(*p.mesh->mesh)),
               p.mesh->material.get());
    // The first camera in walk order wins. It takes the real transform, so poses and interpolation
    // do not shake the view.
    if (p.camera && !out.camera.found) camera(*p.camera, logical);
    if (p.label || p.sprite) s.billboards.push_back({&o, drawn, p.label, p.sprite});
    if (p.particles && p.particles->isEmitting()) emit(o, glm::vec3(drawn[3]));

    for (ObjectId c : n.children)
      if (GameObject* child = o.scene().resolve(c)) visit(*child, logical, drawn, &o, anim);
  }

  void camera(const Camera& cam, const glm::mat4& world) {
    CameraView& v = out.camera;
    v.found = true;
    v.position = glm::vec3(world[3]);
    // Normalizing drops any scale on the camera's node, which would otherwise stretch the view.
    v.right = glm::normalize(glm::vec3(world[0]));
    v.up = glm::normalize(glm::vec3(world[1]));
    v.forward = glm::normalize(glm::vec3(world[2]));
    // The camera looks along its +z with +x to the right (the scene's convention); GL looks
    // along -z, so mirror z on the way into view space.
    glm::mat4 rigid(1.0f);
    rigid[0] = glm::vec4(v.right, 0);
    rigid[1] = glm::vec4(v.up, 0);
    rigid[2] = glm::vec4(v.forward, 0);
    rigid[3] = glm::vec4(v.position, 1);
    // A point 5 units ahead has z 5 in the camera's frame and -5 in view space.
    v.view = glm::scale(glm::mat4(1.0f), {1, 1, -1}) * glm::inverse(rigid);
    float aspect = out.viewport.y > 0 ? out.viewport.x / out.viewport.y : 16.0f / 9.0f;
    v.projection = glm::perspective(glm::radians(std::clamp(cam.fovDegrees, 5.0f, 150.0f)), aspect,
                                    std::max(0.01f, cam.nearPlane), std::max(cam.nearPlane + 1, cam.farPlane));
  }

  // Dash puffs: little clouds of dust left behind at the effect's place.
  void emit(const GameObject& o, glm::vec3 at) {
    float& clock = s.emitClock[keyOf(o.id())];
    clock += s.dt;
    constexpr float kEvery = 0.05f;
    int guard = 0;
    // Makes a puff for each 0.05 s gathered, so the rate does not follow the frame rate: 0.12 s
    // gives two and leaves 0.02. After a long frame at most four are made at once, and the rest of
    // the time waits in the clock.
    while (clock >= kEvery && guard++ < 4) {
      clock -= kEvery;
      auto& puff = s.puffs[s.nextPuff];
      s.nextPuff = (s.nextPuff + 1) % s.puffs.size();
      puff.position = at + glm::vec3((s.random01() - 0.5f) * 0.5f, 0.05f + s.random01() * 0.1f,
                                     (s.random01() - 0.5f) * 0.5f);
      puff.age = 0;
      puff.life = 0.45f + s.random01() * 0.25f;
      puff.size = 0.18f + s.random01() * 0.12f;
    }
  }
};

}  // namespace

namespace {

struct UiWalk {
  SceneGatherer::Impl& s;
  DrawLists& out;
  QuadSink sink;
  glm::vec2 reference{1280, 720};

  static void corners(const glm::mat3& m, glm::vec2 lo, glm::vec2 hi, glm::vec3 (&c)[4]) {
    const glm::vec2 p[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    for (int i = 0; i < 4; ++i) c[i] = glm::vec3(apply(m, p[i]), 0.0f);
  }

  // uv counts layout units from the middle, the same unit as the half sizes and the radius in
  // params. The radius is capped at half the shorter side: 18 on a 100 by 20 box becomes 10.
  void rect(const glm::mat3& m, glm::vec2 lo, glm::vec2 hi, const glm::vec4& color, float radius) {
    glm::vec3 c[4];
    corners(m, lo, hi, c);
    glm::vec2 half = (hi - lo) * 0.5f;
    glm::vec2 uv[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    sink.quad(c, uv, color, {0, half.x, half.y, std::min(radius, std::min(half.x, half.y))});
  }

  void text(const glm::mat3& m, const TextBlock& tb, glm::vec2 lo, glm::vec2 hi, float halo, float alpha) {
    const float height = hi.y - lo.y;
    // Centred when it fits: a block 40 tall in a box from 0 to 100 starts at 70. A taller block
    // starts at the box's top edge and runs out below, so its first line stays in view.
    const float top = tb.extent.y <= height ? lo.y + (height + tb.extent.y) * 0.5f : hi.y;
    for (const auto& g : tb.glyphs) {
      glm::vec3 c[4];
      // Glyph positions count downwards from the block's top while y goes up here, hence the
      // subtraction and the swap of p0 and p1.
      corners(m, {lo.x + g.p0.x, top - g.p1.y}, {lo.x + g.p1.x, top - g.p0.y}, c);
      glm::vec2 uv[4] = {{g.uv0.x, g.uv1.y}, {g.uv1.x, g.uv1.y}, {g.uv1.x, g.uv0.y}, {g.uv0.x, g.uv0.y}};
      glm::vec4 col = vec(g.color);
      col.a *= alpha;
      sink.quad(c, uv, col, {1, halo, 0, 0});
    }
  }

  void sprite(const glm::mat3& m, const Sprite& sp, const Color& tintColor, glm::vec2 lo, glm::vec2 hi, ObjectId id) {
    glm::vec3 c[4];
    corners(m, lo, hi, c);
    glm::vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    glm::vec4 col = tint(sp.color, tintColor);
    if (sp.shape == "circle") sink.quad(c, uv, col, {2, 0, 0, 0});
    else if (sp.shape == "diamond") sink.quad(c, uv, col, {3, 0, 0, 0});
    else if (sp.shape == "rounded") sink.quad(c, uv, col, {0, 1, 1, 0.35f});
    if (sp.glyph.empty()) return;
    glm::vec2 size = hi - lo;
    const TextBlock& tb = s.layout(id, sp.glyph, sp.glyphColor, std::min(size.x, size.y) * 0.6f,
                                   size.x, TextAlign::Center, false);
    // Only the tint's alpha reaches the glyph; its colour stays as the sprite defines it.
    text(m, tb, lo, hi, 0.0f, tintColor.a);
  }

  void visit(GameObject& o, const glm::mat3& parentM, glm::vec2 pMin, glm::vec2 pSize,
             bool behindImage, bool root) {
    if (!o.activeSelf()) return;
    const Parts p = scan(o);
    glm::mat3 m = parentM;
    glm::vec2 lo = pMin, size = pSize;
    // The root canvas fills the area it is given, and an object without a RectTransform inherits
    // its parent's box and matrix.
    if (p.rect && !root) {
      const RectTransform& rt = *p.rect;
      const Node& n = o.node();
      // Puts the origin at the object's pivot, so rotation and scale turn about it. In a 1280 by
      // 720 parent starting at 0, anchor 0.5, no offset, size 200 by 80 and pivot 0.5 give at
      // (640, 360) and a box from (-100, -40) to (100, 40).
      glm::vec2 at = pMin + rt.anchor * pSize + rt.anchoredPosition;
      glm::mat3 r3 = glm::mat3_cast(n.localRotation);
      glm::mat3 rs(1.0f);
      rs[0] = glm::vec3(glm::vec2(r3[0]) * n.localScale.x, 0);
      rs[1] = glm::vec3(glm::vec2(r3[1]) * n.localScale.y, 0);
      m = parentM * translate2(at) * rs;
      lo = -rt.pivot * rt.sizeDelta;
      size = rt.sizeDelta;
    }
    const glm::vec2 hi = lo + size;
    if (p.image) {
      const UiImage& img = *p.image;
      if (img.sprite) {
        sprite(m, *img.sprite, img.color, lo, hi, o.id());
      } else if (img.color.a > 0.0f) {
        // A backdrop as large as the whole layout covers the window whatever its shape.
        if (size.x >= reference.x - 0.5f && size.y >= reference.y - 0.5f)
          rect(glm::mat3(1.0f), {0, 0}, out.viewport, vec(img.color), 0);
        else
          rect(m, lo, hi, vec(img.color), img.cornerRadius);
      }
    }
    if (p.text && !p.text->text.empty()) {
      const UiText& t = *p.text;
      const TextBlock& tb = s.layout(o.id(), t.text, t.color, t.fontSize, size.x, t.align, t.wrap);
      // Text straight on the scene gets a soft light halo so it reads over any ground.
      const size_t first = out.ui.size();
      // Only the object's own image or its direct parent's counts as a backing; a grandparent's
      // does not.
      text(m, tb, lo, hi, (p.image || behindImage) ? 0.0f : 0.2f, 1.0f);
      if (out.ui.size() > first) {
        glm::vec2 a(1e9f), b(-1e9f);
        for (size_t i = first; i < out.ui.size(); ++i) {
          a = glm::min(a, glm::vec2(out.ui[i].position));
          b = glm::max(b, glm::vec2(out.ui[i].position));
        }
        out.texts.push_back({o.ref(), a, b});
      }
    }
    // Hits are pushed parent before child, which hitTest relies on. An interactable button is a
    // target; failing that, an image with alpha over 0.05 blocks what lies under it. toLocal takes
    // a window pixel to coordinates around the box's centre, so the test is a plain comparison
    // with halfSize.
    if (p.button && p.button->interactable) {
      glm::mat3 toLocal = translate2(-(lo + hi) * 0.5f) * glm::inverse(m);
      out.hits.push_back({toLocal, size * 0.5f, o.ref(), true});
    } else if (p.image && p.image->color.a > 0.05f) {
      glm::mat3 toLocal = translate2(-(lo + hi) * 0.5f) * glm::inverse(m);
      out.hits.push_back({toLocal, size * 0.5f, ObjectRef{}, false});
    }
    for (ObjectId c : o.node().children)
      if (GameObject* child = o.scene().resolve(c)) visit(*child, m, lo, size, p.image != nullptr, false);
  }
};

// Later quads lie over earlier ones, so the order of the steps is the stacking: the stick, the
// canvases from low to high sortOrder, then the notice.
void gatherUi(SceneGatherer::Impl& s, DrawLists& out, const Overlay& overlay) {
  const StickView& stick = overlay.stick;
  auto& cs = s.canvases;
  // insertion sort by sort order, stable (a handful of canvases; never allocates)
  for (size_t i = 1; i < cs.size(); ++i)
    for (size_t j = i; j > 0 && cs[j - 1]->get<Canvas>()->sortOrder > cs[j]->get<Canvas>()->sortOrder; --j)
      std::swap(cs[j - 1], cs[j]);
  UiWalk walk{s, out, QuadSink(out.ui)};
  // The stick lies under the interface: an open menu covers it as it covers the world.
  if (stick.visible) {
    glm::vec3 c[4];
    glm::vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    glm::mat3 id(1.0f);
    UiWalk::corners(id, stick.centre - stick.radius, stick.centre + stick.radius, c);
    walk.sink.quad(c, uv, {1.0f, 0.97f, 0.9f, stick.held ? 0.75f : 0.5f}, {4, 0.8f, 0, 0});
    UiWalk::corners(id, stick.centre - stick.radius, stick.centre + stick.radius, c);
    walk.sink.quad(c, uv, {1.0f, 0.97f, 0.9f, 0.18f}, {2, 0, 0, 0});
    float tr = stick.radius * 0.45f;
    UiWalk::corners(id, stick.thumb - tr, stick.thumb + tr, c);
    walk.sink.quad(c, uv, {0.55f, 0.38f, 0.26f, stick.held ? 0.9f : 0.7f}, {2, 0, 0, 0});
  }
  for (GameObject* o : cs) {
    const Canvas& canvas = *o->get<Canvas>();
    glm::vec2 ref = glm::max(canvas.referenceSize, glm::vec2(1.0f));
    // visit compares sizes with this to spot a full backdrop. On a 1280 by 720 reference, a 1280
    // by 960 window has scale 1.155, so a 720 high backdrop would reach only 831 pixels.
    walk.reference = ref;
    // Scale with the window, halfway between matching its width and its height.
    float scale = std::sqrt((out.viewport.x / ref.x) * (out.viewport.y / ref.y));
    glm::mat3 m(1.0f);
    m[0][0] = m[1][1] = scale;
    // The root box is the window in layout units: 1920 by 1080 on a 1280 by 720 reference has
    // scale 1.5 and a box of 1280 by 720.
    walk.visit(*o, m, {0, 0}, out.viewport / scale, false, true);
  }
  if (!overlay.notice.empty() && overlay.noticeAlpha > 0.0f) {
    // a passing notice near the top, over everything but the stick
    float scale = std::sqrt((out.viewport.x / 1280.0f) * (out.viewport.y / 720.0f));
    glm::mat3 m(1.0f);
    m[0][0] = m[1][1] = scale;
    glm::vec2 size(760, 96);
    glm::vec2 lo((out.viewport.x / scale - size.x) * 0.5f, out.viewport.y / scale - 260);
    walk.rect(m, lo, lo + size, {0.24f, 0.18f, 0.14f, 0.88f * overlay.noticeAlpha}, 18);
    // No object stands behind the notice, so a fixed id keys its cached layout.
    const TextBlock& tb = s.layout(ObjectId{0xFFFFFFFFu, 1}, overlay.notice, Color{1.0f, 0.97f, 0.9f, 1.0f}, 22,
                                   size.x - 40, TextAlign::Center, true);
    walk.text(m, tb, lo + glm::vec2(20, 0), lo + size - glm::vec2(20, 0), 0.0f, overlay.noticeAlpha);
  }
}

}  // namespace

// Goes through the hits backwards, so the box drawn last, on top, is met first and alone decides.
// A panel there gives onUi true with an empty reference, which keeps a press from reaching a
// button under it.
ObjectRef SceneGatherer::hitTest(const DrawLists& lists, glm::vec2 point, bool* onUi) {
  if (onUi) *onUi = false;
  for (auto it = lists.hits.rbegin(); it != lists.hits.rend(); ++it) {
    glm::vec2 q = apply(it->toLocal, point);
    if (std::abs(q.x) <= it->halfSize.x && std::abs(q.y) <= it->halfSize.y) {
      if (onUi) *onUi = true;
      return it->button ? it->object : ObjectRef{};
    }
  }
  return {};
}

void SceneGatherer::gather(Engine& engine, glm::vec2 viewport, float alpha, float dt,
                           const Overlay& overlay, DrawLists& out) {
  Impl& s = *impl_;
  // Is 1 on the first call, so a seen of 0 means a fresh entry.
  ++s.frame;
  s.time = float(engine.clock.now());
  s.alpha = std::clamp(alpha, 0.0f, 1.0f);
  s.dt = dt;
  out.clear();
  // Must be set before the walk, whose camera takes its aspect from it.
  out.viewport = viewport;
  out.shadowShape = planeShape_;

  // A new physics step moved the bodies: what was current becomes the previous position.
  const long long steps = engine.clock.physicsSteps();
  s.stepped = steps != s.lastSteps;
  s.lastSteps = steps;

  Scene& scene = engine.scene;
  s.roots.clear();
  s.canvases.clear();
  s.billboards.clear();
  scene.forEachObject([&](GameObject& o) {
    // A parent that no longer resolves counts as none, so its children are walked as roots.
    if (!scene.resolve(o.node().parent)) s.roots.push_back(&o);
  });
  Walk3D walk{*this, s, engine, out};
  // Starts inside out so that the first tile sets both ends; with no tiles min stays above max and
  // no board is drawn.
  s.groundMin = glm::vec3(1e9f);
  s.groundMax = glm::vec3(-1e9f);
  for (GameObject* r : s.roots) walk.visit(*r, glm::mat4(1.0f), glm::mat4(1.0f), nullptr, {});
  if (s.groundMin.x < s.groundMax.x) {
    // The board the diorama stands on: it closes the seams between tiles seen edge-on.
    static const Mesh kBoard{"", Primitive::Box, glm::vec3(1.0f), 0.0f, 4};
    static const Material kWood{"", Color{0.36f, 0.26f, 0.19f, 1.0f}, 0.9f, 0.0f, false};
    constexpr float kMargin = 1.2f, kThickness = 1.0f;
    glm::vec3 lo = s.groundMin - glm::vec3(kMargin, 0, kMargin), hi = s.groundMax + glm::vec3(kMargin, 0, kMargin);
    glm::vec3 size(hi.x - lo.x, kThickness, hi.z - lo.z);
    // With the lowest tile bottom at -1 the centre is at -1.15 and the board spans -1.65 to -0.65.
    glm::vec3 centre((lo.x + hi.x) * 0.5f, s.groundMin.y + 0.35f - kThickness * 0.5f, (lo.z + hi.z) * 0.5f);
    walk.instance(shapeOf(kBoard), glm::translate(glm::mat4(1.0f), centre) * glm::scale(glm::mat4(1.0f), size), &kWood);
  }

  // puffs age, rise and fade
  for (auto& puff : s.puffs) {
    // A life of 0 marks a free slot. Puffs made in this frame's walk are aged here too.
    if (puff.life <= 0) continue;
    puff.age += dt;
    if (puff.age >= puff.life) {
      puff.life = 0;
      continue;
    }
    // Over its life a puff grows from 0.6 to 1.8 times its size, rises 0.35 and fades from alpha
    // 0.7 to 0.
    float u = puff.age / puff.life;
    float size = puff.size * (0.6f + 1.2f * u);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), puff.position + glm::vec3(0, 0.35f * u, 0)) *
                  glm::scale(glm::mat4(1.0f), glm::vec3(size));
    // Static because shapeOf remembers meshes by address; a local one would leave a stale pointer
    // in its map. The same holds for kBoard.
    static const Mesh kPuff{"", Primitive::Sphere, glm::vec3(1.0f), 0.0f, 10};
    static const Material kDust{"", Color{0.96f, 0.92f, 0.84f, 1.0f}, 1.0f, 0.15f, true};
    walk.instance(shapeOf(kPuff), m, &kDust, 0.7f * (1.0f - u));
  }

  // camera-facing labels and sprites
  const CameraView& cam = out.camera;
  QuadSink world(out.world);
  for (const auto& b : s.billboards) {
    glm::vec3 centre(b.world[3]);
    // Only the length of the x axis is taken, so scale is treated as uniform and the object's own
    // rotation is dropped.
    float scale = glm::length(glm::vec3(b.world[0]));
    glm::vec3 right = cam.right * scale, up = cam.up * scale;
    if (b.sprite && b.sprite->sprite) {
      const Sprite& sp = *b.sprite->sprite;
      float h = b.sprite->size * 0.5f;
      glm::vec3 c[4] = {centre - right * h - up * h, centre + right * h - up * h,
                        centre + right * h + up * h, centre - right * h + up * h};
      glm::vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      glm::vec4 col = tint(sp.color, b.sprite->color);
      if (sp.shape == "circle") world.quad(c, uv, col, {2, 0, 0, 0});
      else if (sp.shape == "diamond") world.quad(c, uv, col, {3, 0, 0, 0});
      else if (sp.shape == "rounded") {
        glm::vec2 uvr[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        world.quad(c, uvr, col, {0, 1, 1, 0.35f});
      }
      if (!sp.glyph.empty()) {
        const TextBlock& tb = s.layout(b.object->id(), sp.glyph, sp.glyphColor, b.sprite->size * 0.58f, 0,
                                       TextAlign::Center, false);
        glm::vec4 gc = tint(sp.glyphColor, b.sprite->color);
        float top = tb.extent.y * 0.5f;
        for (const auto& lg : tb.glyphs) {
          glm::vec3 q[4] = {centre + right * lg.p0.x + up * (top - lg.p1.y),
                            centre + right * lg.p1.x + up * (top - lg.p1.y),
                            centre + right * lg.p1.x + up * (top - lg.p0.y),
                            centre + right * lg.p0.x + up * (top - lg.p0.y)};
          glm::vec2 quv[4] = {{lg.uv0.x, lg.uv1.y}, {lg.uv1.x, lg.uv1.y}, {lg.uv1.x, lg.uv0.y}, {lg.uv0.x, lg.uv0.y}};
          // nudge towards the camera so the glyph never fights its shape for depth
          for (auto& v : q) v -= cam.forward * 0.01f;
          world.quad(q, quv, gc, {1, 0, 0, 0});
        }
      }
    }
    if (b.label && !b.label->text.empty()) {
      // Turns a line height in world units into a font size: 0.5 with a lineHeight of 1.25 gives
      // 0.4. The floor keeps a zero lineHeight from dividing by zero.
      float em = b.label->size / std::max(0.1f, s.atlas.lineHeight());
      const TextBlock& tb = s.layout(b.object->id(), b.label->text, b.label->color, em, 0,
                                     TextAlign::Center, false);
      float top = tb.extent.y * 0.5f;
      for (const auto& lg : tb.glyphs) {
        glm::vec3 q[4] = {centre + right * lg.p0.x + up * (top - lg.p1.y),
                          centre + right * lg.p1.x + up * (top - lg.p1.y),
                          centre + right * lg.p1.x + up * (top - lg.p0.y),
                          centre + right * lg.p0.x + up * (top - lg.p0.y)};
        glm::vec2 quv[4] = {{lg.uv0.x, lg.uv1.y}, {lg.uv1.x, lg.uv1.y}, {lg.uv1.x, lg.uv0.y}, {lg.uv0.x, lg.uv0.y}};
        world.quad(q, quv, vec(lg.color), {1, 0.12f, 0, 0});
      }
    }
  }

  gatherUi(s, out, overlay);

  // forget what has gone (erasing never allocates)
  if (s.frame % 120 == 0) {
    // Drops entries unused for more than 120 frames: one last seen in frame 100 survives the sweep
    // at 120 and goes at 240.
    for (auto it = s.texts.begin(); it != s.texts.end();)
      it = it->second.seen + 120 < s.frame ? s.texts.erase(it) : std::next(it);
    for (auto it = s.motions.begin(); it != s.motions.end();)
      it = it->second.seen + 120 < s.frame ? s.motions.erase(it) : std::next(it);
    // Clocks carry no frame stamp, so they go when the key no longer names a live object. An
    // emitter that has only stopped keeps its clock.
    for (auto it = s.emitClock.begin(); it != s.emitClock.end();)
      it = scene.resolve(ObjectId{uint32_t(it->first >> 32), uint32_t(it->first)}) ? std::next(it)
                                                                                    : s.emitClock.erase(it);
  }
}

}  // namespace tavuli::desktop
