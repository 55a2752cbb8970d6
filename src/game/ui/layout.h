// The interface fitted to the window: both canvases take the window's size in layout units (see
// canvasScale), and the boxes of the goal, the message, the achievement and the menu are sized and
// placed for it, so that nothing runs off a narrow window or covers the unit in the middle.
#pragma once

#include <glm/vec2.hpp>

namespace tavuli {

class Ui;
class TextMeasure;

// Where a passing notice (the demo's, a share's, the save's) may stand: just above the message
// line, since the goal and the achievement box hold the top. In window pixels from its foot.
struct NoticePlace {
  float floor = 0.0f;  // the lowest its box may reach; 0: no layout was made
  float scale = 0.0f;  // window pixels per layout unit of the game's canvas
};

// Lays the interface out for a window of `viewport` pixels, `pixelRatio` of them to a CSS pixel.
// Only sizes, anchors and pivots change: the positions stay the game's, so the boxes still slide
// (except a box slid away, which stays away from a window that changed its shape). With
// `measure`, boxes take the height their texts need; without, fixed heights.
NoticePlace fitInterface(Ui& ui, glm::vec2 viewport, float pixelRatio,
                         TextMeasure* measure = nullptr);

}  // namespace tavuli
