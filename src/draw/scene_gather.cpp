// The world pass of the scene gatherer: meshes by shape, procedural poses, interpolated
// bodies, blob shadows, puffs, the board under the map and camera-facing labels. What moves how
// comes from the scene's looks table (engine/looks.h), not from names known here.
#include <algorithm>
#include <cstdlib>

#include "draw/gather_state.h"
#include "engine/engine.h"

namespace tavuli::draw {

void QuadSink::quad(const glm::vec3 (&c)[4], const glm::vec2 (&uv)[4], const glm::vec4& color,
                    const glm::vec4& params) {
  for (int i = 0; i < 4; ++i) out_.push_back({c[i], uv[i], color, params});
}

void DrawLists::clear() {
  for (auto& v : opaque) v.clear();
  for (auto& v : transparent) v.clear();
  shadows.clear();
  world.clear();
  signs.clear();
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

SceneGatherer::SceneGatherer(GlyphAtlas& atlas) : impl_(std::make_unique<Impl>(atlas)) {
  Mesh plane;
  plane.primitive = Primitive::Plane;
  planeShape_ = shapeOf(plane);
}

SceneGatherer::~SceneGatherer() = default;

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
    Shape shape{key, buildShape(mesh), 0.0f};
    for (const auto& v : shape.data.vertices)
      shape.radius = std::max(shape.radius, glm::length(v.position));
    shapes_.push_back(std::move(shape));
    shapeByKey_.emplace(key, index);
  }
  // The stack-made plane above must not be remembered by address.
  if (mesh.name.size() || mesh.primitive != Primitive::Plane || planeShape_ >= 0)
    shapeIndex_.emplace(&mesh, index);
  return index;
}

void SceneGatherer::forgetWorld() {
  // Shapes stay: they are kept by what they look like, and the renderer has them uploaded. What
  // was kept by a mesh's address or an object's id belongs to the old world.
  shapeIndex_.clear();
  Impl& s = *impl_;
  s.texts.clear();
  s.motions.clear();
  s.emitClock.clear();
  s.puffs = {};
  s.nextPuff = 0;
  s.lastSteps = -1;
}

namespace {

// Outlines of world texts, in distance-field units (GlyphAtlas::kDistancePerTexel / 255 a
// texel of the raster): thin on the ground's names, wide on the signs over the scene.
constexpr float kLabelHalo = 0.3f, kSignHalo = 0.55f;
// Names on the ground are whole within kLabelNear of where the camera looks and fade to
// kLabelLeast of their alpha by kLabelFar.
constexpr float kLabelNear = 7.0f, kLabelFar = 22.0f, kLabelLeast = 0.3f;

float smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// A part glowing this much is a light: it casts no shadow.
constexpr float kGlowing = 0.5f;
// A part narrower than this on the ground casts no shadow of its own.
constexpr float kSmallestShadow = 0.08f;
// A body that moved further than this between two frames was placed anew (a switch of control,
// a new unit in an old slot), not walked: it is drawn where it is, not slid there. A running unit
// covers well under a unit's length a frame.
constexpr float kPlacedAnew = 3.0f;
// The least radius of a body's blob shadow, so a slim unit still stands on the ground.
constexpr float kLeastBodyShadow = 0.45f;
// Shadows lie this far over the ground they fall on, so they never fight its top for depth.
constexpr float kShadowLift = 0.03f;
// The shadow's ink: a warm dark brown, softer on the green and sand than black (its alpha comes
// from the looks table).
constexpr glm::vec3 kShadowInk{0.16f, 0.1f, 0.05f};

struct Walk3D {
  SceneGatherer& g;
  SceneGatherer::Impl& s;
  Engine& engine;
  DrawLists& out;
  const Looks& looks;

  void instance(int shape, const glm::mat4& model, const Material* mat, float alphaScale = 1.0f) {
    if (size_t(shape) >= out.opaque.size()) {
      out.opaque.resize(size_t(shape) + 1);
      out.transparent.resize(size_t(shape) + 1);
    }
    Color c = mat ? mat->color : Color{};
    c.a *= alphaScale;
    const float water = mat && shimmers(*mat) ? 1.0f : 0.0f;
    glm::vec4 params(mat ? mat->roughness : 0.8f, mat ? mat->emission : 0.0f, 0.0f, water);
    const bool see = c.a < 0.999f || (mat && mat->transparent);
    (see ? out.transparent : out.opaque)[size_t(shape)].push_back({model, vec(c), params});
  }

  bool shimmers(const Material& mat) const {
    return !mat.name.empty() &&
           std::find(looks.shimmer.begin(), looks.shimmer.end(), mat.name) != looks.shimmer.end();
  }

  // The procedural pose of an animated node: a transform in its parent's space.
  glm::mat4 pose(const Animator& a, const Node& n, ObjectId id) {
    const float phase = std::fmod(float(id.index) * 0.618034f, 1.0f) * kTau;
    const std::string& state = a.currentState();
    const float t = float(a.stateTime());
    float length = 0.0f;
    auto it = a.stateLengths.find(state);
    if (it != a.stateLengths.end()) length = float(it->second);
    const float u = length > 0 ? std::clamp(t / length, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 fwd = n.localRotation * glm::vec3(0, 0, 1);
    const glm::vec3 side = n.localRotation * glm::vec3(1, 0, 0);
    const glm::vec3 pivot(n.localPosition.x, 0.0f, n.localPosition.z);  // the feet
    glm::vec3 move(0.0f);
    float roll = 0.0f, pitch = 0.0f, squash = 0.0f;
    const float T = s.time;
    auto look = looks.poses.find(state);
    const PoseLook& p = look != looks.poses.end() ? look->second : looks.restPose;
    switch (p.motion) {
      case PoseLook::Motion::Step: {
        float step = std::sin(T * kTau * p.rate + phase);
        move.y = std::abs(step) * p.lift;
        roll = step * p.roll;
        pitch = p.pitch;
        break;
      }
      case PoseLook::Motion::Lunge: {
        float lunge = std::sin(kPi * u);
        move += fwd * (p.reach * lunge);
        pitch = p.pitch * lunge;
        break;
      }
      case PoseLook::Motion::Hop:
        move.y = 4.0f * p.lift * u * (1.0f - u);
        squash = -p.squash * std::sin(kPi * u);
        break;
      case PoseLook::Motion::Topple:  // over onto its side, and it stays
        roll = p.roll * easeOut(t / p.rollTime);
        move.y = p.lift * easeOut((t - p.rollTime) / p.liftTime);
        break;
      case PoseLook::Motion::Sway:  // a slow sway and breath
        roll = std::sin(T * p.rollRate + phase) * p.roll;
        squash = std::sin(T * p.squashRate + phase) * p.squash;
        break;
      case PoseLook::Motion::Still: break;
    }
    glm::mat4 r =
        glm::rotate(glm::mat4(1.0f), roll, fwd) * glm::rotate(glm::mat4(1.0f), pitch, side);
    glm::mat4 m =
        glm::translate(glm::mat4(1.0f), move + pivot) * r * glm::translate(glm::mat4(1.0f), -pivot);
    glm::mat4 local = localMatrix(n);
    if (squash != 0.0f)
      local =
          local * glm::scale(glm::mat4(1.0f), {1 - squash * 0.5f, 1 + squash, 1 - squash * 0.5f});
    return m * local;
  }

  // The loop a child of an effect plays (falling rain, drifting snow), if one matches it.
  const DriftLook* driftOf(const GameObject* parent, const GameObject& o) const {
    if (!parent) return nullptr;
    for (const DriftLook& d : looks.drifts)
      if (startsWith(parent->name, d.parent.c_str()) && startsWith(o.name, d.child.c_str()))
        return &d;
    return nullptr;
  }

  glm::mat4 drift(const DriftLook& d, ObjectId id) const {
    float phase = std::fmod(float(id.index) * d.phaseStep, 1.0f);
    if (d.phaseInTurns) phase *= kTau;
    const float fall = std::fmod(s.time * d.speed + phase, 1.0f);
    const float sideways = d.sway != 0.0f ? std::sin(s.time * d.swayRate + phase) * d.sway : 0.0f;
    return glm::translate(glm::mat4(1.0f), {sideways, d.top - fall * d.depth, 0});
  }

  void visit(GameObject& o, const glm::mat4& parentLogical, const glm::mat4& parentDrawn,
             const GameObject* parent, SceneGatherer::Impl::AnimContext anim) {
    if (!o.activeSelf()) return;
    // For a developer looking behind a thing: TAVULI_DEBUG_HIDE=NAME leaves every object of that
    // name out of the picture (tavuli --help says so). Read once; the picture never changes a run.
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
    } else if (const DriftLook* d = driftOf(parent, o)) {
      drawn = parentDrawn * drift(*d, o.id()) * local;
    } else {
      drawn = parentDrawn * local;
    }

    if (p.body) {
      // Draw bodies between their last two physics positions.
      auto& m = s.motions[keyOf(o.id())];
      glm::vec3 now = glm::vec3(logical[3]);
      if (m.seen == 0 || m.seen + 1 < s.frame || glm::distance(now, m.curr) > kPlacedAnew) {
        m.prev = m.curr = now;  // new, or placed anew: nothing to interpolate from
      } else if (s.stepped) {
        m.prev = m.curr;
        m.curr = now;
      } else if (now != m.curr) {
        m.prev = m.curr = now;  // moved outside physics (a tween): draw it where it is
      }
      m.seen = s.frame;
      glm::vec3 at = glm::mix(m.prev, m.curr, s.alpha);
      glm::vec3 offset = at - now;
      drawn = glm::translate(glm::mat4(1.0f), offset) * drawn;
      // blob shadow on the ground under it
      auto layer = looks.layerShadows.find(o.layer);
      const ShadowLook& shade = layer != looks.layerShadows.end() ? layer->second : looks.shadow;
      float r = std::max(kLeastBodyShadow, p.body->solidRadius * shade.scale);
      glm::mat4 sm = glm::translate(glm::mat4(1.0f), {at.x, at.y + kShadowLift, at.z}) *
                     glm::scale(glm::mat4(1.0f), {r * 2, 1, r * 2});
      out.shadows.push_back({sm, glm::vec4(kShadowInk, shade.alpha), {0, 0, 1, 0}});
      anim.body = &o;
      anim.bodyShadow = int(out.shadows.size()) - 1;
    } else if (anim.bodyShadow >= 0 && parent == anim.body &&
               std::find(looks.shadowUnder.begin(), looks.shadowUnder.end(), o.name) !=
                   looks.shadowUnder.end()) {
      // The body's shadow lies where its part is drawn.
      glm::vec4& at = out.shadows[size_t(anim.bodyShadow)].model[3];
      at.x = drawn[3].x;
      at.z = drawn[3].z;
    }

    SceneGatherer::Impl::PartShade shade;
    if (anim.shade) {
      if (++anim.shadeDepth == 1) anim.shade->blobs->push_back({{drawn[3].x, drawn[3].z}, 0.0f});
    } else if (!p.body) {
      for (const auto& [name, look] : looks.partShadows)
        if (startsWith(o.name, name.c_str())) {
          shade.look = &look;
          shade.ground = drawn[3].y;
          shade.blobs = &s.shadeBlobs;
          shade.blobs->clear();
          anim.shade = &shade;
          anim.shadeDepth = 0;
          break;
        }
    }

    const bool right = !looks.rightHand.empty() && o.name == looks.rightHand;
    if (anim.animator && (right || (!looks.leftHand.empty() && o.name == looks.leftHand))) {
      const auto& hand = anim.animator->hands[right ? 0 : 1];
      if (hand.positionWeight > 0.0f) {
        glm::vec3 target = glm::vec3(anim.logicalToDrawn * glm::vec4(hand.position, 1.0f));
        drawn[3] = glm::vec4(
            glm::mix(glm::vec3(drawn[3]), target, std::min(1.0f, hand.positionWeight)), 1.0f);
      }
    }

    if (p.animator) {
      anim.animator = p.animator;
      anim.logicalToDrawn = drawn * glm::inverse(logical);
    }

    if (p.mesh && p.mesh->enabled && p.mesh->mesh &&
        p.mesh->mesh->primitive == Primitive::HexPrism) {
      glm::vec3 c(drawn[3]);
      glm::vec3 half = p.mesh->mesh->size * 0.5f;
      s.groundMin = glm::min(s.groundMin, c - glm::vec3(half.x, p.mesh->mesh->size.y, half.z));
      s.groundMax = glm::max(s.groundMax, c + glm::vec3(half.x, 0.0f, half.z));
    }
    if (p.mesh && p.mesh->enabled && p.mesh->mesh) {
      const glm::mat4 model = drawn * glm::scale(glm::mat4(1.0f), shapeScale(*p.mesh->mesh));
      instance(g.shapeOf(*p.mesh->mesh), model, p.mesh->material.get());
      const Material* mat = p.mesh->material.get();
      if (anim.shade && anim.shadeDepth >= 1 && !(mat && mat->emission >= kGlowing)) {
        // The part reaches on the ground as far as its widest piece.
        auto& blob = anim.shade->blobs->back();
        const float half =
            0.5f * std::max(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[2])));
        blob.reach = std::max(blob.reach,
                              glm::distance(blob.centre, glm::vec2(model[3].x, model[3].z)) + half);
      }
    }
    if (p.camera && !out.camera.found) camera(*p.camera, logical);
    if (p.label || p.sprite) s.billboards.push_back({&o, drawn, p.label, p.sprite});
    if (p.particles && p.particles->isEmitting()) emit(o, glm::vec3(drawn[3]));

    for (ObjectId c : n.children)
      if (GameObject* child = o.scene().resolve(c)) visit(*child, logical, drawn, &o, anim);
    if (shade.look) partShadows(shade);
  }

  // The prop's shadows: parts standing over one another (a roof on its walls) share one.
  void partShadows(SceneGatherer::Impl::PartShade& shade) {
    auto& blobs = *shade.blobs;
    size_t kept = 0;
    for (const auto& b : blobs) {
      if (b.reach < kSmallestShadow) continue;
      bool merged = false;
      for (size_t k = 0; k < kept && !merged; ++k) {
        auto& m = blobs[k];
        const float apart = glm::distance(m.centre, b.centre);
        if (apart < std::max(m.reach, b.reach) * 0.6f) {
          m.reach = std::max(m.reach, apart + b.reach);
          merged = true;
        }
      }
      if (!merged) blobs[kept++] = b;
    }
    for (size_t k = 0; k < kept; ++k) {
      const float r = blobs[k].reach * shade.look->scale;
      glm::mat4 sm = glm::translate(glm::mat4(1.0f), {blobs[k].centre.x, shade.ground + kShadowLift,
                                                      blobs[k].centre.y}) *
                     glm::scale(glm::mat4(1.0f), {r * 2, 1, r * 2});
      out.shadows.push_back({sm, glm::vec4(kShadowInk, shade.look->alpha), {0, 0, 1, 0}});
    }
  }

  void camera(const Camera& cam, const glm::mat4& world) {
    CameraView& v = out.camera;
    v.found = true;
    v.position = glm::vec3(world[3]);
    v.right = glm::normalize(glm::vec3(world[0]));
    v.up = glm::normalize(glm::vec3(world[1]));
    v.forward = glm::normalize(glm::vec3(world[2]));
    v.backedOff = std::max(0.0f, cam.backedOff);
    // The camera looks along its +z with +x to the right (the scene's convention); GL looks
    // along -z, so mirror z on the way into view space.
    glm::mat4 rigid(1.0f);
    rigid[0] = glm::vec4(v.right, 0);
    rigid[1] = glm::vec4(v.up, 0);
    rigid[2] = glm::vec4(v.forward, 0);
    rigid[3] = glm::vec4(v.position, 1);
    v.view = glm::scale(glm::mat4(1.0f), {1, 1, -1}) * glm::inverse(rigid);
    float aspect = out.viewport.y > 0 ? out.viewport.x / out.viewport.y : 16.0f / 9.0f;
    // a shifted lens frames the point looked at off the middle (the open menu's free part)
    const glm::vec2 shift = glm::clamp(cam.shift, glm::vec2(-1.0f), glm::vec2(1.0f));
    v.projection =
        glm::translate(glm::mat4(1.0f), glm::vec3(shift, 0.0f)) *
        glm::perspective(glm::radians(std::clamp(cam.fovDegrees, 5.0f, 150.0f)), aspect,
                         std::max(0.01f, cam.nearPlane), std::max(cam.nearPlane + 1, cam.farPlane));
  }

  // Dash puffs: little clouds of dust left behind at the effect's place.
  void emit(const GameObject& o, glm::vec3 at) {
    float& clock = s.emitClock[keyOf(o.id())];
    clock += s.dt;
    constexpr float kEvery = 0.05f;
    int guard = 0;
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

// The six planes of the camera's view, facing in, each scaled to a unit normal.
struct Frustum {
  glm::vec4 planes[6];
  // Whether a sphere lies wholly outside the view: what is in it draws no pixel.
  bool outside(const glm::vec3& c, float r) const {
    for (const auto& p : planes)
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return true;
    return false;
  }
};

Frustum frustumOf(const CameraView& camera) {
  Frustum f;
  const glm::mat4 vp = camera.projection * camera.view;
  glm::vec4* planes = f.planes;
  const glm::vec4 r0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]),
      r1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]), r2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]),
      r3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
  planes[0] = r3 + r0;
  planes[1] = r3 - r0;
  planes[2] = r3 + r1;
  planes[3] = r3 - r1;
  planes[4] = r3 + r2;
  planes[5] = r3 - r2;
  for (auto& p : f.planes) p /= glm::length(glm::vec3(p));
  return f;
}

// Drops the instances wholly outside the camera's view (the map is much larger than the view),
// in place, so nothing is allocated.
void cull(DrawLists& out, const std::vector<Shape>& shapes, const Frustum& view) {
  float radius = 1.0f;
  auto outside = [&](const Instance& in) {
    const glm::vec3 c(in.model[3]);
    const float r =
        radius * std::max({glm::length(glm::vec3(in.model[0])), glm::length(glm::vec3(in.model[1])),
                           glm::length(glm::vec3(in.model[2]))});
    return view.outside(c, r);
  };
  for (auto* lists : {&out.opaque, &out.transparent})
    for (size_t k = 0; k < lists->size(); ++k) {
      auto& v = (*lists)[k];
      radius = k < shapes.size() ? shapes[k].radius : 1.0f;
      v.erase(std::remove_if(v.begin(), v.end(), outside), v.end());
    }
  radius = 0.75f;  // the shadow plane's corners
  out.shadows.erase(std::remove_if(out.shadows.begin(), out.shadows.end(), outside),
                    out.shadows.end());
}

// How far the glyphs of a text placed as glyphQuads places them reach from its centre, in its
// own units.
float glyphReach(const TextBlock& tb) {
  const float top = tb.extent.y * 0.5f;
  float most = 0.0f;
  for (const auto& lg : tb.glyphs) {
    const float x = std::max(std::abs(lg.p0.x), std::abs(lg.p1.x));
    const float y = std::max(std::abs(top - lg.p0.y), std::abs(top - lg.p1.y));
    most = std::max(most, x * x + y * y);
  }
  return std::sqrt(most);
}

// The glyphs of a laid-out text as camera-facing quads centred on `centre`, lifted `towardCamera`
// (so a glyph never fights the shape behind it for depth). No `color`: each glyph's own.
void glyphQuads(QuadSink& world, const TextBlock& tb, const glm::vec3& centre,
                const glm::vec3& right, const glm::vec3& up, const glm::vec3& towardCamera,
                const glm::vec4* color, const glm::vec4& params, float alpha = 1.0f) {
  const float top = tb.extent.y * 0.5f;
  for (const auto& lg : tb.glyphs) {
    glm::vec3 q[4] = {centre + right * lg.p0.x + up * (top - lg.p1.y),
                      centre + right * lg.p1.x + up * (top - lg.p1.y),
                      centre + right * lg.p1.x + up * (top - lg.p0.y),
                      centre + right * lg.p0.x + up * (top - lg.p0.y)};
    glm::vec2 quv[4] = {
        {lg.uv0.x, lg.uv1.y}, {lg.uv1.x, lg.uv1.y}, {lg.uv1.x, lg.uv0.y}, {lg.uv0.x, lg.uv0.y}};
    for (auto& v : q) v += towardCamera;
    glm::vec4 c = color ? *color : vec(lg.color);
    c.a *= alpha;
    world.quad(q, quv, c, params);
  }
}

}  // namespace

void SceneGatherer::gather(Engine& engine, glm::vec2 viewport, float alpha, float dt,
                           const Overlay& overlay, DrawLists& out) {
  Impl& s = *impl_;
  if (engine.serial() != engineSerial_) {
    forgetWorld();
    engineSerial_ = engine.serial();
  }
  ++s.frame;
  s.time = float(engine.clock.now());
  s.alpha = std::clamp(alpha, 0.0f, 1.0f);
  s.dt = dt;
  out.clear();
  out.viewport = viewport;
  out.time = s.time;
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
    if (!scene.resolve(o.node().parent)) s.roots.push_back(&o);
  });
  Walk3D walk{*this, s, engine, out, engine.assets.looks};
  s.groundMin = glm::vec3(1e9f);
  s.groundMax = glm::vec3(-1e9f);
  for (GameObject* r : s.roots) walk.visit(*r, glm::mat4(1.0f), glm::mat4(1.0f), nullptr, {});
  if (s.groundMin.x < s.groundMax.x) {
    // The board the diorama stands on: it closes the seams between tiles seen edge-on.
    static const Mesh kBoard{"", Primitive::Box, glm::vec3(1.0f), 0.0f, 4};
    static const Material kWood{"", Color{0.36f, 0.26f, 0.19f, 1.0f}, 0.9f, 0.0f, false};
    constexpr float kMargin = 1.2f, kThickness = 1.0f;
    glm::vec3 lo = s.groundMin - glm::vec3(kMargin, 0, kMargin),
              hi = s.groundMax + glm::vec3(kMargin, 0, kMargin);
    glm::vec3 size(hi.x - lo.x, kThickness, hi.z - lo.z);
    glm::vec3 centre((lo.x + hi.x) * 0.5f, s.groundMin.y + 0.35f - kThickness * 0.5f,
                     (lo.z + hi.z) * 0.5f);
    walk.instance(shapeOf(kBoard),
                  glm::translate(glm::mat4(1.0f), centre) * glm::scale(glm::mat4(1.0f), size),
                  &kWood);
  }

  const Frustum view = frustumOf(out.camera);
  if (out.camera.found) cull(out, shapes_, view);

  // puffs age, rise and fade
  for (auto& puff : s.puffs) {
    if (puff.life <= 0) continue;
    puff.age += dt;
    if (puff.age >= puff.life) {
      puff.life = 0;
      continue;
    }
    float u = puff.age / puff.life;
    float size = puff.size * (0.6f + 1.2f * u);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), puff.position + glm::vec3(0, 0.35f * u, 0)) *
                  glm::scale(glm::mat4(1.0f), glm::vec3(size));
    static const Mesh kPuff{"", Primitive::Sphere, glm::vec3(1.0f), 0.0f, 10};
    static const Material kDust{"", Color{0.96f, 0.92f, 0.84f, 1.0f}, 1.0f, 0.15f, true};
    walk.instance(shapeOf(kPuff), m, &kDust, 0.7f * (1.0f - u));
  }

  // camera-facing labels and sprites; most of the map's labels lie outside the view, and
  // what lies wholly outside it is left out (with a margin: it would draw no pixel)
  const CameraView& cam = out.camera;
  auto unseen = [&](const glm::vec3& centre, float reach) {
    return cam.found && view.outside(centre, reach * 1.01f + 0.02f);
  };
  QuadSink ground(out.world), over(out.signs);
  glm::vec3 focus = cam.position;  // where the view meets the ground
  if (cam.forward.y < -0.05f) focus += cam.forward * (-cam.position.y / cam.forward.y);
  for (const auto& b : s.billboards) {
    const bool onTop = (b.label && b.label->overScene) || (b.sprite && b.sprite->overScene);
    QuadSink& world = onTop ? over : ground;
    glm::vec3 centre(b.world[3]);
    float scale = glm::length(glm::vec3(b.world[0]));
    glm::vec3 right = cam.right * scale, up = cam.up * scale;
    if (b.sprite && b.sprite->sprite) {
      const Sprite& sp = *b.sprite->sprite;
      float h = b.sprite->size * 0.5f;
      const bool shapeUnseen = unseen(centre, std::abs(h) * scale * 1.4143f);
      glm::vec3 c[4] = {centre - right * h - up * h, centre + right * h - up * h,
                        centre + right * h + up * h, centre - right * h + up * h};
      glm::vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      glm::vec4 col = tint(sp.color, b.sprite->color);
      if (!shapeUnseen) {
        if (sp.shape == "circle")
          world.quad(c, uv, col, {2, 0, 0, 0});
        else if (sp.shape == "diamond")
          world.quad(c, uv, col, {3, 0, 0, 0});
        else if (sp.shape == "rounded") {
          glm::vec2 uvr[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
          world.quad(c, uvr, col, {0, 1, 1, 0.35f});
        }
      }
      if (!sp.glyph.empty()) {
        const TextBlock& tb = s.layout(b.object->id(), sp.glyph, sp.glyphColor,
                                       b.sprite->size * 0.58f, 0, TextAlign::Center, false);
        const glm::vec4 gc = tint(sp.glyphColor, b.sprite->color);
        if (!unseen(centre, glyphReach(tb) * scale + 0.01f))
          glyphQuads(world, tb, centre, right, up, -cam.forward * 0.01f, &gc, {1, 0, 0, 0});
      }
    }
    if (b.label && !b.label->text.empty()) {
      float em = b.label->size / std::max(0.1f, s.atlas.lineHeight());
      const TextBlock& tb =
          s.layout(b.object->id(), b.label->text, b.label->color, em, 0, TextAlign::Center, false);
      if (!unseen(centre, glyphReach(tb) * scale)) {
        // A sign over the scene wears a wide light outline that keeps it readable on any ground;
        // a name on the ground fades with its distance from the place the camera looks at (the
        // unit it follows), so far rows do not crowd the view with small print.
        const float far = glm::length(glm::vec2(centre.x - focus.x, centre.z - focus.z));
        const float fade =
            onTop ? 1.0f : 1.0f - (1.0f - kLabelLeast) * smoothstep(kLabelNear, kLabelFar, far);
        glyphQuads(world, tb, centre, right, up, glm::vec3(0.0f), nullptr,
                   {1, onTop ? kSignHalo : kLabelHalo, 0, 0}, fade);
      }
    }
  }

  gatherUi(s, out, overlay);

  // forget what has gone (erasing never allocates)
  if (s.frame % 120 == 0) {
    for (auto it = s.texts.begin(); it != s.texts.end();)
      it = it->second.seen + 120 < s.frame ? s.texts.erase(it) : std::next(it);
    for (auto it = s.motions.begin(); it != s.motions.end();)
      it = it->second.seen + 120 < s.frame ? s.motions.erase(it) : std::next(it);
    for (auto it = s.emitClock.begin(); it != s.emitClock.end();)
      it = scene.resolve(ObjectId{uint32_t(it->first >> 32), uint32_t(it->first)})
               ? std::next(it)
               : s.emitClock.erase(it);
  }
}

}  // namespace tavuli::draw
