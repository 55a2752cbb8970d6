// The 2D interface model: canvases, anchored rectangles, texts with rich-text colour tags,
// images and buttons. The desktop renderer draws it; headless runs only read it.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/assets.h"
#include "engine/scene.h"

namespace tavuli {

class Canvas : public ComponentOf<Canvas> {
 public:
  glm::vec2 referenceSize{1280, 720};  // layout units; scaled to the window
  int sortOrder = 0;
  float playerScale = 1.0f;  // the player's interface size, times the size that fits the window
  // The player's interface size where the window is too small for the fitted size to read: times
  // the least readable scale, so that each size stays larger than the one below it.
  float readableScale = 1.0f;
};

// Text under this many CSS pixels is hard to read on any screen.
inline constexpr float kReadablePixels = 14.0f;
// The smallest font size the interface uses, in layout units; the scale keeps it readable.
inline constexpr float kSmallestFontSize = 18.0f;

// Window pixels per layout unit of `canvas` on a window of `viewport` pixels, `pixelRatio` of
// them to a CSS pixel: the window's shorter side against the reference's, times the player's
// size, and never less than the scale at which the smallest text is just readable, times the
// player's size there. A small window so keeps its three sizes apart: the layout makes room for
// the larger ones (its panels page) rather than let them fall back to the same size.
float canvasScale(const Canvas& canvas, glm::vec2 viewport, float pixelRatio);

// How large a text comes out when drawn, for a layout that sizes its boxes to their texts: the
// presentation path answers with the line breaking it draws with.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // The width of the widest line and the height of all lines of the rich text `text` at
  // `fontSize`, broken to lines of `width` (0: only at its own line breaks).
  virtual glm::vec2 measure(const std::string& text, float fontSize, float width) = 0;
};

// Position relative to an anchor point of the parent rectangle, in canvas units.
// Rotation (the message spin) is the node's local rotation about z.
class RectTransform : public ComponentOf<RectTransform> {
 public:
  glm::vec2 anchor{0.5f, 0.5f};  // 0..1 within the parent (min = max anchors)
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};
};

enum class TextAlign { Left, Center, Right };

class UiText : public ComponentOf<UiText> {
 public:
  std::string text;  // rich text: <color=#RRGGBB>...</color>, nestable; "\n" breaks lines
  float fontSize = 24.0f;
  Color color{0.15f, 0.12f, 0.1f, 1};
  TextAlign align = TextAlign::Left;
  bool wrap = true;
  // Above 0: a text too long for its rectangle shrinks down to this size, then runs on in a
  // second column where the rectangle is wide enough, rather than spill out of its box.
  float minFontSize = 0.0f;
  // Above 0: a page of a long text, `lineCount` of its lines from `firstLine` on, is shown.
  int firstLine = 0;
  int lineCount = 0;
};

class UiImage : public ComponentOf<UiImage> {
 public:
  SpritePtr sprite;  // empty: a plain rectangle of `color`
  Color color{1, 1, 1, 1};
  float cornerRadius = 0.0f;
};

// Marks a clickable rectangle; a press calls ButtonPush on the object's components.
class UiButton : public ComponentOf<UiButton> {
 public:
  bool interactable = true;
};

// Rich text split into runs of one colour. Unknown tags stay as text; an unclosed tag colours to
// the end; a stray closing tag is shown as text.
struct TextRun {
  std::string text;
  Color color;
};
std::vector<TextRun> parseRichText(const std::string& text, const Color& base);
// The same runs as byte ranges of `text` (a run cut by a tag of its own colour comes as two),
// into `spans`, with `stack` for the nested colours. Both are cleared first and keep what they
// hold, so a reader that keeps them allocates nothing once they have grown.
struct RichSpan {
  size_t begin, end;
  Color color;
};
void richSpans(const std::string& text, const Color& base, std::vector<RichSpan>& spans,
               std::vector<Color>& stack);
// The text without any recognised tags (what a player reads).
std::string plainText(const std::string& text);

}  // namespace tavuli
