// A glyph's signed distance field as stb_truetype's stbtt_GetGlyphSDF makes it, byte for byte,
// in a fraction of its time: stb asks every edge of the outline at every texel, twice (once
// for inside or outside, once for the distance). Here each row finds once where the outline
// crosses it and which edges come near enough to count, and a texel measures only those that
// can still change its value: the field saturates a few texels from the outline.
#pragma once

#include <cstdint>
#include <vector>

struct stbtt_fontinfo;

namespace tavuli::draw {

struct GlyphSdf {
  int width = 0, height = 0;  // texels
  int xoff = 0, yoff = 0;     // the raster's top-left corner from the pen, texels, y down
  std::vector<uint8_t> texels;
};

// The field of glyph `index` at `scale` (font units to texels) with `padding` texels around it,
// `onEdge` on the outline and `perTexel` more for each texel inside (less outside), as
// stbtt_GetGlyphSDF takes them. False for a glyph with no outline (stb's null).
bool makeGlyphSdf(const stbtt_fontinfo& info, float scale, int index, int padding, uint8_t onEdge,
                  float perTexel, GlyphSdf& out);

}  // namespace tavuli::draw
