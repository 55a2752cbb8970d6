#include "draw/text_layout.h"

#include <algorithm>
#include <limits>

namespace tavuli::draw {
namespace {

// Japanese fonts often set no line gap; a little air between lines reads much easier.
constexpr float kLineSpacing = 1.15f;

// ---- the characters that choose where a line may break ----

// Marks that close a phrase: a line may break after them, never before.
constexpr char32_t kClosingMarks[] = U"、。，．､｡,.";
// Closing brackets and quotes (full and half width): as the marks, and they end a name.
constexpr char32_t kClosingBrackets[] = U"）〕］｝〉》」』】〙〗〟’”｠»｣)]}";
// Marks that end a sentence or lead on to what follows: a break after them reads well.
constexpr char32_t kEnders[] = U"！？‼⁇⁈⁉：；…‥!?:;";
// Characters that belong to the one before them: small kana, the long vowel marks, iteration
// and sound marks, the middle dot and the signs that follow a number.
constexpr char32_t kFollowers[] =
    U"ぁぃぅぇぉっゃゅょゎゕゖ"
    U"ァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
    U"ｧｨｩｪｫｬｭｮｯｰﾞﾟ"
    U"ー－−～〜゠ゝゞヽヾ々〻゛゜・･％%";
// Opening brackets and quotes (full and half width): a line may break before them, never after.
constexpr char32_t kOpening[] = U"（〔［｛〈《「『【〘〖〝‘“｟«｢([{";

// Particles, after which a word usually begins even when a single kana stands between kanji.
constexpr char32_t kParticles[] = U"をにがはのでとへもや";

// A bracketed text this long or shorter is a name (「切り替え」, （極寒耐性）) and is kept whole
// where the line allows; a longer one is a phrase and breaks as any text does.
constexpr size_t kNameLength = 10;

// What a break between two characters costs; the cheapest break that fits wins, ties going to
// the one that fills the line more.
constexpr float kStrong = 0.0f;  // at a space, after 。、 or a closing bracket, before an opening
constexpr float kScript = 1.5f;  // where the script changes: after a particle, around katakana
constexpr float kWeak = 3.0f;    // within one script, or before kana that hold on to a word
constexpr float kInside = 10.0f;       // inside a katakana or Latin word, or a bracketed name
constexpr float kForbidden = 1000.0f;  // a closing mark would start a line, an opening end one
// Each em a line is left short by costs this much: a line gives up at most about four
// characters for a break one step better, never a whole line's worth as long texts would.
constexpr float kEmptyEm = 0.4f;
// Leaving one character, with the marks after it, for the last line of a paragraph (「り。」).
constexpr float kShortLastLine = 0.6f;
// A line whose every break is forbidden (「ちょっ」 in a box two wide) runs over by at most
// this many characters to the next break that is not.
constexpr size_t kMostOver = 2;

bool inList(uint32_t cp, const char32_t* list) {
  for (const char32_t* p = list; *p; ++p)
    if (uint32_t(*p) == cp) return true;
  return false;
}

bool isSpace(uint32_t cp) {
  return cp == ' ' || cp == '\t' || cp == 0x3000;
}

enum Flag : uint8_t {
  kSpace = 1,
  kNoStart = 2,
  kNoEnd = 4,
  kBreakAfter = 8,  // closing marks and brackets, enders
  kBreakBefore = 16,
  kCloses = 32,  // a closing bracket
};

using Script = TextLayouter::Script;

Script scriptOf(uint32_t cp) {
  if ((cp >= 0x3041 && cp <= 0x3096) || (cp >= 0x309D && cp <= 0x309F)) return Script::Hiragana;
  if ((cp >= 0x30A1 && cp <= 0x30FA) || (cp >= 0x30FC && cp <= 0x30FF) ||
      (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0xFF66 && cp <= 0xFF9F))
    return Script::Katakana;
  if ((cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
      (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x20000 && cp <= 0x3FFFF) ||
      (cp >= 0x3005 && cp <= 0x3007) || cp == 0x303B)
    return Script::Kanji;
  // Latin, Greek and the like, digits, and their full-width forms.
  if ((cp > ' ' && cp < 0x2000) || (cp >= 0xFF10 && cp <= 0xFF19) ||
      (cp >= 0xFF21 && cp <= 0xFF3A) || (cp >= 0xFF41 && cp <= 0xFF5A))
    return Script::Latin;
  return Script::Other;
}

uint8_t flagsOf(uint32_t cp) {
  uint8_t f = 0;
  if (isSpace(cp)) f |= kSpace;
  if (inList(cp, kClosingMarks) || inList(cp, kEnders)) f |= kNoStart | kBreakAfter;
  if (inList(cp, kClosingBrackets)) f |= kNoStart | kBreakAfter | kCloses;
  if (inList(cp, kFollowers)) f |= kNoStart;
  if (inList(cp, kOpening)) f |= kNoEnd | kBreakBefore;
  return f;
}

}  // namespace

bool noLineStart(uint32_t cp) {
  return flagsOf(cp) & kNoStart;
}

bool noLineEnd(uint32_t cp) {
  return flagsOf(cp) & kNoEnd;
}

// Marks the characters inside short brackets (names) in inName_, per paragraph.
void TextLayouter::markNames() {
  inName_.assign(items_.size() + 1, 0);
  opened_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    if (it.cp == '\n') {
      opened_.clear();
    } else if (it.flags & kBreakBefore) {
      opened_.push_back(i);
    } else if ((it.flags & kCloses) && !opened_.empty()) {
      const size_t open = opened_.back();
      opened_.pop_back();
      if (i - open - 1 <= kNameLength) {
        ++inName_[open + 1];
        --inName_[i];
      }
    }
  }
  int depth = 0;
  for (int& n : inName_) {
    depth += n;
    n = depth;
  }
}

// The cost of ending a line before items_[at].
float TextLayouter::breakCost(size_t at, size_t paragraphEnd, bool packed) const {
  const Item& a = items_[at - 1];
  const Item& b = items_[at];
  float cost = 0.0f;
  if ((b.flags & kNoStart) || (a.flags & kNoEnd))
    cost = kForbidden;
  else if (inName_[at - 1] > 0 && inName_[at] > 0)
    cost = kInside;
  else if ((a.flags | b.flags) & kSpace)
    cost = kStrong;
  else if (a.script == Script::Latin && b.script == Script::Latin)
    cost = kInside;
  else if ((a.flags & kBreakAfter) || (b.flags & kBreakBefore))
    cost = kStrong;
  else if (a.script == Script::Katakana && b.script == Script::Katakana)
    cost = kInside;
  else if (b.script == Script::Hiragana || a.script == b.script)
    cost = kWeak;
  else if (a.script == Script::Hiragana && at >= 2 && items_[at - 2].script == Script::Kanji &&
           !inList(a.cp, kParticles))
    cost = kWeak;  // a lone kana after kanji ends the word: 切り|替え, 生き|物
  else
    cost = kScript;
  if (packed && cost < kInside) cost = kStrong;
  if (paragraphEnd - at <= 4) {  // a character and a few marks at most
    size_t left = 0;
    for (size_t k = at; k < paragraphEnd; ++k) left += !(items_[k].flags & (kNoStart | kSpace));
    if (left <= 1) cost += kShortLastLine;
  }
  return cost;
}

void TextLayouter::breakLines(float boxWidth, float em, bool packed) {
  lineStarts_.push_back(0);
  lineWrapped_.push_back(false);
  for (size_t paragraph = 0;;) {
    size_t end = paragraph;
    while (end < items_.size() && items_[end].cp != '\n') ++end;
    // Each line takes what fits, then ends at its cheapest break.
    for (size_t line = paragraph; boxWidth > 0.0f;) {
      size_t from = line;
      if (line > paragraph)
        while (from < end && isSpace(items_[from].cp)) ++from;
      float width = 0.0f;
      size_t over = from;  // the first character that does not fit
      for (; over < end; ++over) {
        const Item& it = items_[over];
        if (over > from && !(it.flags & kSpace) && width + it.advance > boxWidth) break;
        width += it.advance;
      }
      if (over >= end) break;
      size_t best = over;
      float bestCost = std::numeric_limits<float>::max(), upTo = 0.0f, ink = 0.0f;
      for (size_t at = from + 1; at <= over; ++at) {
        upTo += items_[at - 1].advance;
        if (!(items_[at - 1].flags & kSpace)) ink = upTo;
        const float cost =
            breakCost(at, end, packed) + kEmptyEm * std::max(0.0f, boxWidth - ink) / em;
        if (cost <= bestCost) {
          bestCost = cost;
          best = at;
        }
      }
      if (bestCost >= kForbidden)
        for (size_t at = over + 1; at < end && at <= over + kMostOver; ++at)
          if (breakCost(at, end, packed) < kForbidden) {
            best = at;
            break;
          }
      lineStarts_.push_back(best);
      lineWrapped_.push_back(true);
      line = best;
    }
    if (end >= items_.size()) break;
    lineStarts_.push_back(end + 1);
    lineWrapped_.push_back(false);
    paragraph = end + 1;
  }
}

// The items a line draws: without the spaces where it wrapped and its closing spaces.
void TextLayouter::lineRange(size_t line, size_t& begin, size_t& end) const {
  begin = lineStarts_[line];
  end = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : items_.size();
  if (lineWrapped_[line])
    while (begin < end && isSpace(items_[begin].cp)) ++begin;
  while (end > begin && (items_[end - 1].cp == '\n' || isSpace(items_[end - 1].cp))) --end;
}

std::u32string TextLayouter::lineText(size_t line) const {
  size_t begin = 0, end = 0;
  lineRange(line, begin, end);
  std::u32string out;
  for (size_t k = begin; k < end; ++k) out += char32_t(items_[k].cp);
  return out;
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

// A comma between digits ("4,14") is drawn this many times its size, grown from its top left:
// at a far tile's size its tail, a pixel or two, is lost and it reads as a full stop. (The tile
// names stand high enough over the ground for the longer tail to show.)
constexpr float kDigitComma = 1.6f;

}  // namespace

void TextLayouter::layout(const std::string& richText, const Color& base, float fontSize,
                          float boxWidth, TextAlign align, bool wrap, TextBlock& out, bool packed) {
  out.glyphs.clear();
  out.extent = {0.0f, 0.0f};
  out.lines = 0;
  out.wrappedLines = 0;
  items_.clear();
  lineStarts_.clear();
  lineWrapped_.clear();

  // Runs of one colour are decoded whole, as parseRichText joins them.
  uint32_t prev = 0, beforePrev = 0;
  auto decode = [&](const Color& color) {
    for (size_t i = 0; i < run_.size();) {
      uint32_t cp = nextCodepoint(run_, i);
      if (cp == '\r') continue;
      float adv = 0.0f;
      if (cp != '\n') {
        adv = glyphOf(cp).advance * fontSize;
        if (prev && prev != '\n') adv += atlas_.kerning(prev, cp) * fontSize;
        if (isDigit(cp) && isDigit(beforePrev) && (prev == ',' || prev == '.'))
          adv -= roomAfterInk(glyphOf(prev)) * fontSize;
        if (isDigit(cp) && isDigit(beforePrev) && prev == ',' && !items_.empty()) {
          // The grown comma's ink reaches further right by as much as it grew.
          const Glyph& comma = glyphOf(prev);
          const float pad = float(GlyphAtlas::kPadding) / GlyphAtlas::kRasterEm;
          items_.back().grow = kDigitComma;
          items_.back().advance += std::max(0.0f, comma.offset1.x - comma.offset0.x - pad) *
                                   (kDigitComma - 1.0f) * fontSize;
        }
      }
      items_.push_back({cp, color, adv, flagsOf(cp), scriptOf(cp)});
      beforePrev = prev;
      prev = cp;
    }
    run_.clear();
  };
  richSpans(richText, base, spans_, colours_);
  for (size_t k = 0; k < spans_.size(); ++k) {
    const RichSpan& s = spans_[k];
    run_.append(richText, s.begin, s.end - s.begin);
    if (k + 1 == spans_.size() || !(spans_[k + 1].color == s.color)) decode(s.color);
  }

  markNames();
  breakLines(wrap ? boxWidth : 0.0f, std::max(fontSize, 1e-3f), packed);

  const float lineStep = atlas_.lineHeight() * fontSize * kLineSpacing;
  const float ascent = atlas_.ascent() * fontSize;
  for (size_t line = 0; line < lineStarts_.size(); ++line) {
    size_t begin = 0, last = 0;
    lineRange(line, begin, last);
    float lineWidth = 0.0f;
    for (size_t k = begin; k < last; ++k) lineWidth += items_[k].advance;
    float x = 0.0f;
    const float room = boxWidth > 0.0f ? boxWidth : 0.0f;
    if (align == TextAlign::Center) x = (room - lineWidth) * 0.5f;
    if (align == TextAlign::Right) x = room - lineWidth;
    const float baseline = float(line) * lineStep + ascent;
    for (size_t k = begin; k < last && !measureOnly_; ++k) {
      const Item& it = items_[k];
      const Glyph& g = atlas_.glyph(it.cp);
      // kerning sits in the advance; apply it before the glyph so pairs close up
      float grown = 0.0f;  // what a grown glyph's advance holds beyond its own
      if (it.grow != 1.0f)
        grown = std::max(0.0f, g.offset1.x - g.offset0.x -
                                   float(GlyphAtlas::kPadding) / GlyphAtlas::kRasterEm) *
                (it.grow - 1.0f) * fontSize;
      float kern = k > begin ? it.advance - grown - g.advance * fontSize : 0.0f;
      x += kern;
      if (g.visible) {
        const glm::vec2 p0(x + g.offset0.x * fontSize, baseline + g.offset0.y * fontSize);
        const glm::vec2 p1(x + g.offset1.x * fontSize, baseline + g.offset1.y * fontSize);
        out.glyphs.push_back({p0, p0 + (p1 - p0) * it.grow, g.uv0, g.uv1, it.color});
      }
      x += g.advance * fontSize + grown;
    }
    out.extent.x = std::max(out.extent.x, lineWidth);
    if (lineWrapped_[line]) ++out.wrappedLines;
  }
  out.lines = int(lineStarts_.size());
  out.extent.y = float(out.lines) * lineStep;
}

TextFit fitText(TextLayouter& layouter, const UiText& t, glm::vec2 box, bool label,
                TextBlock& trial) {
  const float own = t.fontSize;
  const auto fitsHeight = [&](int columns) {
    const int lines = std::max(trial.lines, 1);
    const float lineHeight = trial.extent.y / float(lines);
    return lineHeight * float((lines + columns - 1) / columns) <= box.y;
  };
  float least = t.minFontSize > 0.0f ? std::min(t.minFontSize, own) : own;
  if (label) {
    if (!(t.minFontSize > 0.0f)) least = std::min(kSmallestFontSize, own);
    // A label reads best whole: a slightly smaller size before any break it did not ask for.
    for (float size = own; size >= least - 0.01f; size -= 1.0f) {
      layouter.layout(t.text, t.color, size, box.x, t.align, t.wrap, trial);
      if (trial.wrappedLines == 0 && trial.extent.x <= box.x + 0.01f && fitsHeight(1))
        return {size, 1};
    }
    if (!t.wrap) return {least, 1};
  } else if (!(t.minFontSize > 0.0f) || !t.wrap) {
    return {own, 1};
  }
  const int most = !label && box.x >= kColumnsFrom ? 2 : 1;
  for (bool packed : {false, true})
    for (int columns = 1; columns <= most; ++columns) {
      const float width = columnWidth(box.x, columns);
      for (float size = own; size >= least - 0.01f; size -= 1.0f) {
        layouter.layout(t.text, t.color, size, width, t.align, true, trial, packed);
        if (fitsHeight(columns)) return {size, columns, packed};
      }
    }
  return {least, most, true};
}

}  // namespace tavuli::draw
