// What one frame draws, gathered from the scene on the CPU: mesh instances grouped by shape,
// blob shadows, camera-facing quads (labels, sprites) and the interface quads. The GL renderer
// only uploads and draws these lists, so gathering can be checked without a GPU.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "draw/mesh_builder.h"
#include "draw/text_layout.h"
#include "engine/assets.h"
#include "engine/scene.h"

namespace tavuli {
class Engine;
}

namespace tavuli::draw {

// One mesh instance. params: x roughness, y emission, z kind (0 shaded mesh, 1 blob shadow),
// w 1 for water whose surface shimmers with `DrawLists::time`.
struct Instance {
  glm::mat4 model;
  glm::vec4 color;
  glm::vec4 params;
};

// A vertex of a flat quad. params.x is the fill: 0 rounded rectangle (uv = offset from the
// centre, params.yz = half size, params.w = corner radius), 1 text (uv in the glyph atlas,
// params.y = halo width), 2 disc (uv in -1..1), 3 diamond (uv in -1..1), 4 soft ring
// (uv in -1..1, params.y = inner radius).
struct QuadVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
  glm::vec4 params;
};

enum class Fill { Rect = 0, Text = 1, Disc = 2, Diamond = 3, Ring = 4 };

// Builds quads into a vertex list (four vertices each; indices are implicit).
class QuadSink {
 public:
  explicit QuadSink(std::vector<QuadVertex>& out) : out_(out) {}
  // Corners in order: bottom-left, bottom-right, top-right, top-left.
  void quad(const glm::vec3 (&corners)[4], const glm::vec2 (&uv)[4], const glm::vec4& color,
            const glm::vec4& params);

 private:
  std::vector<QuadVertex>& out_;
};

struct Shape {
  std::string key;
  MeshData data;
  float radius = 1.0f;  // of a sphere about the origin holding the unit shape
};

struct CameraView {
  bool found = false;
  glm::mat4 view{1.0f}, projection{1.0f};
  glm::vec3 position{0.0f}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  float backedOff = 0.0f;  // Camera::backedOff: the haze begins this much further away
};

// The on-screen stick as drawn, in window pixels (origin bottom-left).
struct StickView {
  bool visible = true;
  glm::vec2 centre{0.0f}, thumb{0.0f};
  float radius = 80.0f;
  bool held = false;
};

// What the front end lays over the game: the stick and a passing notice (after sharing).
struct Overlay {
  StickView stick;
  std::string notice;  // empty: none
  float noticeAlpha = 0.0f;
  // Where the interface leaves room for the notice, in window pixels: the lowest its box may
  // reach and its scale (0: a default place near the top).
  float noticeFloor = 0.0f, noticeScale = 0.0f;
  float pixelRatio = 1.0f;  // window pixels per CSS pixel (a dense phone screen draws more)
};

// A clickable (or click-blocking) interface rectangle from the last gathered frame.
struct HitRect {
  glm::mat3 toLocal;  // window pixels -> rectangle space (origin at its centre)
  glm::vec2 halfSize;
  ObjectRef object;  // the button's object, empty for a panel that only blocks
  bool button = false;
};

struct DrawLists {
  std::vector<std::vector<Instance>> opaque;       // per shape index
  std::vector<std::vector<Instance>> transparent;  // per shape index
  std::vector<Instance> shadows;                   // drawn on `shadowShape` (a plane)
  int shadowShape = 0;
  std::vector<QuadVertex> world;  // camera-facing quads, depth-tested
  std::vector<QuadVertex> signs;  // camera-facing quads over the whole world (no depth test)
  std::vector<QuadVertex> ui;     // window-space quads, drawn last in order
  std::vector<HitRect> hits;      // topmost last
  struct TextBox {
    ObjectRef object;
    glm::vec2 lo, hi;            // window pixels covered by its glyphs, origin bottom-left
    glm::vec2 frameLo, frameHi;  // the box it is drawn on (its panel or button, or the window)
    float pixelSize = 0.0f;      // its font size in window pixels
    int glyphs = 0;              // how many of its characters were drawn (one page of a long text)
  };
  std::vector<TextBox> texts;  // interface texts drawn, in order
  CameraView camera;
  glm::vec2 viewport{1280, 720};
  float time = 0.0f;  // the game's clock in seconds: what moves in the shader moves by it
  void clear();
  size_t instanceCount() const;
};

// Gathers DrawLists from an engine's scene each frame. Keeps the shape registry, cached text
// layouts, the interpolation memory of moving bodies and the dash puffs between frames.
class SceneGatherer {
 public:
  explicit SceneGatherer(GlyphAtlas& atlas);
  ~SceneGatherer();

  // `alpha` is the fraction of a physics step since the last one (engine.clock.alpha());
  // `dt` the frame's length (puffs age by it).
  void gather(Engine& engine, glm::vec2 viewport, float alpha, float dt, const Overlay& overlay,
              DrawLists& out);

  const std::vector<Shape>& shapes() const { return shapes_; }
  int shapeOf(const Mesh& mesh);
  int planeShape() { return planeShape_; }
  // Topmost button or panel under a window point (pixels, origin bottom-left) of the last frame:
  // the button's object, or an empty ref when a panel or nothing is there; `onUi` says whether
  // the point was on the interface at all.
  static ObjectRef hitTest(const DrawLists& lists, glm::vec2 point, bool* onUi);

  struct Impl;  // gathering state (scene_gather.cpp)

 private:
  std::unique_ptr<Impl> impl_;
  std::vector<Shape> shapes_;
  std::unordered_map<const Mesh*, int> shapeIndex_;
  std::unordered_map<std::string, int> shapeByKey_;
  int planeShape_ = -1;
  // The engine gathered last: a new one (a new game) frees the old world's meshes, whose
  // addresses its own may take again.
  uint64_t engineSerial_ = 0;
  void forgetWorld();
};

}  // namespace tavuli::draw
