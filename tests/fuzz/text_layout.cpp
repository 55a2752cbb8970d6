// The text layout and glyph look-up: any bytes as a UI text (any UTF-8, colour tags, line
// breaks), laid out in the game's font with the size, box and wrapping taken from the first
// bytes. Every quad is finite, inside the text's lines, and no more quads than characters.
#include "draw/text_layout.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "draw/glyph_atlas.h"
#include "engine/ui_model.h"
#include "fuzz_check.h"

namespace {

using namespace tavuli;
using namespace tavuli::draw;

// The installed font the game itself would pick, read once; without one the layout runs on
// the atlas's stand-in advances, as the game does.
const std::vector<unsigned char>& gameFont() {
  static const std::vector<unsigned char> bytes = [] {
    std::ifstream in(GlyphAtlas::findDefaultFont(), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
  }();
  return bytes;
}

// The characters the layout reads: each colour run is decoded on its own, so a UTF-8 sequence
// cut by a tag is two broken characters, not one.
size_t characters(const std::string& text) {
  size_t n = 0;
  for (const TextRun& run : parseRichText(text, Color{}))
    for (size_t i = 0; i < run.text.size(); ++n) nextCodepoint(run.text, i);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const float fontSize = 4.0f + float(data[0] % 64);
  const float boxWidth = data[1] < 32 ? 0.0f : float(data[1]) * 2.0f;
  const TextAlign align = TextAlign(data[2] % 3);
  const bool wrap = data[2] & 4;
  const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);

  // One atlas for many inputs, as the game keeps one, so that glyphs come from its cache and
  // it fills up; a fresh one once it holds more glyphs than fit, since checking and loading the
  // game's font for every input would be most of the run.
  static std::unique_ptr<GlyphAtlas> atlas;
  if (!atlas || atlas->glyphCount() > 4096) {
    atlas = std::make_unique<GlyphAtlas>();
    if (!gameFont().empty()) {
      std::string error;
      const bool loaded = atlas->loadBytes(gameFont(), &error);
      if (!loaded) std::fprintf(stderr, "%s\n", error.c_str());
      FUZZ_CHECK(loaded);
    }
  }
  TextLayouter layouter(*atlas);
  TextBlock block;
  layouter.layout(text, Color{1, 1, 1, 1}, fontSize, boxWidth, align, wrap, block);

  FUZZ_CHECK(block.glyphs.size() <= characters(text));
  FUZZ_CHECK(block.lines >= 1 && block.wrappedLines < block.lines);
  FUZZ_CHECK(std::isfinite(block.extent.x) && std::isfinite(block.extent.y));
  FUZZ_CHECK(block.extent.x >= 0.0f && block.extent.y > 0.0f);
  for (const LaidGlyph& g : block.glyphs) {
    FUZZ_CHECK(std::isfinite(g.p0.x) && std::isfinite(g.p0.y));
    FUZZ_CHECK(std::isfinite(g.p1.x) && std::isfinite(g.p1.y));
    FUZZ_CHECK(g.p0.x <= g.p1.x && g.p0.y <= g.p1.y);
    // Ink may rise above the ascent and fall below the descent, but not by lines.
    FUZZ_CHECK(g.p0.y >= -2 * fontSize && g.p1.y <= block.extent.y + 2 * fontSize);
  }
  return 0;
}
