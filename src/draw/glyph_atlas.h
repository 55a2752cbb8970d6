// Glyphs of one TrueType/OpenType font (stb_truetype), rasterised on demand as signed distance
// fields into one single-channel atlas, so text stays crisp at any size from one raster.
// CPU only: the renderer uploads the rows that `dirtyRows()` says changed. Glyphs the game will
// surely need can be rasterised ahead, a few at a time, so that new text never stalls a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace tavuli::draw {

struct Glyph {
  glm::vec2 uv0{0.0f}, uv1{0.0f};  // atlas texture coordinates
  glm::vec2 offset0{0.0f},
      offset1{0.0f};     // quad corners from the pen on the baseline, in em, y down
  float advance = 0.0f;  // in em
  bool visible = false;  // false for spaces and glyphs the font lacks
  bool missing = false;  // the font has no glyph for this code point
};

class GlyphAtlas {
 public:
  static constexpr int kSize = 2048;         // atlas width and height in texels
  static constexpr float kRasterEm = 40.0f;  // em size of the distance-field raster, in texels
  static constexpr int kPadding = 5;         // texels of distance field around each glyph
  // The distance field's value on the outline, and its slope per texel: the shader turns these
  // back into coverage.
  static constexpr int kOnEdge = 180;
  static constexpr float kDistancePerTexel = 180.0f / 5.0f;

  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Loads the font file; false and a reason in `error` when it cannot be read or parsed.
  bool load(const std::string& fontPath, std::string* error);
  // The same from the font file's bytes; a font that fails the check is refused with its reason.
  bool loadBytes(std::vector<unsigned char> bytes, std::string* error);
  bool loaded() const { return font_ != nullptr; }

  // The glyph for a code point, rasterised the first time it is asked for. A full atlas or a
  // code point the font lacks gives an invisible glyph with an advance (and is counted).
  const Glyph& glyph(uint32_t codepoint);
  // The same glyph's advance and ink box without rasterising it: all that measuring a text
  // needs (the interface's layout measures texts long before, or without, drawing them).
  const Glyph& metrics(uint32_t codepoint);
  float kerning(uint32_t left, uint32_t right) const;  // in em

  float ascent() const { return ascent_; }    // in em, positive
  float descent() const { return descent_; }  // in em, positive below the baseline
  float lineHeight() const { return ascent_ + descent_ + lineGap_; }

  // Rows of texels, whole width: [first, first + count).
  struct Rows {
    int first = 0, count = 0;
  };
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // The rows written since the last upload, with the empty row on either side of each glyph
  // (linear filtering reads it), so an upload of these rows alone leaves no texel sampled unset.
  Rows dirtyRows() const { return {dirtyBegin_, dirtyEnd_ - dirtyBegin_}; }
  bool dirty() const { return dirtyEnd_ > dirtyBegin_; }
  void clearDirty() { dirtyBegin_ = kSize, dirtyEnd_ = 0; }
  // Asks for every row in use to be uploaded again (a new GL texture).
  void markDirty();
  size_t glyphCount() const { return glyphs_.size(); }
  int missingCount() const { return missing_; }

  // Queues every character of `utf8` not yet rasterised (control characters aside), in order.
  void expect(const std::string& utf8);
  // Rasterises up to `count` queued glyphs; how many are still queued.
  size_t rasteriseAhead(size_t count);
  size_t expectedLeft() const { return ahead_.size() - aheadNext_; }

  // The font files tried at start-up, in order (a rounded gothic first).
  static std::vector<std::string> defaultFontPaths();
  static std::string findDefaultFont();

 private:
  struct Font;
  std::unique_ptr<Font> font_;
  std::vector<uint8_t> pixels_;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  std::unordered_map<uint32_t, Glyph> metrics_;  // measured, not yet rasterised
  float ascent_ = 0.8f, descent_ = 0.2f, lineGap_ = 0.0f;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  int dirtyBegin_ = kSize, dirtyEnd_ = 0;
  int missing_ = 0;
  std::vector<uint32_t> ahead_;  // code points to rasterise ahead, in the order asked
  size_t aheadNext_ = 0;
  Glyph place(uint32_t codepoint);
  // The glyph's font index, advance and whether the font lacks it; false for a blank (a space).
  bool describe(uint32_t codepoint, Glyph& g, int& index) const;
  void touchRows(int first, int end);
};

// Decodes one UTF-8 code point at `i`, advancing it; malformed bytes give U+FFFD.
uint32_t nextCodepoint(const std::string& s, size_t& i);

}  // namespace tavuli::draw
