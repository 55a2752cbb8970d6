// The font check: any bytes as the font file the player names. A font the check refuses gives
// a reason and leaves the atlas without a font; a font it accepts can be used whole - every
// glyph it maps placed, measured and kerned - without reading outside the file.
#include <cstdint>
#include <string>
#include <vector>

#include "draw/font_check.h"
#include "draw/glyph_atlas.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavuli::draw;
  // A copy of exactly the input's size, so that AddressSanitizer sees any read past its end.
  const std::vector<unsigned char> bytes(data, data + size);
  std::string reason;
  const bool accepted = checkFont(bytes.data(), bytes.size(), &reason);
  FUZZ_CHECK(accepted == reason.empty());

  // A refused font leaves an atlas as it was, so one atlas that never loads serves them all;
  // only an accepted font needs a fresh one (a 4 MB raster).
  static GlyphAtlas refusing;
  if (!accepted) {
    std::string error;
    FUZZ_CHECK(!refusing.loadBytes(bytes, &error));
    FUZZ_CHECK(!refusing.loaded());
    FUZZ_CHECK(error == reason);
    return 0;
  }
  GlyphAtlas atlas;
  std::string error;
  FUZZ_CHECK(atlas.loadBytes(bytes, &error));
  FUZZ_CHECK(atlas.loaded() && error.empty());
  // The code points the game shows, and a few the input itself names.
  std::vector<uint32_t> codepoints = {U' ',  U'A',  U'V',   U'あ',  U'ア',   U'田',   U'「',
                                      U'」', U'、', 0x3000, 0xFFFD, 0x1F600, 0x10FFFF};
  for (size_t i = 0; i + 3 < size && codepoints.size() < 64; i += size / 16 + 4)
    codepoints.push_back(uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2]);
  for (uint32_t cp : codepoints) {
    const Glyph& g = atlas.glyph(cp);
    if (g.visible) {
      FUZZ_CHECK(g.uv0.x <= g.uv1.x && g.uv0.y <= g.uv1.y);
      FUZZ_CHECK(g.uv1.x <= 1.0f && g.uv1.y <= 1.0f);
    }
    for (uint32_t next : {U'A', U'あ', U'」'}) atlas.kerning(cp, next);
  }
  return 0;
}
