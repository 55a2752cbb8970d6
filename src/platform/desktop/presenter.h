// Everything that turns an engine's scene into a picture, in one piece for the front ends and
// the frame benchmark: the glyph atlas, the scene gatherer, the GL renderer and the frame's lists.
#pragma once

#include <string>
#include <vector>

#include "platform/desktop/renderer.h"
#include "platform/draw/draw_lists.h"
#include "platform/draw/glyph_atlas.h"

namespace tavuli {
class Engine;
}

namespace tavuli::desktop {

class Presenter {
 public:
  Presenter() : gatherer_(atlas_) {}
  // Loads the font and sets up GL (the context must be current).
  bool init(const std::string& fontPath, std::string* error);
  // Gathers and draws one frame into the default framebuffer.
  void present(Engine& engine, glm::ivec2 framebuffer, float alpha, float dt,
               const draw::Overlay& overlay);
  const draw::DrawLists& lists() const { return lists_; }
  const RenderStats& stats() const { return renderer_.stats(); }
  // The first GL error seen since the last call ("" when none).
  std::string takeError();
  bool screenshot(glm::ivec2 framebuffer, const std::string& path, std::string* error);
  // Where each non-empty interface text was drawn in the last frame, for checks on screenshots.
  struct TextPlace {
    std::string object, text;
    glm::vec2 lo, hi;  // window pixels, origin top-left
  };
  std::vector<TextPlace> textPlaces() const;

 private:
  draw::GlyphAtlas atlas_;
  draw::SceneGatherer gatherer_;
  Renderer renderer_;
  draw::DrawLists lists_;
  std::string firstError_;
  std::vector<uint8_t> pixels_;
};

}  // namespace tavuli::desktop
