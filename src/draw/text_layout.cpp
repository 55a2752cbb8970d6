#include "draw/text_layout.h"

#include <algorithm>

namespace tavuli::draw {
namespace {

// Japanese fonts often set no line gap; a little air between lines reads much easier.
constexpr float kLineSpacing = 1.15f;

bool inList(uint32_t cp, const char32_t* list) {
  for (const char32_t* p = list; *p; ++p)
    if (uint32_t(*p) == cp) return true;
  return false;
}

bool isSpace(uint32_t cp) {
  return cp == ' ' || cp == '\t';
}
// Latin letters and digits wrap as whole words.
bool isWordChar(uint32_t cp) {
  return cp < 0x2E80 && !isSpace(cp) && cp != '\n';
}

}  // namespace

bool noLineStart(uint32_t cp) {
  static const char32_t kList[] =
      U"、。，．・：；？！゛゜ー−～…‥）〕］｝〉》」』】〙〗’”ゝゞ々"
      U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ,.:;!?)]}%";
  return inList(cp, kList);
}

bool noLineEnd(uint32_t cp) {
  static const char32_t kList[] = U"（〔［｛〈《「『【〘〖‘“([{";
  return inList(cp, kList);
}

namespace {

bool isDigit(uint32_t cp) {
  return cp >= '0' && cp <= '9';
}

// A font with digits of one width sets "," and "." in a digit's cell with the ink at its left;
// between digits ("4,14") that room reads as a space after a full stop. The room past the ink,
// less a small gap, in em.
float roomAfterInk(const Glyph& g) {
  constexpr float kGap = 0.08f;
  const float inkRight = g.offset1.x - float(GlyphAtlas::kPadding) / GlyphAtlas::kRasterEm;
  return g.visible ? std::max(0.0f, g.advance - inkRight - kGap) : 0.0f;
}

}  // namespace

void TextLayouter::layout(const std::string& richText, const Color& base, float fontSize,
                          float boxWidth, TextAlign align, bool wrap, TextBlock& out) {
  out.glyphs.clear();
  out.extent = {0.0f, 0.0f};
  out.lines = 0;
  out.wrappedLines = 0;
  items_.clear();
  lineStarts_.clear();
  lineWrapped_.clear();

  uint32_t prev = 0, beforePrev = 0;
  for (const TextRun& run : parseRichText(richText, base)) {
    for (size_t i = 0; i < run.text.size();) {
      uint32_t cp = nextCodepoint(run.text, i);
      if (cp == '\r') continue;
      float adv = 0.0f;
      if (cp != '\n') {
        adv = atlas_.glyph(cp).advance * fontSize;
        if (prev && prev != '\n') adv += atlas_.kerning(prev, cp) * fontSize;
        if (isDigit(cp) && isDigit(beforePrev) && (prev == ',' || prev == '.'))
          adv -= roomAfterInk(atlas_.glyph(prev)) * fontSize;
      }
      items_.push_back({cp, run.color, adv});
      beforePrev = prev;
      prev = cp;
    }
  }

  // Break into lines: [lineStarts_[k], next start) holds line k; '\n' items end their line.
  const bool wrapping = wrap && boxWidth > 0.0f;
  lineStarts_.push_back(0);
  lineWrapped_.push_back(false);
  float width = 0.0f;
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    if (it.cp == '\n') {
      lineStarts_.push_back(i + 1);
      lineWrapped_.push_back(false);
      width = 0.0f;
      continue;
    }
    const size_t start = lineStarts_.back();
    if (wrapping && i > start && width + it.advance > boxWidth && !isSpace(it.cp)) {
      size_t brk = i;
      if (isWordChar(it.cp)) {
        // back to the start of this word, if the line holds something before it
        size_t k = i;
        while (k > start && isWordChar(items_[k - 1].cp)) --k;
        if (k > start) brk = k;
      }
      // Keep forbidden characters off the line start and end (at most a few steps back, so
      // a line of nothing but punctuation still breaks somewhere).
      for (int guard = 0; guard < 3 && brk > start + 1; ++guard) {
        if (noLineStart(items_[brk].cp) || noLineEnd(items_[brk - 1].cp))
          --brk;
        else
          break;
      }
      lineStarts_.push_back(brk);
      lineWrapped_.push_back(true);
      width = 0.0f;
      for (size_t k = brk; k < i; ++k) width += items_[k].advance;
    }
    width += it.advance;
  }

  const float lineStep = atlas_.lineHeight() * fontSize * kLineSpacing;
  const float ascent = atlas_.ascent() * fontSize;
  for (size_t line = 0; line < lineStarts_.size(); ++line) {
    size_t begin = lineStarts_[line];
    size_t end = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : items_.size();
    // Spaces where a line wrapped are not drawn and take no room.
    if (lineWrapped_[line])
      while (begin < end && isSpace(items_[begin].cp)) ++begin;
    size_t last = end;
    while (last > begin && (items_[last - 1].cp == '\n' || isSpace(items_[last - 1].cp))) --last;
    float lineWidth = 0.0f;
    for (size_t k = begin; k < last; ++k) lineWidth += items_[k].advance;
    float x = 0.0f;
    const float room = boxWidth > 0.0f ? boxWidth : 0.0f;
    if (align == TextAlign::Center) x = (room - lineWidth) * 0.5f;
    if (align == TextAlign::Right) x = room - lineWidth;
    const float baseline = float(line) * lineStep + ascent;
    for (size_t k = begin; k < last; ++k) {
      const Item& it = items_[k];
      const Glyph& g = atlas_.glyph(it.cp);
      // kerning sits in the advance; apply it before the glyph so pairs close up
      float kern = k > begin ? it.advance - g.advance * fontSize : 0.0f;
      x += kern;
      if (g.visible)
        out.glyphs.push_back({{x + g.offset0.x * fontSize, baseline + g.offset0.y * fontSize},
                              {x + g.offset1.x * fontSize, baseline + g.offset1.y * fontSize},
                              g.uv0,
                              g.uv1,
                              it.color});
      x += g.advance * fontSize;
    }
    out.extent.x = std::max(out.extent.x, lineWidth);
    if (lineWrapped_[line]) ++out.wrappedLines;
  }
  out.lines = int(lineStarts_.size());
  out.extent.y = float(out.lines) * lineStep;
}

}  // namespace tavuli::draw
