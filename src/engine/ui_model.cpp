/*
 * Works out the scale the interface is drawn at and splits rich text into coloured pieces.
 * richSpans makes the one pass over the tags, asking openTag at each '<' and keeping the nested
 * colours on the caller's stack. parseRichText copies its byte ranges into strings, and plainText
 * joins those strings without their colours.
 */
#include "engine/ui_model.h"

#include <algorithm>
#include <cstring>

#include <glm/common.hpp>

namespace tavuli {

namespace {

constexpr const char kOpen[] = "<color=";
constexpr const char kClose[] = "</color>";

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "<color=#RRGGBB>" at `i`: its length, and the colour; 0 when it is not such a tag.
size_t openTag(const std::string& s, size_t i, const Color& base, Color& out) {
  const size_t n = std::strlen(kOpen);
  if (s.compare(i, n, kOpen) != 0) return 0;
  size_t j = i + n;
  if (j >= s.size() || s[j] != '#') return 0;
  ++j;
  size_t digits = 0;
  while (j + digits < s.size() && isHex(s[j + digits])) ++digits;
  if ((digits != 6 && digits != 8) || j + digits >= s.size() || s[j + digits] != '>') return 0;
  out = Color::fromHex(s.substr(j, 6), base.a);
  // The last two of eight digits are the alpha: "80" gives 128 / 255, about 0.5. isHex has passed
  // both, so stoi cannot throw here.
  if (digits == 8) out.a = float(std::stoi(s.substr(j + 6, 2), nullptr, 16)) / 255.0f;
  return j + digits + 1 - i;
}

}  // namespace

float canvasScale(const Canvas& canvas, glm::vec2 viewport, float pixelRatio) {
  // Both sizes are held to at least 1, so a window or canvas of zero size neither divides by zero
  // nor gives a zero scale.
  const glm::vec2 ref = glm::max(canvas.referenceSize, glm::vec2(1.0f));
  const glm::vec2 view = glm::max(viewport, glm::vec2(1.0f));
  // With the default 1280 by 720 canvas and a pixel ratio of 1 this is 14 / 18, about 0.78. A
  // window 360 pixels on its shorter side fits at 0.5, so the readable scale wins.
  const float readable = kReadablePixels * std::max(pixelRatio, 0.1f) / kSmallestFontSize;
  const float fitted = std::min(view.x, view.y) / std::min(ref.x, ref.y);
  return std::max(fitted * std::max(canvas.playerScale, 0.1f),
                  readable * std::max(canvas.readableScale, 1.0f));
}

void richSpans(const std::string& text, const Color& base, std::vector<RichSpan>& spans,
               std::vector<Color>& stack) {
  spans.clear();
  stack.clear();
  size_t from = 0;
  // Ends the span begun at `from` in the colour on top of the stack, so it must run before a tag
  // pushes or pops; an empty span is dropped.
  auto cut = [&](size_t to) {
    if (to > from) spans.push_back({from, to, stack.empty() ? base : stack.back()});
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      Color c;
      if (size_t len = openTag(text, i, base, c)) {
        cut(i);
        stack.push_back(c);
        i += len;
        from = i;
        continue;
      }
      if (!stack.empty() && text.compare(i, std::strlen(kClose), kClose) == 0) {
        cut(i);
        stack.pop_back();
        i += std::strlen(kClose);
        from = i;
        continue;
      }
    }
    ++i;
  }
  cut(text.size());
}

std::vector<TextRun> parseRichText(const std::string& text, const Color& base) {
  std::vector<RichSpan> spans;
  std::vector<Color> stack;
  richSpans(text, base, spans, stack);
  std::vector<TextRun> runs;
  for (const RichSpan& s : spans) {
    // Spans of equal colour that follow each other become one run, even where a tag stood between
    // them.
    if (!runs.empty() && runs.back().color == s.color)
      runs.back().text.append(text, s.begin, s.end - s.begin);
    else
      runs.push_back({text.substr(s.begin, s.end - s.begin), s.color});
  }
  return runs;
}

std::string plainText(const std::string& text) {
  std::string out;
  for (const TextRun& r : parseRichText(text, Color{})) out += r.text;
  return out;
}

}  // namespace tavuli
