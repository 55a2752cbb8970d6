// A check of a font file's bytes before stb_truetype reads them. stb_truetype trusts every
// offset and count in a font (its own header says not to give it untrusted files): a truncated
// or damaged font makes it read past the buffer or stop on an assertion. The check walks every
// structure the atlas makes stb_truetype read - the table directory, the metrics, the character
// map, each outline (TrueType glyphs or CFF charstrings with their subroutines), kerning - within
// the bounds of its table, so that a font it accepts can be read safely.
#pragma once

#include <cstddef>
#include <string>

namespace tavuli::draw {

// Fonts larger than this are refused rather than read (the largest CJK fonts are about 20 MB).
constexpr size_t kMaxFontBytes = size_t(128) << 20;

// True when stb_truetype may read the font at `data`; otherwise false and why in `reason`.
bool checkFont(const unsigned char* data, size_t size, std::string* reason);

}  // namespace tavuli::draw
