/*
 * Finds the character map subtable that lookups will use and follows each path from a code to a
 * glyph number, refusing the font when a number is not below numGlyphs. It first scans the
 * encoding records for a subtable, then branches on that subtable's format. Offsets from there on
 * count from the subtable's start, not the table's.
 */
#include <cstdint>
#include <string>

#include "draw/font_parts.h"

namespace tavuli::draw::fontcheck {

void checkCmap(const Span& cmap, unsigned numGlyphs) {
  const unsigned records = cmap.u16(2);
  uint64_t chosen = 0;
  bool found = false;
  for (unsigned i = 0; i < records; ++i) {
    const uint64_t rec = 4 + 8 * uint64_t(i);
    const unsigned platform = cmap.u16(rec), encoding = cmap.u16(rec + 2);
    // There is no break: the last matching record wins, as in stb_truetype, so the subtable
    // checked is the one it reads.
    if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0) {
      chosen = cmap.u32(rec + 4);
      found = true;
    }
  }
  if (!found) bad("the font has no Unicode character map");
  const Span sub = cmap.from(chosen);
  const auto glyphOk = [&](uint64_t g) {
    if (g >= numGlyphs) bad("the character map names a glyph the font does not have");
  };
  const unsigned format = sub.u16(0);
  if (format == 0) {
    const unsigned bytes = sub.u16(2);
    // The signed comparison makes a length under 6 check nothing instead of wrapping; 262 gives
    // 256 codes.
    for (unsigned cp = 0; int(cp) < int(bytes) - 6; ++cp) glyphOk(sub.u8(6 + cp));
  } else if (format == 6) {
    const unsigned count = sub.u16(8);
    for (unsigned i = 0; i < count; ++i) glyphOk(sub.u16(10 + 2 * uint64_t(i)));
  } else if (format == 4) {
    // stb_truetype's own binary search, with the fields it reads, for every code point it can
    // be asked about: no search or glyph array read may leave the subtable.
    const uint16_t segcount = uint16_t(sub.u16(6) >> 1);
    const uint16_t searchRange0 = uint16_t(sub.u16(8) >> 1);
    const uint16_t entrySelector0 = uint16_t(sub.u16(10));
    const uint16_t rangeShift = uint16_t(sub.u16(12) >> 1);
    const uint64_t endCount = 14;
    for (uint32_t cp = 0; cp <= 0xFFFF; ++cp) {
      uint64_t search = endCount;
      uint16_t searchRange = searchRange0, entrySelector = entrySelector0;
      if (cp >= sub.u16(search + uint64_t(rangeShift) * 2)) search += uint64_t(rangeShift) * 2;
      // Starting one entry early lets the probes find the first segment whose end is not below cp;
      // adding 2 afterwards undoes it.
      search -= 2;
      while (entrySelector) {
        searchRange >>= 1;
        if (cp > sub.u16(search + uint64_t(searchRange) * 2)) search += uint64_t(searchRange) * 2;
        --entrySelector;
        // Once the range is 0 every further step reads the same entry and moves nowhere; a
        // damaged count of 65535 steps would make this walk take minutes.
        if (searchRange == 0) break;
      }
      search += 2;
      const uint16_t item = uint16_t((search - endCount) >> 1);
      // Two bytes separate the end codes from the start codes: with 4 segments, starts begin at
      // 24, deltas at 32 and range offsets at 40.
      const unsigned start = sub.u16(14 + uint64_t(segcount) * 2 + 2 + 2 * uint64_t(item));
      const unsigned last = sub.u16(endCount + 2 * uint64_t(item));
      if (cp < start || cp > last) continue;
      const uint64_t rangeAt = 14 + uint64_t(segcount) * 6 + 2 + 2 * uint64_t(item);
      const unsigned offset = sub.u16(rangeAt);
      if (offset == 0) {
        const int delta = sub.s16(14 + uint64_t(segcount) * 4 + 2 + 2 * uint64_t(item));
        glyphOk(uint16_t(cp + uint32_t(delta)));
      } else {
        // The offset counts from its own entry's position: entry at 40, offset 8 and cp three past
        // start read at 54.
        glyphOk(sub.u16(offset + uint64_t(cp - start) * 2 + rangeAt));
      }
    }
  } else if (format == 12 || format == 13) {
    const uint32_t groups = sub.u32(12);
    sub.need(16, uint64_t(groups) * 12);
    for (uint64_t i = 0; i < groups; ++i) {
      const uint32_t first = sub.u32(16 + i * 12), last = sub.u32(20 + i * 12);
      const uint32_t glyph = sub.u32(24 + i * 12);
      if (first > last) continue;  // never matches
      // Format 12 numbers glyphs consecutively, so the last is the largest: codes 100 to 109 from
      // glyph 50 end at 59. The 64-bit sum cannot wrap.
      glyphOk(format == 12 ? uint64_t(glyph) + (last - first) : glyph);
    }
  } else {
    bad("the character map has format " + std::to_string(format) + ", which is not supported");
  }
}

}  // namespace tavuli::draw::fontcheck
