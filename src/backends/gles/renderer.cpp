/*
 * Turns one frame's draw lists into GL calls. After init has built the programs and buffers, draw
 * uploads new shapes and changed atlas rows, paints the sky, then the instanced meshes, the
 * world's quads and finally the interface. The passes share GL state (program, blending, depth,
 * culling), so their order matters, and each sets what it needs. Vertex, index and instance
 * buffers are kept between frames and grow on demand.
 */
#include "backends/gles/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "backends/gles/shaders.h"

namespace tavuli::desktop {

using namespace draw;
namespace {

// The air behind the diorama: pale sky above, warm haze at the horizon.
const glm::vec4 kSkyTop{0.74f, 0.83f, 0.90f, 1.0f};
// Also the clear colour, and the lower edge of the sky quad.
const glm::vec4 kSkyLow{0.95f, 0.91f, 0.82f, 1.0f};

// With a buffer bound to GL_ARRAY_BUFFER, glVertexAttribPointer reads its pointer argument as a
// byte offset into that buffer.
void* offset(size_t bytes) {
  return reinterpret_cast<void*>(bytes);
}

}  // namespace

Renderer::~Renderer() = default;

// The shape list and buffer capacities keep their values, so a renderer that has forgotten its
// context must be replaced, not initialised again: ensureShapes would take the old shapes for
// uploaded. Presenter::restoreGpu makes a new one.
void Renderer::forgetContext() {
  for (GlName* n : {&meshProgram_, &quadProgram_, &instanceBuffer_, &quadVao_, &quadBuffer_,
                    &quadIndices_, &atlasTexture_})
    n->forget();
  for (GpuShape& g : gpuShapes_) {
    g.vao.forget();
    g.vertices.forget();
    g.indices.forget();
  }
  ready_ = false;
}

bool Renderer::init(std::string* error) {
  GLuint mesh = buildProgram(shaders::kMeshVertex, shaders::kMeshFragment, error);
  if (!mesh) return false;
  meshProgram_ = GlName(GlName::Kind::Program, mesh);
  GLuint quad = buildProgram(shaders::kQuadVertex, shaders::kQuadFragment, error);
  if (!quad) return false;
  quadProgram_ = GlName(GlName::Kind::Program, quad);
  // Locations belong to one linked program, so they are looked up after each build. A uniform that
  // is not active gives -1, which glUniform calls ignore.
  uMeshViewProj_ = glGetUniformLocation(mesh, "uViewProj");
  uMeshCamera_ = glGetUniformLocation(mesh, "uCamera");
  uMeshHazeShift_ = glGetUniformLocation(mesh, "uHazeShift");
  uMeshTime_ = glGetUniformLocation(mesh, "uTime");
  uQuadMatrix_ = glGetUniformLocation(quad, "uMatrix");
  uQuadAtlas_ = glGetUniformLocation(quad, "uAtlas");

  instanceBuffer_ = GlName::buffer();
  quadVao_ = GlName::vertexArray();
  quadBuffer_ = GlName::buffer();
  quadIndices_ = GlName::buffer();
  // The vertex array records the attribute layout and the index buffer binding, so drawQuads only
  // has to bind it again. The attribute numbers must match the layout locations in kQuadVertex.
  glBindVertexArray(quadVao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_.get());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_.get());
  const GLsizei stride = sizeof(QuadVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(QuadVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(QuadVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(QuadVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(QuadVertex, params)));
  glBindVertexArray(0);

  atlasTexture_ = GlName::texture();
  glBindTexture(GL_TEXTURE_2D, atlasTexture_.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Reserves storage without texels. They arrive in draw through the atlas's dirty rows, which is
  // why a fresh context needs the atlas marked dirty.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED,
               GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter wants mipmaps. With the single level made here the texture would
  // be incomplete and text would not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Gathers errors from all the calls above; ready_ is set only past this check, so draw does
  // nothing after a failed init.
  std::string problem = takeGlError();
  if (!problem.empty()) {
    if (error) *error = "setting up the renderer: " + problem;
    return false;
  }
  ready_ = true;
  return true;
}

void Renderer::ensureShapes(const std::vector<Shape>& shapes) {
  // Shapes are matched by index and uploaded once: with 5 on the GPU and 7 in the list, shapes 5
  // and 6 are added. The list may therefore only grow at its end, and later edits to an uploaded
  // shape are not seen.
  while (gpuShapes_.size() < shapes.size()) {
    const MeshData& d = shapes[gpuShapes_.size()].data;
    GpuShape g;
    g.vao = GlName::vertexArray();
    g.vertices = GlName::buffer();
    g.indices = GlName::buffer();
    g.indexCount = GLsizei(d.indices.size());
    glBindVertexArray(g.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(MeshVertex)),
                 d.vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the bound vertex array, so this must stay between
    // binding and unbinding it. Indices are 16 bits wide, matching GL_UNSIGNED_SHORT in draw.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * sizeof(uint16_t)),
                 d.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          offset(offsetof(MeshVertex, normal)));
    // Attributes 2 to 5 are the model matrix's columns, 6 the colour and 7 the parameters. A
    // divisor of 1 advances them per instance; their pointers are left to pointInstances, since
    // they change with each batch.
    for (GLuint a = 2; a <= 7; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    gpuShapes_.push_back(std::move(g));
  }
}

// ES 3.0 has no base instance: point the per-instance attributes at the batch's first instance.
void Renderer::pointInstances(size_t first) {
  // The shape's vertex array must already be bound, as it takes in these pointers along with the
  // buffer bound here. For first = 3 the attributes start 3 * sizeof(Instance) bytes in, so the
  // draw's instance 0 reads the fourth one.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
  const size_t base = first * sizeof(Instance);
  const GLsizei stride = sizeof(Instance);
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(GLuint(2 + c), 4, GL_FLOAT, GL_FALSE, stride,
                          offset(base + offsetof(Instance, model) + sizeof(glm::vec4) * size_t(c)));
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, offset(base + offsetof(Instance, color)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                        offset(base + offsetof(Instance, params)));
}

// Takes four vertices per quad and expects quadProgram_ to be in use, since the matrix goes to the
// current program. Calls in one frame reuse the same buffer from its start; GL keeps command
// order, so earlier draws still see their own data.
void Renderer::drawQuads(const std::vector<QuadVertex>& quads, const glm::mat4& matrix) {
  if (quads.empty()) return;
  const size_t count = quads.size() / 4;
  glBindVertexArray(quadVao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_.get());
  // Capacity counts vertices and at least doubles, so steady growth does not reallocate each
  // frame: at 400, a need for 404 makes it 800.
  if (quads.size() > quadCapacity_) {
    quadCapacity_ = std::max(quads.size(), quadCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quadCapacity_ * sizeof(QuadVertex)), nullptr,
                 GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(quads.size() * sizeof(QuadVertex)), quads.data());
  // Indices depend only on the number of quads, so they are rebuilt just when that outgrows the
  // buffer. Quad 1 gives 4, 5, 6 and 4, 6, 7: two triangles sharing a diagonal.
  if (count > quadIndexCapacity_) {
    quadIndexCapacity_ = std::max(count, quadIndexCapacity_ * 2);
    std::vector<uint32_t> idx;
    idx.reserve(quadIndexCapacity_ * 6);
    for (uint32_t q = 0; q < quadIndexCapacity_; ++q)
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + k);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
  }
  glUniformMatrix4fv(uQuadMatrix_, 1, GL_FALSE, glm::value_ptr(matrix));
  glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
  stats_.quads += count;
}

void Renderer::draw(const DrawLists& lists, const std::vector<Shape>& shapes, GlyphAtlas& atlas,
                    glm::ivec2 fb) {
  // Cleared before the early return, so a skipped frame reports zeros.
  stats_ = {};
  if (!ready_ || fb.x <= 0 || fb.y <= 0) return;
  ensureShapes(shapes);
  glViewport(0, 0, fb.x, fb.y);
  // glClear obeys the depth mask, so depth writing has to be on here or the old depths would
  // remain.
  glDepthMask(GL_TRUE);
  glClearColor(kSkyLow.r, kSkyLow.g, kSkyLow.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glBindTexture(GL_TEXTURE_2D, atlasTexture_.get());
  if (atlas.dirty()) {
    // Only the band of rows new glyphs went into: the whole atlas is 4 MB, a new line of text
    // touches a few rows of it.
    const GlyphAtlas::Rows rows = atlas.dirtyRows();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The atlas has one byte per texel, so the band starts rows.first * kSize bytes into its
    // pixels. The band is read before clearDirty forgets it.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.first, GlyphAtlas::kSize, rows.count, GL_RED,
                    GL_UNSIGNED_BYTE,
                    atlas.pixels().data() + size_t(rows.first) * GlyphAtlas::kSize);
    stats_.atlasBytes = size_t(rows.count) * GlyphAtlas::kSize;
    atlas.clearDirty();
  }

  const glm::vec2 vp = lists.viewport;
  // Interface coordinates have their origin at the bottom left with y upwards.
  const glm::mat4 pixels = glm::ortho(0.0f, vp.x, 0.0f, vp.y, -1.0f, 1.0f);

  // sky
  glUseProgram(quadProgram_.get());
  glUniform1i(uQuadAtlas_, 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  sky_.clear();
  // A fill of 5 matches no branch in kQuadFragment, which leaves the quad fully covered: a plain
  // gradient between the corner colours.
  const glm::vec4 params(5, 0, 0, 0);
  sky_.push_back({{0, 0, 0}, {0, 0}, kSkyLow, params});
  sky_.push_back({{vp.x, 0, 0}, {0, 0}, kSkyLow, params});
  sky_.push_back({{vp.x, vp.y, 0}, {0, 0}, kSkyTop, params});
  sky_.push_back({{0, vp.y, 0}, {0, 0}, kSkyTop, params});
  drawQuads(sky_, pixels);

  // Without a camera only the sky and the interface are drawn.
  if (lists.camera.found) {
    // one upload of every instance, in draw order: opaque, shadows, see-through
    instances_.clear();
    batches_.clear();
    // Appends one shape's instances and notes where they begin. Opaque lists of 3 and 2 followed
    // by 4 shadows give batches starting at 0, 3 and 5. A negative shape turns into a huge size_t
    // and is dropped like one that is out of range.
    auto add = [&](int shape, const std::vector<Instance>& v) {
      if (v.empty() || size_t(shape) >= gpuShapes_.size()) return;
      batches_.push_back({shape, instances_.size(), v.size()});
      instances_.insert(instances_.end(), v.begin(), v.end());
    };
    for (size_t s = 0; s < lists.opaque.size(); ++s) add(int(s), lists.opaque[s]);
    const size_t opaqueBatches = batches_.size();
    add(lists.shadowShape, lists.shadows);
    // Shadows share one shape, so this lies at most one past opaqueBatches, and a single run below
    // draws them all.
    const size_t shadowEnd = batches_.size();
    const size_t transparentStart = batches_.size();
    for (size_t s = 0; s < lists.transparent.size(); ++s) add(int(s), lists.transparent[s]);

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    if (instances_.size() > instanceCapacity_) {
      instanceCapacity_ = std::max(instances_.size(), instanceCapacity_ * 2);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_ * sizeof(Instance)), nullptr,
                   GL_DYNAMIC_DRAW);
    }
    if (!instances_.empty())
      glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(instances_.size() * sizeof(Instance)),
                      instances_.data());
    stats_.instances = instances_.size();

    const glm::mat4 viewProj = lists.camera.projection * lists.camera.view;
    glUseProgram(meshProgram_.get());
    glUniformMatrix4fv(uMeshViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(uMeshCamera_, 1, glm::value_ptr(lists.camera.position));
    glUniform1f(uMeshHazeShift_, lists.camera.backedOff);
    // Wrapped at a minute, in which the water's swells turn whole, so a long game keeps the
    // float's precision.
    glUniform1f(uMeshTime_, std::fmod(lists.time, 60.0f));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the view mirrors z, which turns outward faces clockwise
    auto run = [&](const Batch& b) {
      const GpuShape& g = gpuShapes_[size_t(b.shape)];
      glBindVertexArray(g.vao.get());
      pointInstances(b.first);
      glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_SHORT, nullptr,
                              GLsizei(b.count));
      ++stats_.drawCalls;
    };
    for (size_t i = 0; i < opaqueBatches; ++i) run(batches_[i]);

    // Colour blends; the picture's alpha stays 1, so a saved or page-composited frame is opaque.
    glEnable(GL_BLEND);
    // With a source alpha of 0.4 over a stored 1, the new alpha is 0.4 + 1 * 0.6 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are still hidden by opaque ones in front, but do not write depth and so
    // cannot cut holes in each other.
    glDepthMask(GL_FALSE);
    if (shadowEnd > opaqueBatches) {
      glDisable(GL_CULL_FACE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      // Pulls the shadows slightly towards the viewer in depth, so that they do not flicker
      // against the surface they lie on.
      glPolygonOffset(-1.0f, -2.0f);
      run(batches_[opaqueBatches]);
      glDisable(GL_POLYGON_OFFSET_FILL);
      glEnable(GL_CULL_FACE);
    }
    for (size_t i = transparentStart; i < batches_.size(); ++i) run(batches_[i]);

    // labels and signs in the world
    glDisable(GL_CULL_FACE);
    // run left the mesh program's state in place; drawQuads needs this program current before it
    // sets its matrix.
    glUseProgram(quadProgram_.get());
    drawQuads(lists.world, viewProj);
    // Signs over everything: a body, roof or tree in front of one must not swallow it.
    glDisable(GL_DEPTH_TEST);
    drawQuads(lists.signs, viewProj);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
  }

  // the interface, in order, over everything
  glUseProgram(quadProgram_.get());
  // Set again because the camera block may have been skipped, which leaves blending off from the
  // sky.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  drawQuads(lists.ui, pixels);
  glBindVertexArray(0);
}

void Renderer::readPixels(glm::ivec2 size, std::vector<uint8_t>& rgba) const {
  rgba.assign(size_t(size.x) * size_t(size.y) * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run bottom-up; pictures run top-down
  const size_t row = size_t(size.x) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from both ends towards the middle. With 5 rows, 0 trades with 4 and 1 with 3, while
  // row 2 stays where it is.
  for (int y = 0; y < size.y / 2; ++y) {
    uint8_t* a = rgba.data() + size_t(y) * row;
    uint8_t* b = rgba.data() + size_t(size.y - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

}  // namespace tavuli::desktop
