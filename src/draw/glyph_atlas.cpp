/*
 * Turns code points into cached glyph records and packs their distance fields on shelves, left to
 * right and top down, in one pixel buffer. glyph() rasterises through place(), while metrics()
 * stops at the measured box; both start from describe(), so their advances agree. Until a font is
 * loaded, a code point gets only a placeholder advance. expect() fills a queue that
 * rasteriseAhead() works off through glyph() and its cache. Placing a glyph widens a single range
 * of dirty rows, which lasts until the caller clears it.
 */
#include "draw/glyph_atlas.h"

#include <algorithm>
#include <cstdio>

#include <stb_truetype.h>

#include "backends/portable/whole_file.h"
#include "draw/font_check.h"
#include "draw/glyph_sdf.h"

namespace tavuli::draw {

// info points into bytes, so the two stay together behind one pointer, and bytes must not change
// or be reallocated once info is set up.
struct GlyphAtlas::Font {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  float scale = 1.0f;  // font units to raster texels
  float unitsPerEm = 1000.0f;
  GlyphSdf sdf;  // the last glyph's field, its memory kept for the next
};

GlyphAtlas::GlyphAtlas() : pixels_(size_t(kSize) * kSize, 0) {}
GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::load(const std::string& fontPath, std::string* error) {
  // No more than a font can be, so that a device that never ends is not read for ever (the
  // check refuses what is past the largest font).
  const WholeFile file = readWholeFile(fontPath, kMaxFontBytes);
  if (file.end == WholeFile::End::CannotOpen) {
    if (error) *error = "cannot open the font file " + fontPath;
    return false;
  }
  if (file.end == WholeFile::End::CannotRead) {
    if (error) *error = "cannot read the font file " + fontPath;
    return false;
  }
  std::string why;
  if (!loadBytes(std::vector<unsigned char>(file.bytes.begin(), file.bytes.end()), &why)) {
    if (error) *error = "the font " + fontPath + " cannot be used: " + why;
    return false;
  }
  return true;
}

bool GlyphAtlas::loadBytes(std::vector<unsigned char> bytes, std::string* error) {
  auto font = std::make_unique<Font>();
  font->bytes = std::move(bytes);
  // stb_truetype trusts every offset in the file, so a damaged font is refused before it reads.
  if (!checkFont(font->bytes.data(), font->bytes.size(), error)) return false;
  const int offset = stbtt_GetFontOffsetForIndex(font->bytes.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font->info, font->bytes.data(), offset)) {
    if (error) *error = "not a TrueType or OpenType font";
    return false;
  }
  font->scale = stbtt_ScaleForMappingEmToPixels(&font->info, kRasterEm);
  // Recovers the font's own units from the scale: at 1000 units per em the scale is 40 / 1000 =
  // 0.04, and 40 / 0.04 gives 1000 back.
  font->unitsPerEm = kRasterEm / font->scale;
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&font->info, &asc, &desc, &gap);
  ascent_ = float(asc) / font->unitsPerEm;
  descent_ = float(-desc) / font->unitsPerEm;
  lineGap_ = float(gap) / font->unitsPerEm;
  // Reached only once nothing can be refused any more, so a bad font leaves the former one and its
  // glyphs in use. The caches are keyed by code point alone and would otherwise go on giving the
  // former font's shapes; clearing them ends every reference handed out by glyph() and metrics().
  font_ = std::move(font);
  glyphs_.clear();
  metrics_.clear();
  return true;
}

// Takes rows [first, end), cut to the atlas, into the dirty range. An empty range is kSize to 0,
// so min and max need no special case for it.
void GlyphAtlas::touchRows(int first, int end) {
  dirtyBegin_ = std::min(dirtyBegin_, std::max(first, 0));
  dirtyEnd_ = std::max(dirtyEnd_, std::min(end, kSize));
}

void GlyphAtlas::markDirty() {
  touchRows(0, shelfY_ + shelfH_ + 1);
}

void GlyphAtlas::expect(const std::string& utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const uint32_t cp = nextCodepoint(utf8, i);
    // A few hundred characters, queued once at the start: a plain search is enough.
    if (cp < 0x20 || cp == 0x7F || glyphs_.count(cp) ||
        std::find(ahead_.begin(), ahead_.end(), cp) != ahead_.end())
      continue;
    ahead_.push_back(cp);
  }
}

size_t GlyphAtlas::rasteriseAhead(size_t count) {
  // Characters already drawn use up none of the count: with A drawn and A, B, C queued, a count of
  // 2 draws B and C. Finished entries stay in ahead_; only aheadNext_ moves.
  for (; count > 0 && aheadNext_ < ahead_.size(); ++aheadNext_) {
    const uint32_t cp = ahead_[aheadNext_];
    if (glyphs_.count(cp)) continue;  // a text asked for it first
    glyph(cp);
    --count;
  }
  return expectedLeft();
}

const Glyph& GlyphAtlas::glyph(uint32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  // Whatever place() gives is kept, even the invisible glyph of a full atlas, so it is not tried
  // again. Later insertions leave references to earlier glyphs valid.
  return glyphs_.emplace(cp, place(cp)).first->second;
}

const Glyph& GlyphAtlas::metrics(uint32_t cp) {
  if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
  if (auto it = metrics_.find(cp); it != metrics_.end()) return it->second;
  Glyph g;
  int index = 0;
  if (describe(cp, g, index)) {
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&font_->info, index, font_->scale, font_->scale, 0.0f, 0.0f,
                                    &ix0, &iy0, &ix1, &iy1);
    // The box makeGlyphSdf gives the raster, and place() the glyph.
    if (ix0 != ix1 && iy0 != iy1) {
      // An ink box from x 2 to 22 gives xoff -3 and w 30, so the quad runs from -0.075 to 0.675
      // em. It must match place(), or text would be measured differently from how it is drawn.
      const int xoff = ix0 - kPadding, yoff = iy0 - kPadding;
      const int w = ix1 - ix0 + 2 * kPadding, h = iy1 - iy0 + 2 * kPadding;
      g.offset0 = {float(xoff) / kRasterEm, float(yoff) / kRasterEm};
      g.offset1 = {float(xoff + w) / kRasterEm, float(yoff + h) / kRasterEm};
      g.visible = true;
    }
  }
  return metrics_.emplace(cp, g).first->second;
}

bool GlyphAtlas::describe(uint32_t cp, Glyph& g, int& index) const {
  if (!font_) {
    g.advance = 0.5f;
    g.missing = true;
    return false;
  }
  const stbtt_fontinfo* info = &font_->info;
  index = stbtt_FindGlyphIndex(info, int(cp));
  // Shown as the font's own "missing" box rather than nothing, so a gap is visible.
  if (index == 0 && cp != ' ' && cp != 0x3000) g.missing = true;
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(info, index, &adv, &lsb);
  g.advance = float(adv) / font_->unitsPerEm;
  return !(cp == ' ' || cp == 0x3000 || cp == '\t');
}

Glyph GlyphAtlas::place(uint32_t cp) {
  Glyph g;
  int index = 0;
  const bool drawn = describe(cp, g, index);
  if (g.missing && font_) ++missing_;
  if (!drawn) return g;
  const stbtt_fontinfo* info = &font_->info;

  GlyphSdf& sdf = font_->sdf;
  if (!makeGlyphSdf(*info, font_->scale, index, kPadding, kOnEdge, kDistancePerTexel, sdf))
    return g;  // empty outline
  const int w = sdf.width, h = sdf.height, xoff = sdf.xoff, yoff = sdf.yoff;
  // A glyph 50 wide at x 2000 needs 2051 texels, so it opens a new shelf below the tallest glyph
  // of this one. The spare texel keeps linear filtering from mixing neighbours.
  if (shelfX_ + w + 1 > kSize) {
    shelfX_ = 1;
    shelfY_ += shelfH_ + 1;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > kSize) {
    ++missing_;
    return g;  // atlas full: keep the advance so the line still reads
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels_[size_t(shelfY_ + y) * kSize + size_t(shelfX_ + x)] = sdf.texels[size_t(y * w + x)];
  g.uv0 = {float(shelfX_) / kSize, float(shelfY_) / kSize};
  g.uv1 = {float(shelfX_ + w) / kSize, float(shelfY_ + h) / kSize};
  g.offset0 = {float(xoff) / kRasterEm, float(yoff) / kRasterEm};
  g.offset1 = {float(xoff + w) / kRasterEm, float(yoff + h) / kRasterEm};
  g.visible = true;
  touchRows(shelfY_ - 1, shelfY_ + h + 1);
  shelfX_ += w + 1;
  if (h > shelfH_) shelfH_ = h;
  return g;
}

float GlyphAtlas::kerning(uint32_t left, uint32_t right) const {
  if (!font_) return 0.0f;
  return float(stbtt_GetCodepointKernAdvance(&font_->info, int(left), int(right))) /
         font_->unitsPerEm;
}

std::vector<std::string> GlyphAtlas::defaultFontPaths() {
  return {
      "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf",
      "/usr/share/fonts/opentype/mplus/Mplus1-Medium.otf",
      "/usr/share/fonts/opentype/mplus/Mplus1-Regular.otf",
      "/usr/share/fonts/opentype/mplus/Mplus2-Medium.otf",
      "/usr/share/fonts/truetype/mplus/mplus-1p-medium.ttf",
      "/usr/share/fonts/truetype/mplus/mplus-1p-regular.ttf",
  };
}

std::string GlyphAtlas::findDefaultFont() {
  for (const auto& p : defaultFontPaths())
    if (std::FILE* f = std::fopen(p.c_str(), "rb")) {
      std::fclose(f);
      return p;
    }
  return "";
}

uint32_t nextCodepoint(const std::string& s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  // Needs i < s.size(). At least one byte is consumed whatever it holds, so a loop over a string
  // ends.
  unsigned char c = byte(i++);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0 || c >= 0xF8) return 0xFFFD;
  // Keeps the lead byte's payload bits: for E3 81 82, extra is 2 and the mask 0x0F leaves 3, then
  // the loop makes 0xC1 and 0x3042.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is not consumed, so the next call starts at it and the
    // character after a cut-off one survives.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

}  // namespace tavuli::draw
