// Everything that turns an engine's scene into a picture, in one piece for the front ends and
// the frame benchmark: the glyph atlas, the scene gatherer, the GL renderer and the frame's lists.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backends/gles/renderer.h"
#include "draw/draw_lists.h"
#include "draw/glyph_atlas.h"
#include "draw/text_measure.h"

namespace tavuli {
class Engine;
}

namespace tavuli::desktop {

class Presenter {
 public:
  Presenter() : gatherer_(atlas_), measurer_(atlas_), renderer_(std::make_unique<Renderer>()) {}
  // Loads the font and sets up GL (the context must be current).
  bool init(const std::string& fontPath, std::string* error);
  // Makes every GL object again after the context was lost and given back (the browser drops
  // the context of a page in the background); the glyph atlas is uploaded anew.
  bool restoreGpu(std::string* error);
  // Texts the game is sure to show: their glyphs are rasterised ahead, a few in each frame that
  // made none of its own, so that no frame pays for a whole new page of text.
  void expect(const std::string& text) { atlas_.expect(text); }
  // Makes up to `count` more of them now; how many are still to make.
  size_t makeGlyphsAhead(size_t count) { return atlas_.rasteriseAhead(count); }
  // Gathers and draws one frame into the default framebuffer.
  void present(Engine& engine, glm::ivec2 framebuffer, float alpha, float dt,
               const draw::Overlay& overlay);
  const draw::DrawLists& lists() const { return lists_; }
  const RenderStats& stats() const { return renderer_->stats(); }
  const draw::GlyphAtlas& atlas() const { return atlas_; }
  // Texts measured as this presenter draws them, for the interface's layout.
  TextMeasure& measure() { return measurer_; }
  // The first GL error since the last call ("" when none). Asking GL is a round trip to the GPU.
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
  draw::TextMeasurer measurer_;
  std::unique_ptr<Renderer> renderer_;
  draw::DrawLists lists_;
  std::vector<uint8_t> pixels_;
};

}  // namespace tavuli::desktop
