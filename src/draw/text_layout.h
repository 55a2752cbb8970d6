// Lays out rich text (colour runs from parseRichText) into glyph quads: "\n" breaks lines; when
// wrapping, each line breaks where Japanese text reads best within the width: at a space, after
// 。、 or a closing bracket, before an opening one, else where the script changes (after a
// particle, around a katakana word). Inside a word or a short bracketed name is the last resort,
// and no line starts with a closing mark, small kana or ー, nor ends with an opening bracket.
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
  // the width; alignment is within boxWidth (or about x = 0 when boxWidth <= 0). `packed` fills
  // each line as far as it may go, as a long text in a tight box must: only the line's first
  // and last characters and the words and names it keeps whole still choose the break. `out`
  // and the layouter's own buffers are reused, so that laying out again does not allocate once
  // they have grown.
  void layout(const std::string& richText, const Color& base, float fontSize, float boxWidth,
              TextAlign align, bool wrap, TextBlock& out, bool packed = false);
  GlyphAtlas& atlas() { return atlas_; }
  // Laying out only to measure: the glyphs' metrics are used, none is rasterised, and the
  // block's extent and lines are set but not its glyphs.
  void measureOnly(bool on) { measureOnly_ = on; }

  // The lines of the last layout as the characters they hold (spaces where a line wrapped
  // left out), and whether each began because the one before was full: for checks and tools.
  size_t lineCount() const { return lineStarts_.size(); }
  std::u32string lineText(size_t line) const;
  bool lineWrapped(size_t line) const { return lineWrapped_.at(line); }

  enum class Script : uint8_t { Other, Latin, Hiragana, Katakana, Kanji };

 private:
  struct Item {
    uint32_t cp;
    Color color;
    float advance;  // in output units, kerning with the previous item included
    uint8_t flags;  // what the character allows around it (text_layout.cpp)
    Script script;
    float grow = 1.0f;  // drawn this many times its size (a comma between digits)
  };
  void breakLines(float boxWidth, float em, bool packed);
  void markNames();
  float breakCost(size_t at, size_t paragraphEnd, bool packed) const;
  void lineRange(size_t line, size_t& begin, size_t& end) const;

  const Glyph& glyphOf(uint32_t cp) { return measureOnly_ ? atlas_.metrics(cp) : atlas_.glyph(cp); }

  GlyphAtlas& atlas_;
  bool measureOnly_ = false;
  std::vector<Item> items_;
  std::vector<size_t> lineStarts_;
  std::vector<bool> lineWrapped_;
  // Reused while reading the colour tags and the brackets.
  std::vector<RichSpan> spans_;
  std::vector<Color> colours_;
  std::string run_;
  std::vector<int> inName_;  // per item: how many bracketed names it lies in
  std::vector<size_t> opened_;
};

// A text's own size unless it may shrink (UiText::minFontSize) or is a button's label, and the
// number of columns it runs in.
struct TextFit {
  float size = 0.0f;
  int columns = 1;
  bool packed = false;  // lay it out with `packed` (see TextLayouter::layout)
};

// Texts that may run on in columns do so only in a box this wide, with this gap between them.
inline constexpr float kColumnsFrom = 560.0f;
inline constexpr float kColumnGap = 36.0f;

// The size and columns of `text` in a box of `box` units: its own size when it fits or may not
// shrink, else the largest size down to its least that fits, in one column or, failing that, in
// two, and failing that with packed lines. A button's `label` first tries sizes down to the
// readable least (its own least if it has one) at which none of its lines has to break, and breaks
// only if none fits. `trial` is the block the trials are laid out in.
TextFit fitText(TextLayouter& layouter, const UiText& text, glm::vec2 box, bool label,
                TextBlock& trial);

// The width of each of `columns` columns of a text in a box `boxWidth` wide.
inline float columnWidth(float boxWidth, int columns) {
  return (boxWidth - kColumnGap * float(columns - 1)) / float(columns);
}

}  // namespace tavuli::draw
