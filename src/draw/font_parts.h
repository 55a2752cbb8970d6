// The checks of each part of a font that the atlas makes stb_truetype read (font_check.h says
// why). Each walks its tables as stb_truetype does and throws Bad at the first read that would
// leave them, or at an outline that would take far too long to draw.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/font_span.h"

namespace tavuli::draw::fontcheck {

// Glyph boxes larger than this many em are refused: the distance field of one would take
// seconds and megabytes, and no real glyph comes near it.
constexpr int kMaxGlyphEm = 8;

// The character map stb_truetype picks (the last Unicode one) and every glyph it can give.
void checkCmap(const Span& cmap, unsigned numGlyphs);
// TrueType outlines: the glyph locations, every glyph's points and every composite's parts.
void checkGlyf(const Span& glyf, const Span& loca, unsigned numGlyphs, bool longOffsets, int em);
// CFF outlines, every charstring run as stb_truetype runs it; an upper bound on the vertices of
// each glyph, whose box only stb_truetype's own run tells.
std::vector<uint64_t> checkCff(const Span& cff, unsigned numGlyphs);
// The kerning stb_truetype reads: the 'kern' pairs and GPOS pair adjustments.
void checkKern(const Span& kern);
void checkGpos(const Span& gpos);
// Refuses glyph g when its distance field would take far longer than any real glyph's.
void checkRasterWork(unsigned g, uint64_t vertices, int64_t width, int64_t height, unsigned em);

}  // namespace tavuli::draw::fontcheck
