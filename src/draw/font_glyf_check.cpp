#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "draw/font_parts.h"

namespace tavuli::draw::fontcheck {
namespace {

// Composite glyphs nest and repeat their parts; bounds on both keep the outline small.
constexpr int kMaxCompositeDepth = 16;
constexpr uint64_t kMaxOutlinePoints = uint64_t(1) << 20;

struct Outline {
  uint64_t points = 0;        // an upper bound on the vertices stb_truetype makes of the glyph
  int width = 0, height = 0;  // its box, in font units
  int depth = 0;
  int state = 0;  // 0 not seen, 1 being walked, 2 done
};

class GlyfCheck {
 public:
  GlyfCheck(const Span& glyf, const Span& loca, unsigned numGlyphs, bool longOffsets, int em)
      : glyf_(glyf),
        loca_(loca),
        numGlyphs_(numGlyphs),
        long_(longOffsets),
        em_(em),
        outlines_(numGlyphs) {
    loca_.need(0, (uint64_t(numGlyphs) + 1) * (long_ ? 4 : 2));
    for (unsigned g = 0; g < numGlyphs; ++g) walk(g);
    for (unsigned g = 0; g < numGlyphs; ++g) {
      const Outline& o = outlines_[g];
      checkRasterWork(g, o.points, o.width, o.height, unsigned(em_));
    }
  }

 private:
  uint64_t locaAt(unsigned g) const {
    return long_ ? loca_.u32(4 * uint64_t(g)) : 2 * uint64_t(loca_.u16(2 * uint64_t(g)));
  }

  void walk(unsigned g) {
    // An explicit stack, since a damaged font may nest composites without end.
    struct Frame {
      unsigned glyph;
      std::vector<unsigned> parts;
      size_t next = 0;
    };
    std::vector<Frame> stack;
    const auto enter = [&](unsigned glyph) {
      Outline& o = outlines_[glyph];
      if (o.state == 2) return;
      if (o.state == 1) bad("a composite glyph contains itself");
      o.state = 1;
      Frame f{glyph, {}};
      if (!read(glyph, o, f.parts))
        o.state = 2;
      else
        stack.push_back(std::move(f));
    };
    enter(g);
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next < top.parts.size()) {
        enter(top.parts[top.next++]);
        continue;
      }
      Outline& o = outlines_[top.glyph];
      for (unsigned part : top.parts) {
        o.points += outlines_[part].points;
        if (outlines_[part].depth + 1 > o.depth) o.depth = outlines_[part].depth + 1;
      }
      if (o.points > kMaxOutlinePoints) bad("a composite glyph has too many points");
      if (o.depth > kMaxCompositeDepth) bad("composite glyphs nest too deeply");
      o.state = 2;
      stack.pop_back();
    }
  }

  // Reads one glyph's own data; true when it is a composite whose parts are in `parts`.
  bool read(unsigned g, Outline& o, std::vector<unsigned>& parts) {
    const uint64_t begin = locaAt(g), end = locaAt(g + 1);
    if (begin == end) return false;  // no outline
    if (end < begin || end > glyf_.size()) bad("the glyph locations run outside the 'glyf' table");
    const Span s = glyf_.sub(begin, end - begin, "glyph " + std::to_string(g));
    const int contours = s.s16(0);
    const int x0 = s.s16(2), y0 = s.s16(4), x1 = s.s16(6), y1 = s.s16(8);
    if (x1 - x0 > kMaxGlyphEm * em_ || y1 - y0 > kMaxGlyphEm * em_)
      bad("glyph " + std::to_string(g) + " is far larger than a character");
    // stb_truetype sizes the glyph's raster from this box: inside out, the size is negative.
    if (x1 < x0 || y1 < y0) bad("glyph " + std::to_string(g) + " has a box turned inside out");
    o.width = x1 - x0;
    o.height = y1 - y0;
    if (contours > 0) {
      readSimple(s, contours, o);
      return false;
    }
    if (contours == 0) return false;
    uint64_t at = 10;
    for (bool more = true; more;) {
      const unsigned flags = s.u16(at), part = s.u16(at + 2);
      at += 4;
      if (!(flags & 2)) bad("a composite glyph places a part by its points (not supported)");
      if (part >= numGlyphs_) bad("a composite glyph names a glyph the font does not have");
      at += (flags & 1) ? 4 : 2;
      if (flags & 8)
        at += 2;
      else if (flags & 64)
        at += 4;
      else if (flags & 128)
        at += 8;
      s.need(0, at);
      parts.push_back(part);
      more = flags & 32;
    }
    return true;
  }

  // The points of a simple glyph as stb_truetype walks them: flags with their repeats, then
  // the x and y deltas, then the contours (a contour that starts off the curve looks at the
  // point after it, which must be there).
  void readSimple(const Span& s, int contours, Outline& o) {
    const uint64_t ends = 10;
    const unsigned instructions = s.u16(ends + 2 * uint64_t(contours));
    const uint64_t n = 1 + uint64_t(s.u16(ends + 2 * uint64_t(contours) - 2));
    uint64_t at = ends + 2 * uint64_t(contours) + 2 + instructions;
    std::vector<uint8_t> flags(n);
    unsigned flag = 0, repeat = 0;
    for (uint64_t i = 0; i < n; ++i) {
      if (repeat == 0) {
        flag = s.u8(at++);
        if (flag & 8) repeat = s.u8(at++);
      } else {
        --repeat;
      }
      flags[i] = uint8_t(flag);
    }
    for (uint64_t i = 0; i < n; ++i) at += (flags[i] & 2) ? 1 : (flags[i] & 16) ? 0 : 2;
    for (uint64_t i = 0; i < n; ++i) at += (flags[i] & 4) ? 1 : (flags[i] & 32) ? 0 : 2;
    s.need(0, at);
    uint64_t nextMove = 0, j = 0;
    for (uint64_t i = 0; i < n; ++i) {
      if (i != nextMove) continue;
      if (!(flags[i] & 1)) {
        if (i + 1 >= n) bad("a glyph's last contour is a lone point off the curve");
        if (flags[i + 1] & 1) ++i;
      }
      nextMove = 1 + uint64_t(s.u16(ends + 2 * j));
      ++j;
    }
    o.points = n + 2 * uint64_t(contours);
  }

  Span glyf_, loca_;
  unsigned numGlyphs_;
  bool long_;
  int em_;
  std::vector<Outline> outlines_;
};

}  // namespace

void checkGlyf(const Span& glyf, const Span& loca, unsigned numGlyphs, bool longOffsets, int em) {
  const GlyfCheck outlines(glyf, loca, numGlyphs, longOffsets, em);
}

}  // namespace tavuli::draw::fontcheck
