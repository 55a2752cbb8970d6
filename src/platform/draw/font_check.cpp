#include "platform/draw/font_check.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <stb_truetype.h>

#include "platform/draw/glyph_atlas.h"

namespace tavuli::draw {
namespace {

// The first fault found; thrown from deep inside a table walk and caught once at the top.
struct Bad {
  std::string why;
};
[[noreturn]] void bad(std::string why) {
  throw Bad{std::move(why)};
}

// A byte range of the file (one table, or a part of one); every read is bounds-checked.
class Span {
 public:
  Span() = default;
  Span(const unsigned char* p, uint64_t n, std::string what)
      : p_(p), n_(n), what_(std::move(what)) {}
  uint64_t size() const { return n_; }
  const std::string& what() const { return what_; }
  bool has(uint64_t off, uint64_t len) const { return off <= n_ && len <= n_ - off; }
  void need(uint64_t off, uint64_t len) const {
    if (!has(off, len)) bad(what_ + " runs past its end");
  }
  unsigned u8(uint64_t o) const {
    need(o, 1);
    return p_[o];
  }
  unsigned u16(uint64_t o) const {
    need(o, 2);
    return unsigned(p_[o]) << 8 | p_[o + 1];
  }
  int s16(uint64_t o) const { return int16_t(uint16_t(u16(o))); }
  uint32_t u32(uint64_t o) const {
    need(o, 4);
    return uint32_t(p_[o]) << 24 | uint32_t(p_[o + 1]) << 16 | uint32_t(p_[o + 2]) << 8 | p_[o + 3];
  }
  Span sub(uint64_t off, uint64_t len, const std::string& what) const {
    need(off, len);
    return Span(p_ + off, len, what);
  }
  Span from(uint64_t off) const {
    need(off, 0);
    return Span(p_ + off, n_ - off, what_);
  }

 private:
  const unsigned char* p_ = nullptr;
  uint64_t n_ = 0;
  std::string what_;
};

constexpr uint32_t tag(const char (&t)[5]) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 |
         uint32_t(uint8_t(t[2])) << 8 | uint32_t(uint8_t(t[3]));
}

// Glyph boxes larger than this many em are refused: the distance field of one would take
// seconds and megabytes, and no real glyph comes near it.
constexpr int kMaxGlyphEm = 8;
// Composite glyphs nest and repeat their parts; bounds on both keep the outline small.
constexpr int kMaxCompositeDepth = 16;
constexpr uint64_t kMaxOutlinePoints = uint64_t(1) << 20;
// Subroutines may call each other many times over, ten deep, so that one short charstring runs
// for hours. Real glyphs run a few hundred operators; this many is refused as damaged.
constexpr int kMaxCharstringSteps = 1 << 16;
// The atlas's distance field measures every texel of a glyph's box against every vertex of its
// outline. The busiest glyph of the Japanese and DejaVu fonts costs about two million; one of
// 20,000 points over 8 em took 25 s to draw.
constexpr uint64_t kMaxRasterWork = uint64_t(1) << 26;

void checkRasterWork(unsigned g, uint64_t vertices, int64_t width, int64_t height, unsigned em) {
  const auto texels = [&](int64_t units) {
    return uint64_t(units) * uint64_t(GlyphAtlas::kRasterEm) / em + 2 * GlyphAtlas::kPadding + 1;
  };
  if (vertices * texels(width) * texels(height) > kMaxRasterWork)
    bad("glyph " + std::to_string(g) + " has too many points to draw");
}

struct Tables {
  Span file;
  uint32_t start = 0;  // the font's offset in the file (not 0 in a collection)
  // A table as stb_truetype finds it: the first record with its tag; a zero offset is none.
  bool find(uint32_t t, Span& out) const {
    const unsigned count = file.u16(uint64_t(start) + 4);
    for (unsigned i = 0; i < count; ++i) {
      const uint64_t rec = uint64_t(start) + 12 + 16 * uint64_t(i);
      if (file.u32(rec) != t) continue;
      const uint32_t offset = file.u32(rec + 8), length = file.u32(rec + 12);
      if (offset == 0) return false;
      const std::string name = {char(t >> 24), char(t >> 16), char(t >> 8), char(t)};
      if (!file.has(offset, length)) bad("the table '" + name + "' lies outside the file");
      out = file.sub(offset, length, "the table '" + name + "'");
      return true;
    }
    return false;
  }
  Span require(uint32_t t) const {
    Span s;
    if (!find(t, s))
      bad(std::string("the font has no '") + char(t >> 24) + char(t >> 16) + char(t >> 8) +
          char(t) + "' table");
    return s;
  }
};

// ---------- the character map ----------

// The subtable stb_truetype picks (the last Unicode one) and every glyph it can give.
void checkCmap(const Span& cmap, unsigned numGlyphs) {
  const unsigned records = cmap.u16(2);
  uint64_t chosen = 0;
  bool found = false;
  for (unsigned i = 0; i < records; ++i) {
    const uint64_t rec = 4 + 8 * uint64_t(i);
    const unsigned platform = cmap.u16(rec), encoding = cmap.u16(rec + 2);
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
      const unsigned start = sub.u16(14 + uint64_t(segcount) * 2 + 2 + 2 * uint64_t(item));
      const unsigned last = sub.u16(endCount + 2 * uint64_t(item));
      if (cp < start || cp > last) continue;
      const uint64_t rangeAt = 14 + uint64_t(segcount) * 6 + 2 + 2 * uint64_t(item);
      const unsigned offset = sub.u16(rangeAt);
      if (offset == 0) {
        const int delta = sub.s16(14 + uint64_t(segcount) * 4 + 2 + 2 * uint64_t(item));
        glyphOk(uint16_t(cp + uint32_t(delta)));
      } else {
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
      glyphOk(format == 12 ? uint64_t(glyph) + (last - first) : glyph);
    }
  } else {
    bad("the character map has format " + std::to_string(format) + ", which is not supported");
  }
}

// ---------- TrueType outlines ----------

struct Outline {
  uint64_t points = 0;        // an upper bound on the vertices stb_truetype makes of the glyph
  int width = 0, height = 0;  // its box, in font units
  int depth = 0;
  int state = 0;  // 0 not seen, 1 being walked, 2 done
};

class GlyfCheck {
 public:
  GlyfCheck(const Span& glyf, const Span& loca, unsigned numGlyphs, bool longOffsets, int em)
      : glyf_(glyf),
        loca_(loca),
        numGlyphs_(numGlyphs),
        long_(longOffsets),
        em_(em),
        outlines_(numGlyphs) {
    loca_.need(0, (uint64_t(numGlyphs) + 1) * (long_ ? 4 : 2));
    for (unsigned g = 0; g < numGlyphs; ++g) walk(g);
    for (unsigned g = 0; g < numGlyphs; ++g) {
      const Outline& o = outlines_[g];
      checkRasterWork(g, o.points, o.width, o.height, unsigned(em_));
    }
  }

 private:
  uint64_t locaAt(unsigned g) const {
    return long_ ? loca_.u32(4 * uint64_t(g)) : 2 * uint64_t(loca_.u16(2 * uint64_t(g)));
  }

  void walk(unsigned g) {
    // An explicit stack, since a damaged font may nest composites without end.
    struct Frame {
      unsigned glyph;
      std::vector<unsigned> parts;
      size_t next = 0;
    };
    std::vector<Frame> stack;
    const auto enter = [&](unsigned glyph) {
      Outline& o = outlines_[glyph];
      if (o.state == 2) return;
      if (o.state == 1) bad("a composite glyph contains itself");
      o.state = 1;
      Frame f{glyph, {}};
      if (!read(glyph, o, f.parts))
        o.state = 2;
      else
        stack.push_back(std::move(f));
    };
    enter(g);
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next < top.parts.size()) {
        enter(top.parts[top.next++]);
        continue;
      }
      Outline& o = outlines_[top.glyph];
      for (unsigned part : top.parts) {
        o.points += outlines_[part].points;
        if (outlines_[part].depth + 1 > o.depth) o.depth = outlines_[part].depth + 1;
      }
      if (o.points > kMaxOutlinePoints) bad("a composite glyph has too many points");
      if (o.depth > kMaxCompositeDepth) bad("composite glyphs nest too deeply");
      o.state = 2;
      stack.pop_back();
    }
  }

  // Reads one glyph's own data; true when it is a composite whose parts are in `parts`.
  bool read(unsigned g, Outline& o, std::vector<unsigned>& parts) {
    const uint64_t begin = locaAt(g), end = locaAt(g + 1);
    if (begin == end) return false;  // no outline
    if (end < begin || end > glyf_.size()) bad("the glyph locations run outside the 'glyf' table");
    const Span s = glyf_.sub(begin, end - begin, "glyph " + std::to_string(g));
    const int contours = s.s16(0);
    const int x0 = s.s16(2), y0 = s.s16(4), x1 = s.s16(6), y1 = s.s16(8);
    if (x1 - x0 > kMaxGlyphEm * em_ || y1 - y0 > kMaxGlyphEm * em_)
      bad("glyph " + std::to_string(g) + " is far larger than a character");
    // stb_truetype sizes the glyph's raster from this box: inside out, the size is negative.
    if (x1 < x0 || y1 < y0) bad("glyph " + std::to_string(g) + " has a box turned inside out");
    o.width = x1 - x0;
    o.height = y1 - y0;
    if (contours > 0) {
      readSimple(s, contours, o);
      return false;
    }
    if (contours == 0) return false;
    uint64_t at = 10;
    for (bool more = true; more;) {
      const unsigned flags = s.u16(at), part = s.u16(at + 2);
      at += 4;
      if (!(flags & 2)) bad("a composite glyph places a part by its points (not supported)");
      if (part >= numGlyphs_) bad("a composite glyph names a glyph the font does not have");
      at += (flags & 1) ? 4 : 2;
      if (flags & 8)
        at += 2;
      else if (flags & 64)
        at += 4;
      else if (flags & 128)
        at += 8;
      s.need(0, at);
      parts.push_back(part);
      more = flags & 32;
    }
    return true;
  }

  // The points of a simple glyph as stb_truetype walks them: flags with their repeats, then
  // the x and y deltas, then the contours (a contour that starts off the curve looks at the
  // point after it, which must be there).
  void readSimple(const Span& s, int contours, Outline& o) {
    const uint64_t ends = 10;
    const unsigned instructions = s.u16(ends + 2 * uint64_t(contours));
    const uint64_t n = 1 + uint64_t(s.u16(ends + 2 * uint64_t(contours) - 2));
    uint64_t at = ends + 2 * uint64_t(contours) + 2 + instructions;
    std::vector<uint8_t> flags(n);
    unsigned flag = 0, repeat = 0;
    for (uint64_t i = 0; i < n; ++i) {
      if (repeat == 0) {
        flag = s.u8(at++);
        if (flag & 8) repeat = s.u8(at++);
      } else {
        --repeat;
      }
      flags[i] = uint8_t(flag);
    }
    for (uint64_t i = 0; i < n; ++i) at += (flags[i] & 2) ? 1 : (flags[i] & 16) ? 0 : 2;
    for (uint64_t i = 0; i < n; ++i) at += (flags[i] & 4) ? 1 : (flags[i] & 32) ? 0 : 2;
    s.need(0, at);
    uint64_t nextMove = 0, j = 0;
    for (uint64_t i = 0; i < n; ++i) {
      if (i != nextMove) continue;
      if (!(flags[i] & 1)) {
        if (i + 1 >= n) bad("a glyph's last contour is a lone point off the curve");
        if (flags[i + 1] & 1) ++i;
      }
      nextMove = 1 + uint64_t(s.u16(ends + 2 * j));
      ++j;
    }
    o.points = n + 2 * uint64_t(contours);
  }

  Span glyf_, loca_;
  unsigned numGlyphs_;
  bool long_;
  int em_;
  std::vector<Outline> outlines_;
};

// ---------- CFF outlines ----------

// A CFF INDEX: its place in the table and its entries' places, as stb_truetype reads them.
struct Index {
  uint64_t at = 0, size = 0;  // the whole INDEX, from its count
  unsigned count = 0, offSize = 0;
  // Entry i's range in the table; empty where stb_truetype's range check would give nothing.
  bool entry(const Span& cff, unsigned i, uint64_t& off, uint64_t& len) const {
    if (i >= count) return false;
    const uint64_t table = at + 3;
    uint64_t a = 0, b = 0;
    for (unsigned k = 0; k < offSize; ++k) {
      a = a << 8 | cff.u8(table + uint64_t(i) * offSize + k);
      b = b << 8 | cff.u8(table + uint64_t(i + 1) * offSize + k);
    }
    const uint64_t o = 2 + (uint64_t(count) + 1) * offSize + a;
    if (b < a || o > size || b - a > size - o) return false;
    off = at + o;
    len = b - a;
    return true;
  }
};

Index readIndex(const Span& cff, uint64_t at, const char* what) {
  Index x;
  x.at = at;
  x.count = cff.u16(at);
  if (x.count == 0) {
    x.size = 2;
    return x;
  }
  x.offSize = cff.u8(at + 2);
  if (x.offSize < 1 || x.offSize > 4) bad(std::string("the CFF ") + what + " is damaged");
  uint64_t last = 0, prev = 1;
  for (unsigned i = 0; i <= x.count; ++i) {
    uint64_t v = 0;
    for (unsigned k = 0; k < x.offSize; ++k)
      v = v << 8 | cff.u8(at + 3 + uint64_t(i) * x.offSize + k);
    if (v < prev || (i == 0 && v != 1)) bad(std::string("the CFF ") + what + " is damaged");
    prev = last = v;
  }
  x.size = 3 + (uint64_t(x.count) + 1) * x.offSize + last - 1;
  if (!cff.has(at, x.size)) bad(std::string("the CFF ") + what + " runs past its table");
  return x;
}

// A CFF DICT's operands for `key` (the first time it appears), as integers. Every operand in
// the DICT must be one stb_truetype can step over, and the ones it reads must be integers.
std::vector<int64_t> dictInts(const Span& cff, uint64_t at, uint64_t len, unsigned key) {
  std::vector<int64_t> ops;
  bool real = false;
  uint64_t p = at;
  const uint64_t end = at + len;
  while (p < end) {
    const unsigned b0 = cff.u8(p);
    if (b0 >= 28) {
      if (b0 == 31 || b0 == 255) bad("a CFF DICT holds a reserved operand");
      if (b0 == 30) {
        ++p;
        while (p < end) {
          const unsigned v = cff.u8(p++);
          if ((v & 0xF) == 0xF || (v >> 4) == 0xF) break;
        }
        real = true;
        ops.push_back(0);
        continue;
      }
      int64_t v = 0;
      const auto byte = [&](uint64_t o) -> unsigned { return o < end ? cff.u8(o) : 0; };
      if (b0 >= 32 && b0 <= 246) {
        v = int64_t(b0) - 139, p += 1;
      } else if (b0 >= 247 && b0 <= 250) {
        v = (int64_t(b0) - 247) * 256 + byte(p + 1) + 108, p += 2;
      } else if (b0 >= 251 && b0 <= 254) {
        v = -(int64_t(b0) - 251) * 256 - byte(p + 1) - 108, p += 2;
      } else if (b0 == 28) {
        v = int64_t(byte(p + 1)) << 8 | byte(p + 2), p += 3;
      } else {
        v = int64_t(
            int32_t(byte(p + 1) << 24 | byte(p + 2) << 16 | byte(p + 3) << 8 | byte(p + 4)));
        p += 5;
      }
      ops.push_back(v);
      continue;
    }
    unsigned op = cff.u8(p++);
    if (op == 12) op = (p < end ? cff.u8(p++) : 0) | 0x100;
    if (op == key) {
      if (real) bad("a CFF DICT gives a number where an offset belongs");
      return ops;
    }
    ops.clear();
    real = false;
  }
  return {};
}

struct Subrs {
  Index index;
  bool present = false;
};

// The local subroutines a font DICT names, checked as stb_truetype will read them.
Subrs privateSubrs(const Span& cff, uint64_t dictAt, uint64_t dictLen) {
  Subrs s;
  const std::vector<int64_t> priv = dictInts(cff, dictAt, dictLen, 18);
  if (priv.size() < 2 || priv[0] == 0 || priv[1] == 0) return s;
  const int64_t size = priv[0], at = priv[1];
  if (size < 0 || at < 0 || !cff.has(uint64_t(at), uint64_t(size)))
    bad("the CFF Private DICT lies outside its table");
  dictInts(cff, uint64_t(at), uint64_t(size), 0xFFFF);  // every operand steps
  const std::vector<int64_t> subrs = dictInts(cff, uint64_t(at), uint64_t(size), 19);
  if (subrs.empty() || subrs[0] == 0) return s;
  if (subrs[0] < 0 || !cff.has(uint64_t(at + subrs[0]), 2))
    bad("the CFF subroutines lie outside their table");
  s.index = readIndex(cff, uint64_t(at + subrs[0]), "subroutines");
  s.present = true;
  return s;
}

class CffCheck {
 public:
  CffCheck(const Span& cff, unsigned numGlyphs) : cff_(cff) {
    const unsigned headerSize = cff.u8(2);
    const Index names = readIndex(cff, headerSize, "name INDEX");
    const Index top = readIndex(cff, names.at + names.size, "top DICT INDEX");
    uint64_t topAt = 0, topLen = 0;
    if (top.count == 0) bad("the CFF table has no font in it");
    if (!top.entry(cff, 0, topAt, topLen)) topLen = 0;
    const Index strings = readIndex(cff, top.at + top.size, "string INDEX");
    gsubrs_ = readIndex(cff, strings.at + strings.size, "global subroutines");

    dictInts(cff, topAt, topLen, 0xFFFF);
    const auto one = [&](unsigned key, int64_t otherwise) {
      const std::vector<int64_t> v = dictInts(cff, topAt, topLen, key);
      return v.empty() ? otherwise : v[0];
    };
    const int64_t charstrings = one(17, 0), type = one(0x106, 2);
    const int64_t fdArray = one(0x124, 0), fdSelect = one(0x125, 0);
    subrs_ = privateSubrs(cff, topAt, topLen);
    if (type != 2) bad("the CFF charstrings are not of type 2 (not supported)");
    if (charstrings <= 0 || uint64_t(charstrings) >= cff.size())
      bad("the CFF charstrings lie outside their table");
    if (fdArray != 0) {
      if (fdSelect <= 0 || uint64_t(fdSelect) >= cff.size() || fdArray < 0 ||
          uint64_t(fdArray) >= cff.size())
        bad("the CFF font DICTs lie outside their table");
      const Index dicts = readIndex(cff, uint64_t(fdArray), "font DICT INDEX");
      for (unsigned i = 0; i < dicts.count; ++i) {
        uint64_t at = 0, len = 0;
        if (!dicts.entry(cff, i, at, len)) len = 0;
        dictInts(cff, at, len, 0xFFFF);
        fdSubrs_.push_back(privateSubrs(cff, at, len));
      }
      readFdSelect(uint64_t(fdSelect), numGlyphs, dicts.count);
    }
    charstrings_ = readIndex(cff, uint64_t(charstrings), "charstrings");
    if (charstrings_.count < numGlyphs) bad("the CFF table has fewer outlines than glyphs");
    vertices_.assign(numGlyphs, 0);
    for (unsigned g = 0; g < numGlyphs; ++g) run(g);
  }

  // An upper bound on the vertices stb_truetype makes of glyph g.
  uint64_t vertices(unsigned g) const { return vertices_[g]; }

 private:
  // Every glyph must fall in a range naming a font DICT that exists.
  void readFdSelect(uint64_t at, unsigned numGlyphs, unsigned dicts) {
    const unsigned format = cff_.u8(at);
    fdOf_.assign(numGlyphs, 0);
    if (format == 0) {
      for (unsigned g = 0; g < numGlyphs; ++g) fdOf_[g] = cff_.u8(at + 1 + g);
    } else if (format == 3) {
      const unsigned ranges = cff_.u16(at + 1);
      unsigned start = cff_.u16(at + 3);
      if (start != 0) bad("the CFF FDSelect leaves glyphs without a font DICT");
      for (unsigned i = 0; i < ranges; ++i) {
        const unsigned fd = cff_.u8(at + 5 + 3 * uint64_t(i));
        const unsigned end = cff_.u16(at + 6 + 3 * uint64_t(i));
        if (end < start) bad("the CFF FDSelect is out of order");
        for (unsigned g = start; g < end && g < numGlyphs; ++g) fdOf_[g] = fd;
        start = end;
      }
      if (start < numGlyphs) bad("the CFF FDSelect leaves glyphs without a font DICT");
    } else {
      bad("the CFF FDSelect has an unknown format");
    }
    for (unsigned fd : fdOf_)
      if (fd >= dicts) bad("the CFF FDSelect names a font DICT that does not exist");
  }

  // A subroutine as stb_truetype's bias finds it; false where it would find none.
  bool subr(const Subrs& s, int n, uint64_t& off, uint64_t& len) const {
    if (!s.present) return false;
    const int count = int(s.index.count);
    const int bias = count >= 33900 ? 32768 : count >= 1240 ? 1131 : 107;
    n += bias;
    if (n < 0 || n >= count) return false;
    return s.index.entry(cff_, unsigned(n), off, len);
  }

  // Runs glyph g's charstring as stb_truetype does, keeping only what decides where it reads:
  // the operand stack, the stem count behind hint masks and the subroutine calls. A charstring
  // stb_truetype would give up on ends the walk; a hint mask running past its charstring (an
  // assertion in stb_truetype) refuses the font.
  void run(unsigned g) {
    struct Pos {
      uint64_t at, end;
    };
    uint64_t off = 0, len = 0;
    if (!charstrings_.entry(cff_, g, off, len)) return;
    Pos b{off, off + len};
    std::vector<Pos> calls;
    float s[48];
    int sp = 0, maskbits = 0;
    bool inHeader = true, haveSubrs = false;
    // stb_truetype's distance field reads the point before each line or curve: a charstring
    // that draws before its first move has none.
    bool moved = false;
    // Each operand makes at most one vertex, and each move one more closing the last contour.
    uint64_t& vertices = vertices_[g];
    const auto draws = [&] {
      if (!moved) bad("a CFF outline draws before it moves to its first point");
      vertices += uint64_t(sp) + 1;
    };
    Subrs local = subrs_;
    const auto byte = [&]() -> unsigned { return b.at < b.end ? cff_.u8(b.at++) : 0; };
    for (int steps = 0; b.at < b.end; ++steps) {
      if (steps > kMaxCharstringSteps) bad("a CFF outline takes too long to draw");
      bool clear = true;
      const unsigned b0 = byte();
      switch (b0) {
        case 0x13:
        case 0x14: {
          if (inHeader) maskbits += sp / 2;
          inHeader = false;
          const uint64_t skip = uint64_t(maskbits + 7) / 8;
          if (skip > b.end - b.at) bad("a CFF hint mask runs past its charstring");
          b.at += skip;
          break;
        }
        case 0x01:
        case 0x03:
        case 0x12:
        case 0x17: maskbits += sp / 2; break;
        case 0x15:
          inHeader = false;
          if (sp < 2) return;
          moved = true;
          vertices += 2;
          break;
        case 0x04:
        case 0x16:
          inHeader = false;
          if (sp < 1) return;
          moved = true;
          vertices += 2;
          break;
        case 0x05:
        case 0x07:
        case 0x06:
        case 0x1F:
        case 0x1E:
        case 0x08:
        case 0x18:
        case 0x19:
        case 0x1A:
        case 0x1B: {
          const int least = b0 == 0x05                 ? 2
                            : b0 == 0x07 || b0 == 0x06 ? 1
                            : b0 == 0x08               ? 6
                            : b0 == 0x18 || b0 == 0x19 ? 8
                                                       : 4;
          if (sp < least) return;
          draws();
          break;
        }
        case 0x0A:
        case 0x1D: {
          if (b0 == 0x0A && !haveSubrs) {
            if (!fdOf_.empty()) local = fdSubrs_[fdOf_[g]];
            haveSubrs = true;
          }
          if (sp < 1) return;
          const int v = int(s[--sp]);
          if (calls.size() >= 10) return;
          calls.push_back(b);
          if (!subr(b0 == 0x0A ? local : Subrs{gsubrs_, true}, v, off, len) || len == 0) return;
          b = Pos{off, off + len};
          clear = false;
          break;
        }
        case 0x0B:
          if (calls.empty()) return;
          b = calls.back();
          calls.pop_back();
          clear = false;
          break;
        case 0x0E: return;
        case 0x0C: {
          const unsigned b1 = byte();
          const int least = b1 == 0x22   ? 7
                            : b1 == 0x23 ? 13
                            : b1 == 0x24 ? 9
                            : b1 == 0x25 ? 11
                                         : -1;
          if (least < 0 || sp < least) return;
          draws();
          break;
        }
        default: {
          if (b0 != 255 && b0 != 28 && b0 < 32) return;
          float f = 0;
          if (b0 == 255) {
            uint32_t v = 0;
            for (int k = 0; k < 4; ++k) v = v << 8 | byte();
            f = float(int32_t(v)) / 0x10000;
          } else if (b0 == 28) {
            const unsigned hi = byte(), lo = byte();
            f = float(int16_t(uint16_t(hi << 8 | lo)));
          } else if (b0 <= 246) {
            f = float(int(b0) - 139);
          } else if (b0 <= 250) {
            f = float(int16_t((int(b0) - 247) * 256 + int(byte()) + 108));
          } else {
            f = float(int16_t(-(int(b0) - 251) * 256 - int(byte()) - 108));
          }
          if (sp >= 48) return;
          s[sp++] = f;
          clear = false;
          break;
        }
      }
      if (clear) sp = 0;
    }
  }

  Span cff_;
  Index gsubrs_, charstrings_;
  Subrs subrs_;
  std::vector<Subrs> fdSubrs_;
  std::vector<unsigned> fdOf_;
  std::vector<uint64_t> vertices_;
};

// ---------- kerning ----------

void checkKern(const Span& kern) {
  if (kern.u16(2) < 1 || kern.u16(8) != 1) return;  // a kind stb_truetype does not read
  kern.need(18, 6 * uint64_t(kern.u16(10)));
}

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
        if (most >= int64_t(sets)) bad("a GPOS pair table covers more glyphs than it has sets");
        for (unsigned s = 0; s < sets; ++s) {
          const Span set = t.from(t.u16(10 + 2 * uint64_t(s)));
          set.need(2, 4 * uint64_t(set.u16(0)));
        }
      } else {
        checkClassDef(t.from(t.u16(8)));
        checkClassDef(t.from(t.u16(10)));
        t.need(16, 2 * uint64_t(t.u16(12)) * t.u16(14));
      }
    }
  }
}

// ---------- the whole font ----------

void check(const unsigned char* data, size_t size) {
  if (size == 0) bad("the file is empty");
  if (size < 12) bad("the file is too short to be a font");
  if (size > kMaxFontBytes) bad("the file is too large for a font");
  Tables t;
  t.file = Span(data, size, "the file");
  const uint32_t version = t.file.u32(0);
  if (version == tag("ttcf")) {
    const uint32_t v = t.file.u32(4);
    if ((v != 0x10000 && v != 0x20000) || int32_t(t.file.u32(8)) < 1)
      bad("the font collection's header is damaged");
    t.start = t.file.u32(12);
  } else if (version != 0x00010000 && version != tag("OTTO") && version != tag("true") &&
             version != tag("typ1") && version != 0x31000000) {
    bad("not a TrueType or OpenType font");
  }
  t.file.need(uint64_t(t.start) + 12, 16 * uint64_t(t.file.u16(uint64_t(t.start) + 4)));

  const Span head = t.require(tag("head")), hhea = t.require(tag("hhea"));
  const Span hmtx = t.require(tag("hmtx")), cmap = t.require(tag("cmap"));
  const Span maxp = t.require(tag("maxp"));
  const unsigned numGlyphs = maxp.u16(4);
  if (numGlyphs == 0) bad("the font has no glyphs");
  const unsigned em = head.u16(18);
  if (em < 16 || em > 16384) bad("the font's units per em are out of range");
  const unsigned locaFormat = head.u16(50);
  hhea.need(4, 6);
  const unsigned longMetrics = hhea.u16(34);
  if (longMetrics == 0) bad("the font has no horizontal metrics");
  hmtx.need(0, longMetrics >= numGlyphs
                   ? 4 * uint64_t(numGlyphs)
                   : 4 * uint64_t(longMetrics) + 2 * uint64_t(numGlyphs - longMetrics));
  checkCmap(cmap, numGlyphs);

  Span glyf;
  const bool trueType = t.find(tag("glyf"), glyf);
  std::vector<uint64_t> cffVertices;
  if (trueType) {
    if (locaFormat > 1) bad("the glyph locations have an unknown format");
    const GlyfCheck outlines(glyf, t.require(tag("loca")), numGlyphs, locaFormat == 1, int(em));
  } else {
    const CffCheck outlines(t.require(tag("CFF ")), numGlyphs);
    for (unsigned g = 0; g < numGlyphs; ++g) cffVertices.push_back(outlines.vertices(g));
  }
  Span kern, gpos;
  if (t.find(tag("kern"), kern)) checkKern(kern);
  if (t.find(tag("GPOS"), gpos)) checkGpos(gpos);

  // The structures are sound: now stb_truetype itself may read the font, and says how large
  // each outline is (for CFF only running the charstring tells).
  stbtt_fontinfo info{};
  if (!stbtt_InitFont(&info, data, int(t.start))) bad("stb_truetype cannot read the font");
  if (!trueType) {
    for (unsigned g = 0; g < numGlyphs; ++g) {
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      if (!stbtt_GetGlyphBox(&info, int(g), &x0, &y0, &x1, &y1)) continue;
      if (int64_t(x1) - x0 > int64_t(kMaxGlyphEm) * em ||
          int64_t(y1) - y0 > int64_t(kMaxGlyphEm) * em)
        bad("glyph " + std::to_string(g) + " is far larger than a character");
      checkRasterWork(g, cffVertices[g], int64_t(x1) - x0, int64_t(y1) - y0, em);
    }
  }
}

}  // namespace

bool checkFont(const unsigned char* data, size_t size, std::string* reason) {
  try {
    check(data, size);
    return true;
  } catch (const Bad& b) {
    if (reason) *reason = b.why;
    return false;
  }
}

}  // namespace tavuli::draw
