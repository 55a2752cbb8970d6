// The OpenGL ES 3.0 renderer (GLSL ES 3.00, so the web build can reuse it): draws DrawLists.
// Meshes are instanced, one draw call per shape and pass; labels, sprites and the interface are
// batched quads in one call each. The GL context must be current for every call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "backends/gles/gl_util.h"
#include "draw/draw_lists.h"
#include "draw/glyph_atlas.h"

namespace tavuli::desktop {

struct RenderStats {
  int drawCalls = 0;
  size_t instances = 0;
  size_t quads = 0;
  size_t atlasBytes = 0;  // glyph atlas texels uploaded
};

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles the shaders and makes the buffers; false and a reason on failure.
  bool init(std::string* error);
  void draw(const draw::DrawLists& lists, const std::vector<draw::Shape>& shapes,
            draw::GlyphAtlas& atlas, glm::ivec2 framebuffer);
  const RenderStats& stats() const { return stats_; }
  // Drops every GL name without deleting it, for a context that was lost: the renderer can then
  // be destroyed without touching the context that took its place.
  void forgetContext();
  // The default framebuffer as RGBA rows, top row first.
  void readPixels(glm::ivec2 size, std::vector<uint8_t>& rgba) const;

 private:
  struct GpuShape {
    GlName vao, vertices, indices;
    GLsizei indexCount = 0;
  };
  struct Batch {
    int shape;
    size_t first, count;
  };
  void ensureShapes(const std::vector<draw::Shape>& shapes);
  void pointInstances(size_t firstInstance);
  void drawQuads(const std::vector<draw::QuadVertex>& quads, const glm::mat4& matrix);

  GlName meshProgram_, quadProgram_;
  GlName instanceBuffer_, quadVao_, quadBuffer_, quadIndices_, atlasTexture_;
  size_t instanceCapacity_ = 0, quadCapacity_ = 0, quadIndexCapacity_ = 0;
  std::vector<GpuShape> gpuShapes_;
  std::vector<draw::Instance> instances_;
  std::vector<Batch> batches_;
  std::vector<draw::QuadVertex> sky_;
  GLint uMeshViewProj_ = -1, uMeshCamera_ = -1, uMeshHazeShift_ = -1, uMeshTime_ = -1,
        uQuadMatrix_ = -1, uQuadAtlas_ = -1;
  RenderStats stats_;
  bool ready_ = false;
};

}  // namespace tavuli::desktop
