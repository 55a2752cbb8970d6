#include "draw/font_check.h"

#include <cstdint>
#include <string>
#include <vector>

#include <stb_truetype.h>

#include "draw/font_parts.h"
#include "draw/glyph_atlas.h"

namespace tavuli::draw {
namespace fontcheck {
namespace {

// The atlas's distance field measures every texel of a glyph's box against every vertex of its
// outline. The busiest glyph of the Japanese and DejaVu fonts costs about two million; one of
// 20,000 points over 8 em took 25 s to draw.
constexpr uint64_t kMaxRasterWork = uint64_t(1) << 26;

struct Tables {
  Span file;
  uint32_t start = 0;  // the font's offset in the file (not 0 in a collection)
  // A table as stb_truetype finds it: the first record with its tag; a zero offset is none.
  bool find(uint32_t t, Span& out) const {
    const unsigned count = file.u16(uint64_t(start) + 4);
    for (unsigned i = 0; i < count; ++i) {
      const uint64_t rec = uint64_t(start) + 12 + 16 * uint64_t(i);
      if (file.u32(rec) != t) continue;
      const uint32_t offset = file.u32(rec + 8), length = file.u32(rec + 12);
      if (offset == 0) return false;
      const std::string name = {char(t >> 24), char(t >> 16), char(t >> 8), char(t)};
      if (!file.has(offset, length)) bad("the table '" + name + "' lies outside the file");
      out = file.sub(offset, length, "the table '" + name + "'");
      return true;
    }
    return false;
  }
  Span require(uint32_t t) const {
    Span s;
    if (!find(t, s))
      bad(std::string("the font has no '") + char(t >> 24) + char(t >> 16) + char(t >> 8) +
          char(t) + "' table");
    return s;
  }
};

void check(const unsigned char* data, size_t size) {
  if (size == 0) bad("the file is empty");
  if (size < 12) bad("the file is too short to be a font");
  if (size > kMaxFontBytes) bad("the file is too large for a font");
  Tables t;
  t.file = Span(data, size, "the file");
  const uint32_t version = t.file.u32(0);
  if (version == tag("ttcf")) {
    const uint32_t v = t.file.u32(4);
    if ((v != 0x10000 && v != 0x20000) || int32_t(t.file.u32(8)) < 1)
      bad("the font collection's header is damaged");
    t.start = t.file.u32(12);
  } else if (version != 0x00010000 && version != tag("OTTO") && version != tag("true") &&
             version != tag("typ1") && version != 0x31000000) {
    bad("not a TrueType or OpenType font");
  }
  t.file.need(uint64_t(t.start) + 12, 16 * uint64_t(t.file.u16(uint64_t(t.start) + 4)));

  const Span head = t.require(tag("head")), hhea = t.require(tag("hhea"));
  const Span hmtx = t.require(tag("hmtx")), cmap = t.require(tag("cmap"));
  const Span maxp = t.require(tag("maxp"));
  const unsigned numGlyphs = maxp.u16(4);
  if (numGlyphs == 0) bad("the font has no glyphs");
  const unsigned em = head.u16(18);
  if (em < 16 || em > 16384) bad("the font's units per em are out of range");
  const unsigned locaFormat = head.u16(50);
  hhea.need(4, 6);
  const unsigned longMetrics = hhea.u16(34);
  if (longMetrics == 0) bad("the font has no horizontal metrics");
  hmtx.need(0, longMetrics >= numGlyphs
                   ? 4 * uint64_t(numGlyphs)
                   : 4 * uint64_t(longMetrics) + 2 * uint64_t(numGlyphs - longMetrics));
  checkCmap(cmap, numGlyphs);

  Span glyf;
  const bool trueType = t.find(tag("glyf"), glyf);
  std::vector<uint64_t> cffVertices;
  if (trueType) {
    if (locaFormat > 1) bad("the glyph locations have an unknown format");
    checkGlyf(glyf, t.require(tag("loca")), numGlyphs, locaFormat == 1, int(em));
  } else {
    cffVertices = checkCff(t.require(tag("CFF ")), numGlyphs);
  }
  Span kern, gpos;
  if (t.find(tag("kern"), kern)) checkKern(kern);
  if (t.find(tag("GPOS"), gpos)) checkGpos(gpos);

  // The structures are sound: now stb_truetype itself may read the font, and says how large
  // each outline is (for CFF only running the charstring tells).
  stbtt_fontinfo info{};
  if (!stbtt_InitFont(&info, data, int(t.start))) bad("stb_truetype cannot read the font");
  if (!trueType) {
    for (unsigned g = 0; g < numGlyphs; ++g) {
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      if (!stbtt_GetGlyphBox(&info, int(g), &x0, &y0, &x1, &y1)) continue;
      if (int64_t(x1) - x0 > int64_t(kMaxGlyphEm) * em ||
          int64_t(y1) - y0 > int64_t(kMaxGlyphEm) * em)
        bad("glyph " + std::to_string(g) + " is far larger than a character");
      checkRasterWork(g, cffVertices[g], int64_t(x1) - x0, int64_t(y1) - y0, em);
    }
  }
}

}  // namespace

void checkRasterWork(unsigned g, uint64_t vertices, int64_t width, int64_t height, unsigned em) {
  const auto texels = [&](int64_t units) {
    return uint64_t(units) * uint64_t(GlyphAtlas::kRasterEm) / em + 2 * GlyphAtlas::kPadding + 1;
  };
  if (vertices * texels(width) * texels(height) > kMaxRasterWork)
    bad("glyph " + std::to_string(g) + " has too many points to draw");
}

}  // namespace fontcheck

bool checkFont(const unsigned char* data, size_t size, std::string* reason) {
  try {
    fontcheck::check(data, size);
    return true;
  } catch (const fontcheck::Bad& b) {
    if (reason) *reason = b.why;
    return false;
  }
}

}  // namespace tavuli::draw
