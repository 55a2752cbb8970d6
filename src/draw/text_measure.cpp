#include "draw/text_measure.h"

namespace tavuli::draw {

glm::vec2 TextMeasurer::measure(const std::string& text, float fontSize, float width) {
  layouter_.layout(text, Color{}, fontSize, width, TextAlign::Left, width > 0.0f, block_);
  return block_.extent;
}

}  // namespace tavuli::draw
