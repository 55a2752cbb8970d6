// The interface layout's measure of texts, laid out exactly as the interface pass lays them out.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "draw/glyph_atlas.h"
#include "draw/text_layout.h"
#include "engine/ui_model.h"

namespace tavuli::draw {

class TextMeasurer : public TextMeasure {
 public:
  explicit TextMeasurer(GlyphAtlas& atlas) : atlas_(atlas), layouter_(atlas) {
    layouter_.measureOnly(true);
  }
  glm::vec2 measure(const std::string& text, float fontSize, float width) override;

 private:
  // The layout is fitted to the window every frame and asks for the same few texts each time:
  // their extents are kept, so that a steady frame lays nothing out again. One place a text,
  // chosen by its hash; a text that lands on a taken place lays itself out and takes it. Nothing
  // is kept before the font is loaded, when every text measures nothing.
  struct Measured {
    std::string text;
    float fontSize = -1.0f, width = -1.0f;
    glm::vec2 extent{0.0f};
  };
  static constexpr size_t kKept = 64;
  std::array<Measured, kKept> kept_;
  GlyphAtlas& atlas_;
  TextLayouter layouter_;
  TextBlock block_;  // reused, so that steady frames do not allocate
};

}  // namespace tavuli::draw
