// Shared pieces of the scene gatherer (scene_gather.cpp, ui_gather.cpp): the per-object
// component scan, small conversions and the gatherer's state between frames.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "draw/draw_lists.h"
#include "engine/animator.h"
#include "engine/looks.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui_model.h"

namespace tavuli::draw {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTau = 2.0f * kPi;

inline uint64_t keyOf(ObjectId id) {
  return (uint64_t(id.index) << 32) | id.generation;
}
inline glm::vec4 vec(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}
inline glm::vec4 tint(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

inline bool startsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

inline glm::mat4 localMatrix(const Node& n) {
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

inline Parts scan(const GameObject& o) {
  Parts p;
  for (const auto& c : o.components()) {
    const Component* comp = c.get();
    const std::type_info& t = typeid(*comp);
    if (t == typeid(MeshRenderer))
      p.mesh = static_cast<const MeshRenderer*>(comp);
    else if (t == typeid(TextLabel))
      p.label = static_cast<const TextLabel*>(comp);
    else if (t == typeid(SpriteDisplay))
      p.sprite = static_cast<const SpriteDisplay*>(comp);
    else if (t == typeid(Animator))
      p.animator = static_cast<const Animator*>(comp);
    else if (t == typeid(ParticleEffect))
      p.particles = static_cast<const ParticleEffect*>(comp);
    else if (t == typeid(Rigidbody))
      p.body = static_cast<const Rigidbody*>(comp);
    else if (t == typeid(Camera))
      p.camera = static_cast<const Camera*>(comp);
    else if (t == typeid(Canvas))
      p.canvas = static_cast<const Canvas*>(comp);
    else if (t == typeid(RectTransform))
      p.rect = static_cast<const RectTransform*>(comp);
    else if (t == typeid(UiText))
      p.text = static_cast<const UiText*>(comp);
    else if (t == typeid(UiImage))
      p.image = static_cast<const UiImage*>(comp);
    else if (t == typeid(UiButton))
      p.button = static_cast<const UiButton*>(comp);
  }
  return p;
}

inline float easeOut(float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  return 1.0f - (1.0f - u) * (1.0f - u);
}

// 2D affine helpers for the interface (column vectors, glm::mat3).
inline glm::mat3 translate2(glm::vec2 t) {
  glm::mat3 m(1.0f);
  m[2] = glm::vec3(t, 1.0f);
  return m;
}
inline glm::vec2 apply(const glm::mat3& m, glm::vec2 p) {
  return glm::vec2(m * glm::vec3(p, 1.0f));
}

struct SceneGatherer::Impl {
  explicit Impl(GlyphAtlas& a) : atlas(a), layouter(a) {}
  GlyphAtlas& atlas;
  TextLayouter layouter;

  struct CachedText {
    std::string text;
    Color color;
    float size = 0, width = 0;
    TextAlign align = TextAlign::Left;
    bool wrap = false, packed = false;
    uint32_t seen = 0;
    TextBlock block;
  };
  std::unordered_map<uint64_t, CachedText> texts;
  // The size and columns a shrinking text was fitted to, for the text and box it was fitted in.
  struct FittedText {
    std::string text;
    float size = 0, least = 0;
    glm::vec2 box{0.0f};
    bool label = false;
    float fitted = 0;
    int columns = 1;
    bool packed = false;
  };
  std::unordered_map<uint64_t, FittedText> fits;
  TextBlock trial;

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
  std::array<Puff, 160> puffs{};
  size_t nextPuff = 0;
  std::unordered_map<uint64_t, float> emitClock;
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

  // The shadows of a prop's parts, gathered while its parts are visited: one blob per part.
  // Props never nest (a prop's parts start no shade of their own), so one list of blobs, kept
  // between frames, serves them all in turn.
  struct PartShade {
    const PartShadowLook* look = nullptr;
    float ground = 0.0f;
    struct Blob {
      glm::vec2 centre;
      float reach;
    };
    std::vector<Blob>* blobs = nullptr;
  };
  std::vector<PartShade::Blob> shadeBlobs;

  // What the node being visited inherits: its animated ancestor (if any), for hands at their IK
  // anchors; the shadow of the body it belongs to; the prop whose parts it is among.
  struct AnimContext {
    const Animator* animator = nullptr;
    glm::mat4 logicalToDrawn{1.0f};
    const GameObject* body = nullptr;
    int bodyShadow = -1;
    PartShade* shade = nullptr;
    int shadeDepth = 0;  // 1 for the prop's own parts
  };

  float random01() {
    rng ^= rng << 13;
    rng ^= rng >> 7;
    rng ^= rng << 17;
    return float(rng >> 40) / float(1ull << 24);
  }

  const TextBlock& layout(ObjectId id, const std::string& text, const Color& color, float size,
                          float width, TextAlign align, bool wrap, bool packed = false) {
    CachedText& c = texts[keyOf(id)];
    c.seen = frame;
    if (c.block.lines == 0 || c.text != text || !(c.color == color) || c.size != size ||
        c.width != width || c.align != align || c.wrap != wrap || c.packed != packed) {
      c.text = text;
      c.color = color;
      c.size = size;
      c.width = width;
      c.align = align;
      c.wrap = wrap;
      c.packed = packed;
      layouter.layout(text, color, size, width, align, wrap, c.block, packed);
      if (c.block.lines == 0) c.block.lines = 1;
    }
    return c.block;
  }
};

// The interface pass: canvases in sort order, their rectangles, texts, images and buttons, the
// stick and the share notice (ui_gather.cpp).
void gatherUi(SceneGatherer::Impl& s, DrawLists& out, const Overlay& overlay);

}  // namespace tavuli::draw
