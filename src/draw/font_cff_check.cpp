#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "draw/font_parts.h"

namespace tavuli::draw::fontcheck {
namespace {

// Subroutines may call each other many times over, ten deep, so that one short charstring runs
// for hours. Real glyphs run a few hundred operators; this many is refused as damaged.
constexpr int kMaxCharstringSteps = 1 << 16;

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

  // An upper bound on the vertices stb_truetype makes of each glyph.
  const std::vector<uint64_t>& vertices() const { return vertices_; }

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

}  // namespace

std::vector<uint64_t> checkCff(const Span& cff, unsigned numGlyphs) {
  const CffCheck outlines(cff, numGlyphs);
  return outlines.vertices();
}

}  // namespace tavuli::draw::fontcheck
