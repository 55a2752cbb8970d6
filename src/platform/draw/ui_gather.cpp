// The interface pass of the scene gatherer, and clicks against what it laid out.
#include <algorithm>

#include "platform/draw/gather_state.h"

namespace tavuli::draw {

namespace {

// Walks one canvas tree and appends quads to out.ui, click areas to out.hits and text bounds to
// out.texts. A parent is written before its children and hitTest reads the hits backwards, so the
// order of this walk decides what answers a click. Rectangles are given by their low and high
// corners in the space of the matrix passed with them, with y growing upwards.
struct UiWalk {
  SceneGatherer::Impl& s;
  DrawLists& out;
  QuadSink sink;
  glm::vec2 reference{1280, 720};

  static void corners(const glm::mat3& m, glm::vec2 lo, glm::vec2 hi, glm::vec3 (&c)[4]) {
    const glm::vec2 p[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    for (int i = 0; i < 4; ++i) c[i] = glm::vec3(apply(m, p[i]), 0.0f);
  }

  // The uv values are offsets from the centre in the rectangle's own units, the same units as the
  // half sizes and radius passed along. The radius is capped at the shorter half side: a 100 by 40
  // panel asked for 30 gets 20.
  void rect(const glm::mat3& m, glm::vec2 lo, glm::vec2 hi, const glm::vec4& color, float radius) {
    glm::vec3 c[4];
    corners(m, lo, hi, c);
    glm::vec2 half = (hi - lo) * 0.5f;
    glm::vec2 uv[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    sink.quad(c, uv, color, {0, half.x, half.y, std::min(radius, std::min(half.x, half.y))});
  }

  void text(const glm::mat3& m, const TextBlock& tb, glm::vec2 lo, glm::vec2 hi, float halo,
            float alpha) {
    const float height = hi.y - lo.y;
    // A block that fits is centred: 20 high in a box from 0 to 40, it starts at 30 and ends at 10.
    // A taller one hangs from the upper edge and runs out below. Glyph y counts down from this
    // top, hence the subtraction and the swapped v coordinates.
    const float top = tb.extent.y <= height ? lo.y + (height + tb.extent.y) * 0.5f : hi.y;
    for (const auto& g : tb.glyphs) {
      glm::vec3 c[4];
      corners(m, {lo.x + g.p0.x, top - g.p1.y}, {lo.x + g.p1.x, top - g.p0.y}, c);
      glm::vec2 uv[4] = {
          {g.uv0.x, g.uv1.y}, {g.uv1.x, g.uv1.y}, {g.uv1.x, g.uv0.y}, {g.uv0.x, g.uv0.y}};
      glm::vec4 col = vec(g.color);
      col.a *= alpha;
      sink.quad(c, uv, col, {1, halo, 0, 0});
    }
  }

  // A rounded panel just larger than the laid-out lines, placed as text() places them.
  void backing(const glm::mat3& m, const TextBlock& tb, glm::vec2 lo, glm::vec2 hi) {
    const float height = hi.y - lo.y;
    const float top = tb.extent.y <= height ? lo.y + (height + tb.extent.y) * 0.5f : hi.y;
    // The bounds start inside out so that the first glyph sets both. There must be at least one
    // glyph, or the inverted bounds would reach rect().
    glm::vec2 a(1e9f), b(-1e9f);
    for (const auto& g : tb.glyphs) {
      a = glm::min(a, glm::vec2(lo.x + g.p0.x, top - g.p1.y));
      b = glm::max(b, glm::vec2(lo.x + g.p1.x, top - g.p0.y));
    }
    const glm::vec2 pad(18.0f, 10.0f);
    rect(m, a - pad, b + pad, {1.0f, 0.97f, 0.9f, 0.82f}, 16.0f);
  }

  void sprite(const glm::mat3& m, const Sprite& sp, const Color& tintColor, glm::vec2 lo,
              glm::vec2 hi, ObjectId id) {
    glm::vec3 c[4];
    corners(m, lo, hi, c);
    glm::vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    glm::vec4 col = tint(sp.color, tintColor);
    // Here uv runs from -1 to 1 whatever the size, so the 0.35 of "rounded" is a share of the half
    // side and its corners stretch with the rectangle. Another shape name draws no quad, yet its
    // glyph is still drawn.
    if (sp.shape == "circle")
      sink.quad(c, uv, col, {2, 0, 0, 0});
    else if (sp.shape == "diamond")
      sink.quad(c, uv, col, {3, 0, 0, 0});
    else if (sp.shape == "rounded")
      sink.quad(c, uv, col, {0, 1, 1, 0.35f});
    if (sp.glyph.empty()) return;
    glm::vec2 size = hi - lo;
    const TextBlock& tb = s.layout(id, sp.glyph, sp.glyphColor, std::min(size.x, size.y) * 0.6f,
                                   size.x, TextAlign::Center, false);
    text(m, tb, lo, hi, 0.0f, tintColor.a);
  }

  void visit(GameObject& o, const glm::mat3& parentM, glm::vec2 pMin, glm::vec2 pSize,
             bool behindImage, bool root) {
    // Returning here also drops the whole subtree, with its click areas.
    if (!o.activeSelf()) return;
    const Parts p = scan(o);
    glm::mat3 m = parentM;
    glm::vec2 lo = pMin, size = pSize;
    if (p.rect && !root) {
      const RectTransform& rt = *p.rect;
      const Node& n = o.node();
      // The anchor is a fraction of the parent's rectangle: in a 200 by 100 parent starting at (0,
      // 0), anchor (0.5, 0.5) and position (10, 0) give (110, 50). An object without a
      // RectTransform keeps its parent's matrix and rectangle.
      glm::vec2 at = pMin + rt.anchor * pSize + rt.anchoredPosition;
      glm::mat3 r3 = glm::mat3_cast(n.localRotation);
      glm::mat3 rs(1.0f);
      rs[0] = glm::vec3(glm::vec2(r3[0]) * n.localScale.x, 0);
      rs[1] = glm::vec3(glm::vec2(r3[1]) * n.localScale.y, 0);
      m = parentM * translate2(at) * rs;
      // The pivot becomes the local origin, so rotation and scale act around it. Pivot 0.5 with
      // size 80 by 40 spans (-40, -20) to (40, 20).
      lo = -rt.pivot * rt.sizeDelta;
      size = rt.sizeDelta;
    }
    const glm::vec2 hi = lo + size;
    if (p.image) {
      const UiImage& img = *p.image;
      if (img.sprite) {
        sprite(m, *img.sprite, img.color, lo, hi, o.id());
      } else if (img.color.a > 0.0f) {
        // A backdrop as large as the whole layout covers the window whatever its shape.
        if (size.x >= reference.x - 0.5f && size.y >= reference.y - 0.5f)
          rect(glm::mat3(1.0f), {0, 0}, out.viewport, vec(img.color), 0);
        else
          rect(m, lo, hi, vec(img.color), img.cornerRadius);
      }
    }
    if (p.text && !p.text->text.empty()) {
      const UiText& t = *p.text;
      const TextBlock& tb = s.layout(o.id(), t.text, t.color, t.fontSize, size.x, t.align, t.wrap);
      // Text straight on the scene gets a light backing around its lines and a soft halo, so it
      // reads over any ground, sign or unit.
      const bool onScene = !p.image && !behindImage;
      if (onScene && !tb.glyphs.empty()) backing(m, tb, lo, hi);
      // Taken after the backing is written, so the recorded bounds enclose only the glyph quads,
      // in window coordinates.
      const size_t first = out.ui.size();
      text(m, tb, lo, hi, onScene ? 0.2f : 0.0f, 1.0f);
      if (out.ui.size() > first) {
        glm::vec2 a(1e9f), b(-1e9f);
        for (size_t i = first; i < out.ui.size(); ++i) {
          a = glm::min(a, glm::vec2(out.ui[i].position));
          b = glm::max(b, glm::vec2(out.ui[i].position));
        }
        out.texts.push_back({o.ref(), a, b});
      }
    }
    if (p.button && p.button->interactable) {
      // Takes a window point into local space and then moves the rectangle's centre to the origin,
      // which lets hitTest compare absolute values with the half size.
      glm::mat3 toLocal = translate2(-(lo + hi) * 0.5f) * glm::inverse(m);
      out.hits.push_back({toLocal, size * 0.5f, o.ref(), true});
    } else if (p.image && p.image->color.a > 0.05f) {
      // A visible image that is no active button still stops clicks from reaching what lies
      // beneath. A button that is not interactable ends up here too if it has an image.
      glm::mat3 toLocal = translate2(-(lo + hi) * 0.5f) * glm::inverse(m);
      out.hits.push_back({toLocal, size * 0.5f, ObjectRef{}, false});
    }
    for (ObjectId c : o.node().children)
      if (GameObject* child = o.scene().resolve(c))
        visit(*child, m, lo, size, p.image != nullptr, false);
  }
};

}  // namespace

// Writes the stick first, then the canvases by rising sort order, then the notice. Sorting
// reorders s.canvases in place, and each entry must hold a Canvas, since it is dereferenced
// unchecked.
void gatherUi(SceneGatherer::Impl& s, DrawLists& out, const Overlay& overlay) {
  const StickView& stick = overlay.stick;
  auto& cs = s.canvases;
  // insertion sort by sort order, stable (a handful of canvases; never allocates)
  for (size_t i = 1; i < cs.size(); ++i)
    for (size_t j = i;
         j > 0 && cs[j - 1]->get<Canvas>()->sortOrder > cs[j]->get<Canvas>()->sortOrder; --j)
      std::swap(cs[j - 1], cs[j]);
  UiWalk walk{s, out, QuadSink(out.ui)};
  // The stick lies under the interface: an open menu covers it as it covers the world.
  if (stick.visible) {
    glm::vec3 c[4];
    glm::vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    glm::mat3 id(1.0f);
    UiWalk::corners(id, stick.centre - stick.radius, stick.centre + stick.radius, c);
    walk.sink.quad(c, uv, {1.0f, 0.97f, 0.9f, stick.held ? 0.75f : 0.5f}, {4, 0.8f, 0, 0});
    UiWalk::corners(id, stick.centre - stick.radius, stick.centre + stick.radius, c);
    walk.sink.quad(c, uv, {1.0f, 0.97f, 0.9f, 0.18f}, {2, 0, 0, 0});
    float tr = stick.radius * 0.45f;
    UiWalk::corners(id, stick.thumb - tr, stick.thumb + tr, c);
    walk.sink.quad(c, uv, {0.55f, 0.38f, 0.26f, stick.held ? 0.9f : 0.7f}, {2, 0, 0, 0});
  }
  for (GameObject* o : cs) {
    const Canvas& canvas = *o->get<Canvas>();
    // Keeps the divisions below away from a zero reference size.
    glm::vec2 ref = glm::max(canvas.referenceSize, glm::vec2(1.0f));
    walk.reference = ref;
    // Scale with the window, halfway between matching its width and its height.
    float scale = std::sqrt((out.viewport.x / ref.x) * (out.viewport.y / ref.y));
    glm::mat3 m(1.0f);
    m[0][0] = m[1][1] = scale;
    // The root rectangle is the window in layout units. With a 1280 by 720 reference, a 1600 by
    // 720 window has scale 1.118 and a layout of about 1431 by 644, so a 1280 wide backdrop would
    // not reach both sides unless visit() stretched it.
    walk.visit(*o, m, {0, 0}, out.viewport / scale, false, true);
  }
  if (!overlay.notice.empty() && overlay.noticeAlpha > 0.0f) {
    // a passing notice near the top, over everything but the stick
    float scale = std::sqrt((out.viewport.x / 1280.0f) * (out.viewport.y / 720.0f));
    glm::mat3 m(1.0f);
    m[0][0] = m[1][1] = scale;
    glm::vec2 size(760, 96);
    // In a 1280 by 720 window the panel spans (260, 460) to (1020, 556). It adds no entry to
    // out.hits, so clicks pass through it.
    glm::vec2 lo((out.viewport.x / scale - size.x) * 0.5f, out.viewport.y / scale - 260);
    walk.rect(m, lo, lo + size, {0.24f, 0.18f, 0.14f, 0.88f * overlay.noticeAlpha}, 18);
    const TextBlock& tb =
        s.layout(ObjectId{0xFFFFFFFFu, 1}, overlay.notice, Color{1.0f, 0.97f, 0.9f, 1.0f}, 22,
                 size.x - 40, TextAlign::Center, true);
    walk.text(m, tb, lo + glm::vec2(20, 0), lo + size - glm::vec2(20, 0), 0.0f,
              overlay.noticeAlpha);
  }
}

// Goes from the last area written to the first, so the topmost one answers. An empty result with
// onUi true means an image took the click; with onUi false the point missed the interface. onUi
// may be null.
ObjectRef SceneGatherer::hitTest(const DrawLists& lists, glm::vec2 point, bool* onUi) {
  if (onUi) *onUi = false;
  for (auto it = lists.hits.rbegin(); it != lists.hits.rend(); ++it) {
    glm::vec2 q = apply(it->toLocal, point);
    if (std::abs(q.x) <= it->halfSize.x && std::abs(q.y) <= it->halfSize.y) {
      if (onUi) *onUi = true;
      return it->button ? it->object : ObjectRef{};
    }
  }
  return {};
}

}  // namespace tavuli::draw
