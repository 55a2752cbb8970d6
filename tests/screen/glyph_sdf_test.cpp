// The glyph atlas's distance fields against stb_truetype's own (stbtt_GetGlyphSDF): the same
// size, place and bytes for glyphs all through the game's font and two others, at the atlas's
// raster size and at others (smaller and larger fields, other edge values). And measuring a
// text rasterises none of its glyphs, yet measures it as drawing lays it out.
#include "draw/glyph_sdf.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_truetype.h>

#include "backends/portable/whole_file.h"
#include "draw/glyph_atlas.h"
#include "draw/text_layout.h"
#include "draw/text_measure.h"

namespace tavuli::draw {
namespace {

struct Setting {
  float em;
  int padding;
  unsigned char onEdge;
  float perTexel;
};

// Every `stride`-th glyph of the font (stb's own field takes a while under the sanitizers).
void expectStbsFields(const std::string& path, const std::vector<Setting>& settings, int stride) {
  const WholeFile file = readWholeFile(path);
  ASSERT_EQ(file.end, WholeFile::End::Read) << path;
  const auto* data = reinterpret_cast<const unsigned char*>(file.bytes.data());
  stbtt_fontinfo info{};
  ASSERT_TRUE(stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0))) << path;
  GlyphSdf ours;
  for (const Setting& s : settings) {
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, s.em);
    int compared = 0, differing = 0;
    for (int g = 0; g < info.numGlyphs; g += stride) {
      int w = 0, h = 0, xoff = 0, yoff = 0;
      unsigned char* theirs =
          stbtt_GetGlyphSDF(&info, scale, g, s.padding, s.onEdge, s.perTexel, &w, &h, &xoff, &yoff);
      const bool made = makeGlyphSdf(info, scale, g, s.padding, s.onEdge, s.perTexel, ours);
      ASSERT_EQ(made, theirs != nullptr) << path << " glyph " << g;
      if (!theirs) continue;
      ASSERT_EQ(ours.width, w) << "glyph " << g;
      ASSERT_EQ(ours.height, h) << "glyph " << g;
      EXPECT_EQ(ours.xoff, xoff) << "glyph " << g;
      EXPECT_EQ(ours.yoff, yoff) << "glyph " << g;
      ++compared;
      if (!std::equal(ours.texels.begin(), ours.texels.end(), theirs)) {
        if (++differing <= 5) {
          size_t at = 0;
          while (ours.texels[at] == theirs[at]) ++at;
          ADD_FAILURE() << path << " at " << s.em << " texels an em: glyph " << g << " differs at "
                        << at % size_t(w) << "," << at / size_t(w) << ": " << int(ours.texels[at])
                        << " against stb's " << int(theirs[at]);
        }
      }
      stbtt_FreeSDF(theirs, nullptr);
    }
    EXPECT_EQ(differing, 0) << path << " at " << s.em << " texels an em, of " << compared;
    EXPECT_GT(compared, 20) << path << " of " << info.numGlyphs;
  }
}

TEST(GlyphSdf, GlyphsOfTheGamesFontAsStbMakesThem) {
  const std::string font = GlyphAtlas::findDefaultFont();
  if (font.empty()) GTEST_SKIP() << "no font installed";
  expectStbsFields(font,
                   {{GlyphAtlas::kRasterEm, GlyphAtlas::kPadding, GlyphAtlas::kOnEdge,
                     GlyphAtlas::kDistancePerTexel},
                    {17.0f, 3, 128, 64.0f},
                    {90.0f, 8, 200, 12.0f}},
                   17);
}

TEST(GlyphSdf, GlyphsOfOtherFontsAsStbMakesThem) {
  // Other outline styles: a Latin TrueType font, and a CFF one (whose cubic curves stb's field
  // leaves out, and so must this).
  int fonts = 0;
  for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/opentype/mplus/Mplus2-Medium.otf"}) {
    if (std::FILE* f = std::fopen(path, "rb")) {
      std::fclose(f);
      ++fonts;
      expectStbsFields(path,
                       {{GlyphAtlas::kRasterEm, GlyphAtlas::kPadding, GlyphAtlas::kOnEdge,
                         GlyphAtlas::kDistancePerTexel}},
                       7);
    }
  }
  if (fonts == 0) GTEST_SKIP() << "no second font installed";
}

TEST(GlyphSdf, MeasuringRasterisesNothingAndMeasuresAsTheDrawnLayout) {
  const std::string font = GlyphAtlas::findDefaultFont();
  if (font.empty()) GTEST_SKIP() << "no font installed";
  GlyphAtlas atlas;
  std::string error;
  ASSERT_TRUE(atlas.load(font, &error)) << error;
  // Wrapping, a full-width space, digits around a comma (the ink box counts there), Latin.
  const std::string text = "草原を３つ広げよう、　そして森へ。1,024 tiles of grass, 4.5 km";
  TextMeasurer measurer(atlas);
  std::vector<glm::vec2> measured;
  for (float width : {0.0f, 90.0f, 160.0f, 400.0f})
    measured.push_back(measurer.measure(text, 20.0f, width));
  EXPECT_EQ(atlas.glyphCount(), 0u) << "measuring rasterised glyphs";
  EXPECT_FALSE(atlas.dirty());
  std::vector<Glyph> byMetrics;
  for (size_t i = 0; i < text.size();) byMetrics.push_back(atlas.metrics(nextCodepoint(text, i)));
  TextLayouter layouter(atlas);
  TextBlock block;
  size_t k = 0;
  for (float width : {0.0f, 90.0f, 160.0f, 400.0f}) {
    layouter.layout(text, Color{}, 20.0f, width, TextAlign::Left, width > 0.0f, block);
    EXPECT_EQ(block.extent, measured[k++]) << "width " << width;
  }
  EXPECT_GT(atlas.glyphCount(), 20u);
  k = 0;
  for (size_t i = 0; i < text.size(); ++k) {
    const uint32_t cp = nextCodepoint(text, i);
    const Glyph& drawn = atlas.glyph(cp);
    EXPECT_EQ(byMetrics[k].advance, drawn.advance) << "U+" << std::hex << cp;
    EXPECT_EQ(byMetrics[k].offset0, drawn.offset0) << "U+" << std::hex << cp;
    EXPECT_EQ(byMetrics[k].offset1, drawn.offset1) << "U+" << std::hex << cp;
    EXPECT_EQ(byMetrics[k].visible, drawn.visible) << "U+" << std::hex << cp;
  }
}

}  // namespace
}  // namespace tavuli::draw
