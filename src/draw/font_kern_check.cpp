/*
 * Walks a font's kerning tables along the offsets and counts stored in them, and throws Bad, from
 * Span's bounded reads or from bad(), when one leads outside its table. Tables and subtables of
 * kinds that are not read are skipped, not refused. Nothing is returned: coming back at all is the
 * pass.
 */
#include <cstdint>

#include "draw/font_parts.h"

namespace tavuli::draw::fontcheck {
namespace {

// The largest index a coverage table can give, or -1 for a format stb_truetype ignores.
int64_t coverageMax(const Span& t) {
  const unsigned format = t.u16(0);
  const unsigned count = format == 1 || format == 2 ? t.u16(2) : 0;
  int64_t most = -1;
  if (format == 1) {
    t.need(4, 2 * uint64_t(count));
    most = int64_t(count) - 1;
  } else if (format == 2) {
    for (unsigned i = 0; i < count; ++i) {
      const uint64_t r = 4 + 6 * uint64_t(i);
      const unsigned first = t.u16(r), last = t.u16(r + 2), index = t.u16(r + 4);
      // A range's last glyph gets the highest index: first 10, last 14 and index 3 reach 3 + 4 =
      // 7. A range that ends before it begins adds nothing.
      if (last >= first && int64_t(index) + (last - first) > most)
        most = int64_t(index) + (last - first);
    }
  }
  return most;
}

void checkClassDef(const Span& t) {
  const unsigned format = t.u16(0);
  if (format == 1) t.need(6, 2 * uint64_t(t.u16(4)));
  if (format == 2) t.need(4, 6 * uint64_t(t.u16(2)));
}

}  // namespace

void checkKern(const Span& kern) {
  if (kern.u16(2) < 1 || kern.u16(8) != 1) return;  // a kind stb_truetype does not read
  kern.need(18, 6 * uint64_t(kern.u16(10)));
}

// The pair adjustments stb_truetype reads from GPOS (lookup type 2, x advance only).
void checkGpos(const Span& gpos) {
  if (gpos.u16(0) != 1 || gpos.u16(2) != 0) return;
  const Span list = gpos.from(gpos.u16(8));
  const unsigned lookups = list.u16(0);
  for (unsigned i = 0; i < lookups; ++i) {
    const Span lookup = list.from(list.u16(2 + 2 * uint64_t(i)));
    const unsigned subtables = lookup.u16(4);
    if (lookup.u16(0) != 2) continue;
    for (unsigned k = 0; k < subtables; ++k) {
      const Span t = lookup.from(lookup.u16(6 + 2 * uint64_t(k)));
      const unsigned format = t.u16(0);
      const int64_t most = coverageMax(t.from(t.u16(2)));
      if (most < 0 || (format != 1 && format != 2)) continue;
      if (t.u16(4) != 4 || t.u16(6) != 0) continue;
      if (format == 1) {
        const unsigned sets = t.u16(8);
        // The coverage index picks the set, so a largest index of 4 needs at least 5 sets.
        if (most >= int64_t(sets)) bad("a GPOS pair table covers more glyphs than it has sets");
        for (unsigned s = 0; s < sets; ++s) {
          const Span set = t.from(t.u16(10 + 2 * uint64_t(s)));
          set.need(2, 4 * uint64_t(set.u16(0)));
        }
      } else {
        checkClassDef(t.from(t.u16(8)));
        checkClassDef(t.from(t.u16(10)));
        // One 2-byte advance per pair of classes: 3 by 5 classes take 30 bytes from offset 16. The
        // 64-bit factor keeps the product from overflowing.
        t.need(16, 2 * uint64_t(t.u16(12)) * t.u16(14));
      }
    }
  }
}

}  // namespace tavuli::draw::fontcheck
