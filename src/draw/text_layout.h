// Lays out rich text (colour runs from parseRichText) into glyph quads: "\n" breaks lines; when
// wrapping, Latin words break at spaces and Japanese text between characters, keeping closing
// brackets, small kana and punctuation off the start of a line and opening brackets off its end.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "draw/glyph_atlas.h"
#include "engine/assets.h"
#include "engine/ui_model.h"

namespace tavuli::draw {

struct LaidGlyph {
  glm::vec2 p0, p1;  // quad corners; x right, y down, from the block's top-left
  glm::vec2 uv0, uv1;
  Color color;
};

struct TextBlock {
  std::vector<LaidGlyph> glyphs;
  glm::vec2 extent{0.0f};  // width of the widest line, height of all lines
  int lines = 0;
  int wrappedLines = 0;  // lines that started because the text did not fit
};

// True for characters that must not start a line (、。」ー small kana ...) or end one (「（ ...).
bool noLineStart(uint32_t cp);
bool noLineEnd(uint32_t cp);

class TextLayouter {
 public:
  explicit TextLayouter(GlyphAtlas& atlas) : atlas_(atlas) {}
  // `fontSize` is the em size in output units. With `wrap` and boxWidth > 0 lines break to fit
  // the width; alignment is within boxWidth (or about x = 0 when boxWidth <= 0). `out` is reused
  // so that steady frames do not allocate.
  void layout(const std::string& richText, const Color& base, float fontSize, float boxWidth,
              TextAlign align, bool wrap, TextBlock& out);
  GlyphAtlas& atlas() { return atlas_; }

 private:
  struct Item {
    uint32_t cp;
    Color color;
    float advance;  // in output units, kerning with the previous item included
  };
  GlyphAtlas& atlas_;
  std::vector<Item> items_;
  std::vector<size_t> lineStarts_;
  std::vector<bool> lineWrapped_;
};

}  // namespace tavuli::draw
