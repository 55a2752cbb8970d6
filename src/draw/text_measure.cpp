/*
 * Gives the extent of a text at a font size and width, from the place its hash picks if that still
 * holds the same request, else by a fresh layout that replaces what was there.
 */
#include "draw/text_measure.h"

namespace tavuli::draw {

namespace {

// FNV-1a over the text and the two sizes: where a measure is kept.
size_t placeOf(const std::string& text, float fontSize, float width, size_t places) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](unsigned char c) { h = (h ^ c) * 1099511628211ull; };
  for (unsigned char c : text) mix(c);
  for (float f : {fontSize, width}) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&f);
    for (size_t i = 0; i < sizeof f; ++i) mix(bytes[i]);
  }
  return size_t(h % places);
}

}  // namespace

glm::vec2 TextMeasurer::measure(const std::string& text, float fontSize, float width) {
  Measured& m = kept_[placeOf(text, fontSize, width, kKept)];
  // Different requests can share one of the 64 places, so the hash alone proves nothing: all three
  // inputs must match.
  if (m.fontSize == fontSize && m.width == width && m.text == text) return m.extent;
  // A width of 0 or less turns wrapping off, leaving only the text's own line breaks.
  layouter_.layout(text, Color{}, fontSize, width, TextAlign::Left, width > 0.0f, block_);
  if (!atlas_.loaded()) return block_.extent;
  m.text = text;
  m.fontSize = fontSize;
  m.width = width;
  m.extent = block_.extent;
  return m.extent;
}

}  // namespace tavuli::draw
