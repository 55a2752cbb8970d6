// The font check: small fonts kept in the tree pass, and the same fonts cut short or with a
// damaged count or offset are refused with a reason, by the check and by the glyph atlas, which
// stays usable without a font. Every installed font the game may pick passes as well.
#if TAVULI_HAVE_DESKTOP

#include "draw/font_check.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "draw/glyph_atlas.h"

namespace tavuli::draw {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t get32(const Bytes& b, size_t at) {
  return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 |
         b.at(at + 3);
}
unsigned get16(const Bytes& b, size_t at) {
  return unsigned(b.at(at)) << 8 | b.at(at + 1);
}
void put16(Bytes& b, size_t at, unsigned v) {
  b.at(at) = uint8_t(v >> 8);
  b.at(at + 1) = uint8_t(v);
}
void put32(Bytes& b, size_t at, uint32_t v) {
  put16(b, at, v >> 16);
  put16(b, at + 2, v & 0xFFFF);
}

// The directory record of a table (its offset is at +8 and its length at +12).
size_t record(const Bytes& b, const char* tag) {
  const unsigned count = get16(b, 4);
  for (unsigned i = 0; i < count; ++i) {
    const size_t rec = 12 + 16 * size_t(i);
    if (std::string(b.begin() + long(rec), b.begin() + long(rec) + 4) == tag) return rec;
  }
  ADD_FAILURE() << "no table " << tag;
  return 0;
}
size_t table(const Bytes& b, const char* tag) {
  return get32(b, record(b, tag) + 8);
}

// Fonts cut down (fontTools' subsetter) to a few glyphs: Motoya L Maruberi's TrueType outlines
// with a kerning table added, and M+ 1's CFF outlines with their subroutines and pair
// positioning. Beside them in the corpus: DejaVu Sans with a composite glyph, and both in one
// collection.
const char* const kTrueType = "tests/fuzz/corpus/font/kana.ttf";
const char* const kCff = "tests/fuzz/corpus/font/kana_cff.otf";

struct Damage {
  const char* name;
  bool cff;            // which font it damages
  const char* reason;  // a word the reason must hold
  std::function<void(Bytes&)> apply;
};

void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.name;
}

const Damage kDamages[] = {
    {"empty", false, "empty", [](Bytes& b) { b.clear(); }},
    {"only a header", false, "short", [](Bytes& b) { b.resize(11); }},
    {"cut inside the directory", false, "file", [](Bytes& b) { b.resize(40); }},
    {"cut in half", false, "outside", [](Bytes& b) { b.resize(b.size() / 2); }},
    {"cut in half (CFF)", true, "outside", [](Bytes& b) { b.resize(b.size() / 2); }},
    {"a directory longer than the file", false, "file",
     [](Bytes& b) {
       put16(b, 4, 0xFFFF);
       b.resize(4096);
     }},
    {"character map past the end", false, "cmap",
     [](Bytes& b) { put32(b, record(b, "cmap") + 8, uint32_t(b.size()) + 16); }},
    {"character map longer than the file", false, "cmap",
     [](Bytes& b) { put32(b, record(b, "cmap") + 12, 0x7FFFFFF0); }},
    {"no horizontal metrics", false, "metrics",
     [](Bytes& b) { put16(b, table(b, "hhea") + 34, 0); }},
    {"more glyphs than metrics and outlines", false, "past its end",
     [](Bytes& b) { put16(b, table(b, "maxp") + 4, 0xFFFF); }},
    {"more glyphs than outlines (CFF)", true, "past its end",
     [](Bytes& b) { put16(b, table(b, "maxp") + 4, 0xFFFF); }},
    {"no units per em", false, "em", [](Bytes& b) { put16(b, table(b, "head") + 18, 0); }},
    {"a glyph location past its table", false, "glyf",
     [](Bytes& b) {
       const size_t loca = table(b, "loca");
       const bool longForm = get16(b, table(b, "head") + 50) == 1;
       const unsigned glyphs = get16(b, table(b, "maxp") + 4);
       if (longForm)
         put32(b, loca + 4 * size_t(glyphs), 0x7FFFFFF0);
       else
         put16(b, loca + 2 * size_t(glyphs), 0xFFFF);
     }},
    {"a glyph box turned inside out", false, "inside out",
     [](Bytes& b) {
       // The first glyph with an outline: its least x becomes larger than its greatest.
       const size_t loca = table(b, "loca"), glyf = table(b, "glyf");
       const bool longForm = get16(b, table(b, "head") + 50) == 1;
       const auto at = [&](size_t g) {
         return longForm ? size_t(get32(b, loca + 4 * g)) : 2 * size_t(get16(b, loca + 2 * g));
       };
       size_t g = 0;
       while (at(g + 1) == at(g)) ++g;
       put16(b, glyf + at(g) + 2, 0x4000);
     }},
    {"unsupported character map format", false, "format",
     [](Bytes& b) {
       // Every Unicode subtable, so that whichever stb_truetype picks is damaged.
       const size_t cmap = table(b, "cmap");
       for (unsigned i = 0; i < get16(b, cmap + 2); ++i)
         put16(b, cmap + get32(b, cmap + 4 + 8 * size_t(i) + 4), 2);
     }},
    {"outline table cut short (CFF)", true, "CFF",
     [](Bytes& b) { put32(b, record(b, "CFF ") + 12, 64); }},
    {"outlines cut near their end (CFF)", true, "CFF",
     [](Bytes& b) {
       const size_t rec = record(b, "CFF ");
       put32(b, rec + 12, get32(b, rec + 12) - 40);
     }},
};

class FontDamageTest : public ::testing::TestWithParam<Damage> {};

TEST_P(FontDamageTest, IsRefusedWithAReasonAndTheAtlasStaysUsable) {
  const Damage& d = GetParam();
  Bytes bytes = readFile(d.cff ? kCff : kTrueType);
  std::string reason;
  ASSERT_TRUE(checkFont(bytes.data(), bytes.size(), &reason)) << reason;
  d.apply(bytes);
  reason.clear();
  EXPECT_FALSE(checkFont(bytes.data(), bytes.size(), &reason));
  EXPECT_NE(reason.find(d.reason), std::string::npos) << reason;

  GlyphAtlas atlas;
  std::string error;
  EXPECT_FALSE(atlas.loadBytes(bytes, &error));
  EXPECT_EQ(error, reason);
  EXPECT_FALSE(atlas.loaded());
  EXPECT_TRUE(atlas.glyph(U'あ').missing);
}

INSTANTIATE_TEST_SUITE_P(Damages, FontDamageTest, ::testing::ValuesIn(kDamages));

TEST(FontCheck, AcceptsTheTreesFontsAndEveryInstalledOne) {
  std::vector<std::string> fonts = GlyphAtlas::defaultFontPaths();
  for (const char* f : {"kana.ttf", "kana_cff.otf", "latin_composite.ttf", "pair.ttc"})
    fonts.push_back(std::string("tests/fuzz/corpus/font/") + f);
  for (const std::string& p : fonts) {
    const Bytes b = readFile(p);
    if (b.empty()) continue;  // not installed
    std::string reason;
    EXPECT_TRUE(checkFont(b.data(), b.size(), &reason)) << p << ": " << reason;
    GlyphAtlas atlas;
    ASSERT_TRUE(atlas.loadBytes(b, &reason)) << p << ": " << reason;
    EXPECT_TRUE(atlas.glyph(U'A').visible) << p;
  }
}

// Fonts made to hang or crash stb_truetype (most by the fuzzer), refused before it reads them.
TEST(FontCheck, RefusesFontsThatWouldHangOrCrashTheRaster) {
  struct Case {
    const char* file;
    const char* reason;
  };
  const Case cases[] = {
      // subroutines calling each other twenty times, nine deep: hours for one glyph
      {"subroutine_bomb.otf", "too long"},
      // a negative raster size
      {"glyph_box_inside_out.ttc", "inside out"},
      // a line with no point before it
      {"draws_before_moving.otf", "before it moves"},
      // 1,500 points over 6 em: seconds for one character (20,000 over 8 em took 25 s)
      {"too_many_points.ttf", "too many points"},
  };
  for (const Case& c : cases) {
    const Bytes b = readFile(std::string("tests/fuzz/corpus/font/") + c.file);
    ASSERT_FALSE(b.empty()) << c.file;
    std::string reason;
    EXPECT_FALSE(checkFont(b.data(), b.size(), &reason)) << c.file;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.file << ": " << reason;
  }
}

// A character map whose binary search claims 65535 steps: stb_truetype still finds every glyph
// (the steps after the sixteenth change nothing), and the check must not take 65535 steps for
// each of the 65536 code points it tries.
TEST(FontCheck, AcceptsACharacterMapSearchOfEndlessSteps) {
  Bytes b = readFile(kTrueType);
  const size_t cmap = table(b, "cmap");
  for (unsigned i = 0; i < get16(b, cmap + 2); ++i) {
    const size_t sub = cmap + get32(b, cmap + 4 + 8 * size_t(i) + 4);
    if (get16(b, sub) == 4) put16(b, sub + 10, 0xFFFF);
  }
  std::string reason;
  EXPECT_TRUE(checkFont(b.data(), b.size(), &reason)) << reason;
}

// The player's --font: a file that is not there, is empty, is a folder or never ends is refused
// with its name.
TEST(FontCheck, TheAtlasNamesTheFontItCannotUse) {
  const std::string dir = ::testing::TempDir();
  const std::string missing = dir + "tavuli-no-such-font.ttf";
  const std::string empty = dir + "tavuli-empty-font.ttf";
  std::ofstream{empty};
  struct Case {
    std::string path;
    const char* words;
  };
  const Case cases[] = {
      {missing, "cannot open"}, {empty, "empty"}, {dir, "cannot read"}, {"/dev/zero", "large"}};
  for (const Case& c : cases) {
    GlyphAtlas atlas;
    std::string error;
    EXPECT_FALSE(atlas.load(c.path, &error));
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.words), std::string::npos) << error;
    EXPECT_FALSE(atlas.loaded());
  }
  std::remove(empty.c_str());
}

}  // namespace
}  // namespace tavuli::draw

#endif
