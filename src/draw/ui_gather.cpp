// The interface pass of the scene gatherer, and clicks against what it laid out.
#include <algorithm>

#include "draw/gather_state.h"

namespace tavuli::draw {

namespace {

using Impl = SceneGatherer::Impl;

struct UiWalk {
  SceneGatherer::Impl& s;
  DrawLists& out;
  QuadSink sink;
  glm::vec2 reference{1280, 720};
  // The window rectangle (origin bottom-left) that lo..hi under `m` covers.
  static void bounds(const glm::mat3& m, glm::vec2 lo, glm::vec2 hi, glm::vec2& a, glm::vec2& b) {
    glm::vec3 c[4];
    corners(m, lo, hi, c);
    a = glm::vec2(1e9f);
    b = glm::vec2(-1e9f);
    for (const glm::vec3& p : c) {
      a = glm::min(a, glm::vec2(p));
      b = glm::max(b, glm::vec2(p));
    }
  }

  static void corners(const glm::mat3& m, glm::vec2 lo, glm::vec2 hi, glm::vec3 (&c)[4]) {
    const glm::vec2 p[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    for (int i = 0; i < 4; ++i) c[i] = glm::vec3(apply(m, p[i]), 0.0f);
  }

  void rect(const glm::mat3& m, glm::vec2 lo, glm::vec2 hi, const glm::vec4& color, float radius) {
    glm::vec3 c[4];
    corners(m, lo, hi, c);
    glm::vec2 half = (hi - lo) * 0.5f;
    glm::vec2 uv[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    sink.quad(c, uv, color, {0, half.x, half.y, std::min(radius, std::min(half.x, half.y))});
  }

  // Glyphs of `tb` placed in the box lo..hi: centred down when they fit, from the top when not;
  // with `columns` above 1 the lines run on into further columns `gap` apart. With `count`
  // above 0 only that many lines from `first` on: one page.
  void text(const glm::mat3& m, const TextBlock& tb, glm::vec2 lo, glm::vec2 hi, float halo,
            float alpha, int columns = 1, float gap = 0.0f, int first = 0, int count = 0) {
    const float height = hi.y - lo.y;
    const int perColumn = (std::max(tb.lines, 1) + columns - 1) / columns;
    const float lineHeight = tb.extent.y / float(std::max(tb.lines, 1));
    const bool paged = count > 0 && columns == 1 && lineHeight > 0;
    first = paged ? std::clamp(first, 0, std::max(tb.lines - 1, 0)) : 0;
    const int shownLines = paged ? std::min(count, tb.lines - first) : tb.lines;
    const float extent = columns > 1 ? lineHeight * float(perColumn)
                         : paged     ? lineHeight * float(shownLines)
                                     : tb.extent.y;
    const float top = extent <= height ? lo.y + (height + extent) * 0.5f : hi.y;
    const float step = columns > 1 ? ((hi.x - lo.x) + gap) / float(columns) : 0.0f;
    for (const auto& g : tb.glyphs) {
      glm::vec2 shift(0.0f);
      if (paged) {
        const int line = int((g.p0.y + g.p1.y) * 0.5f / lineHeight);
        if (line < first || line >= first + shownLines) continue;
        shift.y = float(first) * lineHeight;
      } else if (columns > 1 && lineHeight > 0) {
        const int line = int((g.p0.y + g.p1.y) * 0.5f / lineHeight);
        const int col = std::min(line / perColumn, columns - 1);
        shift = {float(col) * step, float(col * perColumn) * lineHeight};
      }
      glm::vec3 c[4];
      corners(m, {lo.x + shift.x + g.p0.x, top - g.p1.y + shift.y},
              {lo.x + shift.x + g.p1.x, top - g.p0.y + shift.y}, c);
      glm::vec2 uv[4] = {
          {g.uv0.x, g.uv1.y}, {g.uv1.x, g.uv1.y}, {g.uv1.x, g.uv0.y}, {g.uv0.x, g.uv0.y}};
      glm::vec4 col = vec(g.color);
      col.a *= alpha;
      sink.quad(c, uv, col, {1, halo, 0, 0});
    }
  }

  // The size and number of columns a text takes in a box of `box` units (fitText), kept for as
  // long as the text and its box stay the same.
  const Impl::FittedText& fit(ObjectId id, const UiText& t, glm::vec2 box, bool label) {
    Impl::FittedText& f = s.fits[keyOf(id)];
    if (f.fitted > 0 && f.text == t.text && f.size == t.fontSize && f.least == t.minFontSize &&
        f.box == box && f.label == label)
      return f;
    const TextFit fitted = fitText(s.layouter, t, box, label, s.trial);
    f = {t.text, t.fontSize, t.minFontSize, box, label, fitted.size, fitted.columns, fitted.packed};
    return f;
  }

  // A rounded panel just larger than the laid-out lines, placed as text() places them.
  void backing(const glm::mat3& m, const TextBlock& tb, glm::vec2 lo, glm::vec2 hi) {
    const float height = hi.y - lo.y;
    const float top = tb.extent.y <= height ? lo.y + (height + tb.extent.y) * 0.5f : hi.y;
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

  // `frameLo`..`frameHi`: the window rectangle of the nearest panel or button above the node;
  // `onButton`: the node's parent is a button, so a text on it is the button's label.
  void visit(GameObject& o, const glm::mat3& parentM, glm::vec2 pMin, glm::vec2 pSize,
             bool behindImage, bool root, glm::vec2 frameLo, glm::vec2 frameHi,
             bool onButton = false) {
    if (!o.activeSelf()) return;
    const Parts p = scan(o);
    glm::mat3 m = parentM;
    glm::vec2 lo = pMin, size = pSize;
    if (p.rect && !root) {
      const RectTransform& rt = *p.rect;
      const Node& n = o.node();
      glm::vec2 at = pMin + rt.anchor * pSize + rt.anchoredPosition;
      glm::mat3 r3 = glm::mat3_cast(n.localRotation);
      glm::mat3 rs(1.0f);
      rs[0] = glm::vec3(glm::vec2(r3[0]) * n.localScale.x, 0);
      rs[1] = glm::vec3(glm::vec2(r3[1]) * n.localScale.y, 0);
      m = parentM * translate2(at) * rs;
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
    if (p.image && !root && !(size.x >= reference.x - 0.5f && size.y >= reference.y - 0.5f))
      bounds(m, lo, hi, frameLo, frameHi);
    if (p.text && !p.text->text.empty()) {
      const UiText& t = *p.text;
      const Impl::FittedText& f = fit(o.id(), t, size, onButton);
      const float width = columnWidth(size.x, f.columns);
      const TextBlock& tb =
          s.layout(o.id(), t.text, t.color, f.fitted, width, t.align, t.wrap, f.packed);
      // Text straight on the scene gets a light backing around its lines and a soft halo, so it
      // reads over any ground, sign or unit.
      const bool onScene = !p.image && !behindImage;
      if (onScene && !tb.glyphs.empty()) backing(m, tb, lo, hi);
      const size_t first = out.ui.size();
      text(m, tb, lo, hi, onScene ? 0.2f : 0.0f, 1.0f, f.columns, kColumnGap, t.firstLine,
           t.lineCount);
      if (out.ui.size() > first) {
        glm::vec2 a(1e9f), b(-1e9f);
        for (size_t i = first; i < out.ui.size(); ++i) {
          a = glm::min(a, glm::vec2(out.ui[i].position));
          b = glm::max(b, glm::vec2(out.ui[i].position));
        }
        const float pixels = f.fitted * glm::length(glm::vec2(m[0]));
        out.texts.push_back(
            {o.ref(), a, b, frameLo, frameHi, pixels, int(out.ui.size() - first) / 4});
      }
    }
    if (p.button && p.button->interactable) {
      glm::mat3 toLocal = translate2(-(lo + hi) * 0.5f) * glm::inverse(m);
      out.hits.push_back({toLocal, size * 0.5f, o.ref(), true});
    } else if (p.image && p.image->color.a > 0.05f) {
      glm::mat3 toLocal = translate2(-(lo + hi) * 0.5f) * glm::inverse(m);
      out.hits.push_back({toLocal, size * 0.5f, ObjectRef{}, false});
    }
    for (ObjectId c : o.node().children)
      if (GameObject* child = o.scene().resolve(c))
        visit(*child, m, lo, size, p.image != nullptr, false, frameLo, frameHi,
              p.button != nullptr);
  }
};

}  // namespace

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
    walk.reference = glm::max(canvas.referenceSize, glm::vec2(1.0f));
    const float scale = canvasScale(canvas, out.viewport, overlay.pixelRatio);
    glm::mat3 m(1.0f);
    m[0][0] = m[1][1] = scale;
    walk.visit(*o, m, {0, 0}, out.viewport / scale, false, true, {0, 0}, out.viewport);
  }
  if (!overlay.notice.empty() && overlay.noticeAlpha > 0.0f) {
    // A passing notice in the room the interface leaves it, above the message line and clear
    // of the stick: the goal and the achievement box (on show at start, after a share) hold
    // the top. With no interface laid out, near the top.
    const bool placed = overlay.noticeScale > 0.0f;
    const float scale =
        placed ? overlay.noticeScale : canvasScale(Canvas{}, out.viewport, overlay.pixelRatio);
    glm::mat3 m(1.0f);
    m[0][0] = m[1][1] = scale;
    const glm::vec2 units = out.viewport / scale;
    glm::vec2 size(std::min(760.0f, units.x - 48.0f), 96.0f);
    glm::vec2 lo((units.x - size.x) * 0.5f, units.y - 260);
    if (placed) {
      float floor = overlay.noticeFloor;
      const StickView& stick = overlay.stick;
      if (stick.visible && lo.x * scale < stick.centre.x + stick.radius)
        floor = std::max(floor, stick.centre.y + stick.radius + 16.0f * scale);
      lo.y = floor / scale;
    }
    walk.rect(m, lo, lo + size, {0.24f, 0.18f, 0.14f, 0.88f * overlay.noticeAlpha}, 18);
    const TextBlock& tb =
        s.layout(ObjectId{0xFFFFFFFFu, 1}, overlay.notice, Color{1.0f, 0.97f, 0.9f, 1.0f}, 22,
                 size.x - 40, TextAlign::Center, true);
    walk.text(m, tb, lo + glm::vec2(20, 0), lo + size - glm::vec2(20, 0), 0.0f,
              overlay.noticeAlpha);
  }
}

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
