// The interface layout's measure of texts, laid out exactly as the interface pass lays them out.
#pragma once

#include <string>

#include "draw/glyph_atlas.h"
#include "draw/text_layout.h"
#include "engine/ui_model.h"

namespace tavuli::draw {

class TextMeasurer : public TextMeasure {
 public:
  explicit TextMeasurer(GlyphAtlas& atlas) : layouter_(atlas) {}
  glm::vec2 measure(const std::string& text, float fontSize, float width) override;

 private:
  TextLayouter layouter_;
  TextBlock block_;  // reused, so that steady frames do not allocate
};

}  // namespace tavuli::draw
