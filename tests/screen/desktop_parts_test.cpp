// The presentation path and the desktop back ends, as far as they need no screen: primitive
// meshes, text layout, the stick, the services, and what the gatherer makes of a scene (draw
// lists, interface layout, clicks).
#if TAVULI_HAVE_DESKTOP

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "backends/desktop/desktop_services.h"
#include "backends/desktop/desktop_window.h"
#include "backends/desktop/key_queue.h"
#include "backends/gles/png_file.h"
#include "backends/openal/openal_audio.h"
#include "backends/portable/temp_folder.h"
#include "draw/draw_lists.h"
#include "draw/glyph_atlas.h"
#include "draw/mesh_builder.h"
#include "draw/stick.h"
#include "draw/text_layout.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/ui_model.h"
#include "support/utf8.h"

namespace tavuli::desktop {
namespace {

using namespace draw;

using testing::utf8;

Mesh mesh(Primitive p, glm::vec3 size, float bevel = 0.0f, int segments = 12) {
  Mesh m;
  m.primitive = p;
  m.size = size;
  m.bevel = bevel;
  m.segments = segments;
  return m;
}

// ---------- meshes ----------

struct ShapeCase {
  const char* name;
  Mesh mesh;
  glm::vec3 lo, hi;  // expected bounds of the unit shape
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.name;
}

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, ClosedAroundItsCentreFacingOutAndWhereDocumented) {
  const ShapeCase& c = GetParam();
  MeshData d = buildShape(c.mesh);
  ASSERT_FALSE(d.indices.empty());
  ASSERT_EQ(d.indices.size() % 3, 0u);
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const auto& v : d.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lo[k], c.lo[k], 1e-3f) << c.name << " axis " << k;
    EXPECT_NEAR(hi[k], c.hi[k], 1e-3f) << c.name << " axis " << k;
  }
  // Every primitive is convex: each real triangle faces away from the middle of the shape.
  const glm::vec3 middle = (lo + hi) * 0.5f;
  for (size_t i = 0; i < d.indices.size(); i += 3) {
    glm::vec3 a = d.vertices[d.indices[i]].position, b = d.vertices[d.indices[i + 1]].position,
              e = d.vertices[d.indices[i + 2]].position;
    glm::vec3 n = glm::cross(b - a, e - a);
    if (glm::length(n) < 1e-7f) continue;  // the degenerate pole triangles
    glm::vec3 centroid = (a + b + e) / 3.0f;
    EXPECT_GT(glm::dot(n, centroid - middle), -1e-6f)
        << c.name << " triangle " << i / 3 << " faces in";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, ShapeTest,
    ::testing::Values(
        ShapeCase{"hex",
                  mesh(Primitive::HexPrism, {4, 1, 4}, 0.1f),
                  {-0.5f, -0.25f, -0.5f},
                  {0.5f, 0.0f, 0.5f}},
        ShapeCase{"box", mesh(Primitive::Box, {2, 3, 4}), glm::vec3(-0.5f), glm::vec3(0.5f)},
        ShapeCase{"cylinder", mesh(Primitive::Cylinder, {1, 2, 1}), glm::vec3(-0.5f),
                  glm::vec3(0.5f)},
        ShapeCase{"cone", mesh(Primitive::Cone, {1, 1, 1}), glm::vec3(-0.5f), glm::vec3(0.5f)},
        ShapeCase{"sphere", mesh(Primitive::Sphere, {1, 1, 1}), glm::vec3(-0.5f), glm::vec3(0.5f)},
        ShapeCase{"capsule",
                  mesh(Primitive::Capsule, {0.5f, 2, 0.5f}),
                  {-0.5f, -2.0f, -0.5f},
                  {0.5f, 2.0f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Shapes, SizesShareGeometryButProportionsDoNot) {
  EXPECT_EQ(shapeKey(mesh(Primitive::Sphere, {1, 1, 1})),
            shapeKey(mesh(Primitive::Sphere, {0.2f, 3, 1})));
  EXPECT_NE(shapeKey(mesh(Primitive::Sphere, {1, 1, 1}, 0, 12)),
            shapeKey(mesh(Primitive::Sphere, {1, 1, 1}, 0, 20)));
  EXPECT_NE(shapeKey(mesh(Primitive::HexPrism, {4, 1, 4}, 0.1f)),
            shapeKey(mesh(Primitive::HexPrism, {4, 1, 4}, 0.3f)));
  EXPECT_NE(shapeKey(mesh(Primitive::Capsule, {1, 2, 1})),
            shapeKey(mesh(Primitive::Capsule, {1, 3, 1})));
  // the unit shape times its scale is the declared size
  Mesh hex = mesh(Primitive::HexPrism, {3.92f, 1.2f, 3.92f}, 0.12f);
  glm::vec3 s = shapeScale(hex);
  EXPECT_FLOAT_EQ(s.x, 3.92f);
  MeshData d = buildShape(hex);
  float bottom = 0;
  for (auto& v : d.vertices) bottom = std::min(bottom, v.position.y * s.y);
  EXPECT_NEAR(bottom, -1.2f, 1e-4f);
}

// ---------- text ----------

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string font = GlyphAtlas::findDefaultFont();
    if (font.empty()) GTEST_SKIP() << "no Japanese font installed";
    std::string error;
    ASSERT_TRUE(atlas_.load(font, &error)) << error;
  }
  // The plain characters of each laid-out line, by the glyphs' baselines.
  GlyphAtlas atlas_;
};

TEST_F(TextTest, JapaneseWrapsWithoutPunctuationStartingALine) {
  TextLayouter layouter(atlas_);
  TextBlock block;
  // Width chosen so a naive break would put "。" or "、" first on a line at several widths.
  const std::string text = "種を持って荒れ地を歩こう。草原を３つ広げよう、そして森へ。";
  std::vector<uint32_t> cps;
  for (size_t i = 0; i < text.size();) cps.push_back(nextCodepoint(text, i));
  for (float width = 60; width <= 300; width += 10) {
    layouter.layout(text, Color{}, 20, width, TextAlign::Left, true, block);
    ASSERT_EQ(block.glyphs.size(), cps.size()) << "width " << width;
    EXPECT_GT(block.lines, 1) << "width " << width;
    // glyphs are in text order; a new line starts where the pen goes back to the left
    for (size_t k = 1; k < block.glyphs.size(); ++k)
      if (block.glyphs[k].p0.x < block.glyphs[k - 1].p0.x) {
        EXPECT_FALSE(noLineStart(cps[k]))
            << "width " << width << " line starts with a closing mark";
        EXPECT_FALSE(noLineEnd(cps[k - 1])) << "width " << width;
      }
    // and every line fits, give or take the one carried-down mark
    for (const auto& g : block.glyphs) EXPECT_LE(g.p1.x, width + 25.0f);
  }
}

TEST_F(TextTest, BreaksColoursAndAlignment) {
  TextLayouter layouter(atlas_);
  TextBlock block;
  const Color base{0, 0, 0, 1};
  layouter.layout("あ<color=#FF0000>い</color>\nう", base, 30, 200, TextAlign::Center, false,
                  block);
  ASSERT_EQ(block.glyphs.size(), 3u);
  EXPECT_EQ(block.lines, 2);
  EXPECT_EQ(block.glyphs[0].color, base);
  EXPECT_FLOAT_EQ(block.glyphs[1].color.r, 1.0f);
  EXPECT_GT(block.glyphs[2].p0.y, block.glyphs[0].p1.y - 5);  // on the second line
  // centred: the lone "う" sits in the middle of the 200-wide box
  float mid = (block.glyphs[2].p0.x + block.glyphs[2].p1.x) * 0.5f;
  EXPECT_NEAR(mid, 100.0f, 6.0f);
  // no wrapping asked: one long line stays one line
  layouter.layout(std::string(40, 'a'), base, 30, 50, TextAlign::Left, false, block);
  EXPECT_EQ(block.lines, 1);
  // Latin words wrap at spaces, whole
  layouter.layout("alpha beta gamma delta", base, 20, 80, TextAlign::Left, true, block);
  EXPECT_GE(block.lines, 2);
  EXPECT_EQ(block.glyphs.size(), 19u);  // spaces are not drawn
}

// Where lines break, in a font whose Japanese characters are each one em wide: the text, the
// box's width in ems, and the lines expected, "|" between them.
struct BreakCase {
  const char* text;
  float ems;
  const char* lines;
  bool runsOver = false;
};

void PrintTo(const BreakCase& c, std::ostream* os) {
  *os << c.text << " in " << c.ems << " em";
}

const BreakCase kBreakCases[] = {
    // a bracketed name stays whole: the break goes before its bracket
    {"人類（極寒耐性）", 6, "人類|（極寒耐性）"},
    {"天候変化（海原）", 6, "天候変化|（海原）"},
    {"切り替え\n人類（極寒耐性）", 6, "切り替え|人類|（極寒耐性）"},
    {"右下の「切り替え」ボタンでも移れます。", 8, "右下の|「切り替え」|ボタンでも|移れます。"},
    // after 、 rather than between a number and its counter
    {"草原に雨を降らせ、木立を３つ。", 13, "草原に雨を降らせ、|木立を３つ。"},
    // where the script changes: never inside the katakana word, nor before okurigana
    {"操作ユニット切り替え", 8, "操作ユニット|切り替え"},
    {"操作ユニット切り替え", 4, "操作|ユニット|切り替え"},
    {"あともう一つ", 5, "あともう|一つ"},
    // no last line of a character and its full stop
    {"麦畑で摘んだ実り。", 8, "麦畑で摘んだ|実り。"},
    // closing marks, small kana and ー never start a line, opening brackets never end one
    {"「はい」と言った", 4, "「はい」|と言った"},
    {"あいう（えお）", 4, "あいう|（えお）"},
    {"あいうえーお", 4, "あいう|えーお"},
    {"はっきり", 2, "はっ|きり"},
    // a line that could end only before a small kana runs over to the next break
    {"あっちょっと", 2, "あっ|ちょっ|と", true},
    // a wide space is a break, left out at the line's end
    {"「岬の灯火」　達成！", 7, "「岬の灯火」|達成！"},
    // a word longer than the line breaks where it must
    {"マンモスマンモス", 3, "マンモ|スマン|モス"},
};

class LineBreakTest : public TextTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(LineBreakTest, BreaksWhereJapaneseReadsBest) {
  const BreakCase& c = GetParam();
  TextLayouter layouter(atlas_);
  TextBlock block;
  constexpr float kEm = 20.0f;
  layouter.layout(c.text, Color{}, kEm, (c.ems + 0.5f) * kEm, TextAlign::Left, true, block);
  std::u32string lines;
  for (size_t k = 0; k < layouter.lineCount(); ++k) {
    if (k > 0) lines += U'|';
    lines += layouter.lineText(k);
  }
  std::u32string expected;
  for (size_t i = 0; c.lines[i];) expected += char32_t(nextCodepoint(c.lines, i));
  EXPECT_TRUE(lines == expected) << "got " << utf8(lines);
  if (!c.runsOver) {
    EXPECT_LE(block.extent.x, (c.ems + 0.5f) * kEm);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineBreakTest, ::testing::ValuesIn(kBreakCases));

// Colour tags are read before lines break: a coloured name breaks as a plain one does and every
// glyph keeps its colour, wherever its line ends.
TEST_F(TextTest, ColouredTextBreaksAsPlainText) {
  TextLayouter layouter(atlas_);
  TextBlock block;
  const Color base{0, 0, 0, 1};
  layouter.layout("切り替え\n<color=#6F514C>人類（極寒<color=#FF0000>耐性</color>）</color>", base,
                  20, 6.5f * 20, TextAlign::Left, true, block);
  ASSERT_EQ(layouter.lineCount(), 3u);
  EXPECT_TRUE(layouter.lineText(1) == U"人類");
  EXPECT_TRUE(layouter.lineText(2) == U"（極寒耐性）");
  ASSERT_EQ(block.glyphs.size(), 12u);
  const Color brown = Color::fromHex("6F514C"), red{1, 0, 0, 1};
  for (size_t k = 0; k < block.glyphs.size(); ++k)
    EXPECT_EQ(block.glyphs[k].color, k < 4 ? base : (k == 9 || k == 10) ? red : brown) << k;
}

// A button's label first shrinks, down to the readable least, to keep each of its lines whole;
// only when that does not fit does it break, before its bracket. Other texts keep their size.
TEST_F(TextTest, AButtonLabelShrinksBeforeItBreaks) {
  TextLayouter layouter(atlas_);
  TextBlock trial;
  UiText t;
  t.text = "人類（極寒耐性）";  // 8 em
  t.fontSize = 20;
  t.wrap = true;
  // 7.5 em of 20: whole at 18
  TextFit f = fitText(layouter, t, {150, 90}, true, trial);
  EXPECT_EQ(f.size, 18.0f);
  layouter.layout(t.text, t.color, f.size, 150, t.align, true, trial);
  EXPECT_EQ(trial.wrappedLines, 0);
  // not a label, and no least of its own: its size, broken before the bracket
  f = fitText(layouter, t, {150, 90}, false, trial);
  EXPECT_EQ(f.size, 20.0f);
  layouter.layout(t.text, t.color, f.size, 150, t.align, true, trial);
  EXPECT_TRUE(layouter.lineText(0) == U"人類");
  // too narrow even at 18: the largest size whose lines fit the height, broken at the bracket
  f = fitText(layouter, t, {130, 90}, true, trial);
  EXPECT_EQ(f.size, 20.0f);
  layouter.layout(t.text, t.color, f.size, 130, t.align, true, trial);
  EXPECT_TRUE(layouter.lineText(1) == U"（極寒耐性）");
  // a label that may not wrap takes its least size when it is too wide even then
  t.wrap = false;
  t.text = "ダッシュの動画を見る";
  f = fitText(layouter, t, {100, 60}, true, trial);
  EXPECT_EQ(f.size, kSmallestFontSize);
  f = fitText(layouter, t, {500, 60}, true, trial);
  EXPECT_EQ(f.size, 20.0f);
}

// A tile's name "4,14": the comma between digits sits close to the digit after it, as close as
// two digits sit to each other, so it never reads as "4. 14"; elsewhere a comma keeps its room.
TEST_F(TextTest, ACommaBetweenDigitsLeavesNoSpaceAfterIt) {
  TextLayouter layouter(atlas_);
  TextBlock block;
  // The empty room between two glyphs' inks, in em, of a text laid out at size 100.
  const auto gapAfter = [&](const std::string& text, size_t k) {
    layouter.layout(text, Color{}, 100, 0, TextAlign::Left, false, block);
    EXPECT_GT(block.glyphs.size(), k + 1) << text;
    if (block.glyphs.size() <= k + 1) return 0.0f;
    const float pad = 100.0f * float(GlyphAtlas::kPadding) / GlyphAtlas::kRasterEm;
    return ((block.glyphs[k + 1].p0.x + pad) - (block.glyphs[k].p1.x - pad)) / 100.0f;
  };
  const float digits = gapAfter("4414", 1);
  for (const char* text : {"4,14", "4.14"}) {
    EXPECT_LT(gapAfter(text, 1), digits + 0.1f) << text;
    EXPECT_GT(gapAfter(text, 1), 0.02f) << text << ": the comma touches the digit";
  }
  EXPECT_GT(gapAfter("a,b", 1), gapAfter("4,14", 1) + 0.1f);  // not between digits: as set
}

// At a far tile's small size a comma's tail is a pixel and "4,14" reads "4.14": between digits the
// comma is drawn larger than elsewhere, its tail well below the digits' foot.
TEST_F(TextTest, ACommaBetweenDigitsIsDrawnLargeEnoughToShowItsTail) {
  TextLayouter layouter(atlas_);
  TextBlock block;
  const auto glyph = [&](const std::string& text, size_t k) {
    layouter.layout(text, Color{}, 100, 0, TextAlign::Left, false, block);
    EXPECT_GT(block.glyphs.size(), k) << text;
    return block.glyphs.size() > k ? block.glyphs[k] : LaidGlyph{};
  };
  const LaidGlyph between = glyph("4,14", 1), elsewhere = glyph("a,b", 1), digit = glyph("4,14", 0);
  const float grown = (between.p1.y - between.p0.y) / (elsewhere.p1.y - elsewhere.p0.y);
  EXPECT_GT(grown, 1.4f);
  EXPECT_GT(between.p1.x - between.p0.x, (elsewhere.p1.x - elsewhere.p0.x) * 1.4f);
  EXPECT_GT(between.p1.y, digit.p1.y + 10.0f) << "the tail ends at the digits' foot";
  // and it stays clear of the digits either side
  const LaidGlyph after = glyph("4,14", 2);
  const float pad = 100.0f * float(GlyphAtlas::kPadding) / GlyphAtlas::kRasterEm;
  EXPECT_GT(between.p0.x + pad, digit.p1.x - pad);
  EXPECT_GT(after.p0.x + pad, between.p1.x - pad * grown);
}

// New glyphs over several shelves: every texel they wrote, and the empty row around each one
// that linear filtering reads, lies in the rows marked for upload, and nothing more does.
TEST_F(TextTest, AtlasMarksOnlyTheRowsNewGlyphsWrote) {
  const auto texel = [](float uv) { return int(std::lround(uv * GlyphAtlas::kSize)); };
  const std::string firstShelf = "草原を広げよう";
  for (size_t i = 0; i < firstShelf.size();) atlas_.glyph(nextCodepoint(firstShelf, i));
  atlas_.clearDirty();
  EXPECT_FALSE(atlas_.dirty());

  const std::vector<uint8_t> before = atlas_.pixels();
  const std::string text =
      "始まりの木で種を拾おう荒れ地を歩こう森の恵みマンモスの家寒波と雨"
      "永久凍土さいはての岬神聖な力槍斧こん棒焚き火オアシス乾燥耐性";
  int lowest = GlyphAtlas::kSize, highest = -1;
  for (size_t i = 0; i < text.size();) {
    const Glyph& g = atlas_.glyph(nextCodepoint(text, i));
    if (!g.visible) continue;
    lowest = std::min(lowest, texel(g.uv0.y) - 1);
    highest = std::max(highest, texel(g.uv1.y));
  }
  ASSERT_GT(highest, 2 * int(GlyphAtlas::kRasterEm)) << "the text should fill several shelves";
  for (int y = 0; y < GlyphAtlas::kSize; ++y)
    for (int x = 0; x < GlyphAtlas::kSize; ++x) {
      const size_t at = size_t(y) * GlyphAtlas::kSize + size_t(x);
      if (atlas_.pixels()[at] != before[at]) {
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
      }
    }
  const GlyphAtlas::Rows rows = atlas_.dirtyRows();
  EXPECT_EQ(rows.first, lowest);
  EXPECT_EQ(rows.first + rows.count, highest + 1);
  EXPECT_LT(rows.count, GlyphAtlas::kSize / 8) << "a few shelves, not the atlas";

  // A glyph already made marks nothing; a lost texture asks for every row in use.
  atlas_.clearDirty();
  atlas_.glyph(U'草');
  EXPECT_FALSE(atlas_.dirty());
  atlas_.markDirty();
  EXPECT_EQ(atlas_.dirtyRows().first, 0);
  EXPECT_EQ(atlas_.dirtyRows().count, highest + 1);
}

// Glyphs made ahead are the glyphs a text would have made, each made once, in the order queued.
TEST_F(TextTest, GlyphsAheadAreMadeOnceInOrder) {
  GlyphAtlas onDemand;
  ASSERT_TRUE(onDemand.load(GlyphAtlas::findDefaultFont(), nullptr));
  atlas_.glyph(U'雨');
  atlas_.expect("寒波と雨\n寒い");  // 雨 is made already, 寒 queued once, the line break never
  EXPECT_EQ(atlas_.expectedLeft(), 4u);
  EXPECT_EQ(atlas_.rasteriseAhead(2), 2u);
  EXPECT_EQ(atlas_.glyphCount(), 3u);
  atlas_.glyph(U'い');  // asked for by a text before its turn came
  EXPECT_EQ(atlas_.rasteriseAhead(5), 0u);
  EXPECT_EQ(atlas_.glyphCount(), 5u);
  atlas_.clearDirty();
  for (char32_t cp : std::u32string_view(U"寒波とい")) {
    const Glyph& ahead = atlas_.glyph(cp);
    const Glyph& made = onDemand.glyph(cp);
    EXPECT_TRUE(ahead.visible);
    EXPECT_EQ(ahead.advance, made.advance);
    EXPECT_EQ(ahead.offset0, made.offset0);
    EXPECT_EQ(ahead.offset1, made.offset1);
    EXPECT_EQ(ahead.uv1 - ahead.uv0, made.uv1 - made.uv0);
  }
  EXPECT_FALSE(atlas_.dirty()) << "a glyph made ahead was made again";
}

TEST(Utf8, DecodesAndReplacesDamage) {
  std::string s =
      "a草\xff"
      "b";
  size_t i = 0;
  EXPECT_EQ(nextCodepoint(s, i), uint32_t('a'));
  EXPECT_EQ(nextCodepoint(s, i), 0x8349u);
  EXPECT_EQ(nextCodepoint(s, i), 0xFFFDu);
  EXPECT_EQ(nextCodepoint(s, i), uint32_t('b'));
  std::string cut = "\xe8\x8d";  // a three-byte character cut short
  i = 0;
  EXPECT_EQ(nextCodepoint(cut, i), 0xFFFDu);
  EXPECT_LE(i, cut.size());
}

// ---------- input ----------

TEST(Stick, PressDragClampAndRecentre) {
  VirtualStick s;
  s.place({100, 100}, 50);
  EXPECT_FALSE(s.press({300, 300}));  // far from the ring: not the stick
  EXPECT_FALSE(s.held());
  ASSERT_TRUE(s.press({125, 100}));
  EXPECT_NEAR(s.axes().x, 0.5f, 1e-6f);
  s.drag({100, 400});  // beyond the ring: the thumb stops at its edge
  EXPECT_NEAR(s.axes().y, 1.0f, 1e-6f);
  EXPECT_NEAR(glm::length(s.axes()), 1.0f, 1e-6f);
  s.release();
  EXPECT_FALSE(s.held());
  EXPECT_EQ(s.thumb(), s.centre());
  EXPECT_EQ(s.axes(), glm::vec2(0.0f));
}

TEST(Stick, KeysGamepadAndWhoWins) {
  KeyState k;
  EXPECT_EQ(keyAxes(k), glm::vec2(0.0f));
  k.up = k.right = true;
  EXPECT_NEAR(glm::length(keyAxes(k)), 1.0f, 1e-6f);  // diagonals are no faster
  k.walk = true;
  EXPECT_NEAR(glm::length(keyAxes(k)), kWalkDeflection, 1e-6f);
  EXPECT_EQ(gamepadAxes(0.1f, 0.1f), glm::vec2(0.0f));  // resting drift
  EXPECT_GT(gamepadAxes(0.0f, -1.0f).y, 0.99f);         // pushed up reads as forward
  EXPECT_EQ(gamepadAxes(NAN, 0.0f), glm::vec2(0.0f));
  VirtualStick s;
  s.place({100, 100}, 50);
  Joystick j = combine(s, {1, 0}, {0, 1});
  EXPECT_EQ(j.Horizontal, 1.0f);  // keys before the pad
  j = combine(s, {0, 0}, {0, 1});
  EXPECT_EQ(j.Vertical, 1.0f);
  s.press({100, 75});
  j = combine(s, {1, 0}, {0, 1});
  EXPECT_NEAR(j.Vertical, -0.5f, 1e-6f);  // the held stick before both
}

// Key events between two frames, as the window's key callback hands them over, and what the
// frame after them reads.
TEST(Keys, ATapShorterThanAFrameCountsInTheNextFrame) {
  constexpr int kW = 87, kEsc = 256;  // GLFW_KEY_W, GLFW_KEY_ESCAPE
  struct Case {
    const char* what;
    std::vector<std::pair<int, bool>> events;  // key, pressed (else released), before the frame
    bool held;                                 // W reads as held in this frame
    int escPresses;
  } cases[] = {
      {"nothing", {}, false, 0},
      {"W tapped between two frames", {{kW, true}, {kW, false}}, true, 0},
      {"W held down", {{kW, true}}, true, 0},
      {"Esc tapped", {{kEsc, true}, {kEsc, false}}, false, 1},
      {"Esc tapped twice", {{kEsc, true}, {kEsc, false}, {kEsc, true}, {kEsc, false}}, false, 2},
      {"a key the window system cannot name", {{-1, true}, {4096, true}}, false, 0},
  };
  for (const Case& c : cases) {
    KeyQueue keys;
    for (const auto& [key, pressed] : c.events) pressed ? keys.press(key) : keys.release(key);
    EXPECT_EQ(keys.held(kW), c.held) << c.what;
    EXPECT_EQ(keys.presses(kEsc), c.escPresses) << c.what;
    keys.endFrame();
    // The next frame sees only what is still down.
    const bool stillDown =
        !c.events.empty() && c.events.back().second && c.events.back().first == kW;
    EXPECT_EQ(keys.held(kW), stillDown) << c.what << ", a frame later";
    EXPECT_EQ(keys.presses(kEsc), 0) << c.what << ", a frame later";
  }
}

TEST(WindowSize, TheSmallestWindowsAreTheLayoutTestsSmallestShapes) {
  struct Case {
    int w, h;
    bool allowed;
  } cases[] = {{640, 360, true},  {390, 844, true},  {1280, 720, true}, {720, 1280, true},
               {639, 360, false}, {640, 359, false}, {389, 844, false}, {390, 843, false},
               {360, 640, false}, {320, 240, false}, {480, 320, false}, {150, 100, false}};
  for (const Case& c : cases)
    EXPECT_EQ(windowSizeAllowed(c.w, c.h), c.allowed) << c.w << "x" << c.h;
}

TEST(WindowSize, TooSmallAWindowIsRefusedWithTheSmallestThatWorks) {
  const std::string out = ::testing::TempDir() + "tavuli-small-window.txt";
  const std::string cmd = std::string("'") + TAVULI_DESKTOP_EXE +
                          "' --width 400 --height 300 --frames 1 > '" + out + "' 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << text.str();
  EXPECT_NE(text.str().find("400x300 is too small"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("at least 640x360, upright at least 390x844"), std::string::npos)
      << text.str();
}

// ---------- services ----------

TEST(Services, OnlyPlainHttpsLinksReachTheOpenerWithoutAShell) {
  Log log;
  DesktopServices s("/tmp/tavuli-data", log);
  std::vector<std::vector<std::string>> launched;
  s.launch = [&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  };
  struct Case {
    const char* url;
    bool opens;
  } cases[] = {{"https://example.com/app?id=1", true},
               {"http://example.com", false},
               {"javascript:alert(1)", false},
               {"https://", false},
               {"https://a.b/x y", false},
               {"https://a.b/\n--flag", false},
               {"file:///etc/passwd", false},
               {"HTTPS://EXAMPLE.COM", false}};
  for (const auto& c : cases) EXPECT_EQ(s.openURL(c.url), c.opens) << c.url;
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.com/app?id=1"}));
  EXPECT_GE(log.warnings(), 7u);
}

// A missing opener is a failure the player is told about, not a start that went quietly wrong.
TEST(Services, AProgramThatCannotBeRunIsReportedAsNotStarted) {
  EXPECT_TRUE(DesktopServices::spawnDetached({"true"}));
  EXPECT_FALSE(DesktopServices::spawnDetached({"tavuli-no-such-opener-anywhere"}));
  EXPECT_FALSE(DesktopServices::spawnDetached({"/dev/null"}));  // not executable
  EXPECT_FALSE(DesktopServices::spawnDetached({}));
}

TEST(Services, ScreenshotsLandInTheDataFolderAndShareFillsTheClipboard) {
  Log log;
  DesktopServices s("/tmp/tavuli-data", log);
  EXPECT_FALSE(s.takeScreenshotRequest());
  s.captureScreenshot("image.png");
  auto shot = s.takeScreenshotRequest();
  ASSERT_TRUE(shot);
  EXPECT_EQ(*shot, "/tmp/tavuli-data/image.png");
  EXPECT_FALSE(s.takeScreenshotRequest());  // taken once
  std::string clipboard;
  s.setClipboard = [&](const std::string& t) { clipboard = t; };
  s.setNoticeClock(10.0);
  s.share("草原が広がった", "https://example.com", "image.png");
  EXPECT_EQ(clipboard, "草原が広がった\nhttps://example.com");
  EXPECT_FALSE(s.notice().empty());
  EXPECT_GT(s.noticeUntil(), 10.0);
}

// The picture goes through a temporary file of its own: a link planted at that name (or a stale
// file left there) never has the picture written through it.
TEST(Services, AScreenshotNeverWritesThroughALinkAtItsTemporaryName) {
  TempFolder dir;
  std::string error;
  ASSERT_TRUE(dir.create("tavuli-shot", error)) << error;
  const std::filesystem::path folder(dir.path());
  const std::filesystem::path victim = folder / "victim.txt", png = folder / "shot.png";
  std::ofstream(victim) << "not yours";
  std::filesystem::create_symlink(victim, png.string() + ".tmp");
  const std::vector<uint8_t> rgba(4 * 4 * 4, 200);
  ASSERT_TRUE(writePng(png.string(), 4, 4, rgba, &error)) << error;
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not yours");
  std::ifstream shot(png, std::ios::binary);
  char magic[4] = {};
  shot.read(magic, 4);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_FALSE(std::filesystem::exists(png.string() + ".tmp"));
}

// ---------- sound ----------

TEST(OpenAL, OneShotsOverlapAndLoopsFollowTheirFlag) {
  // OpenAL Soft's null output: a real device that plays into nothing, so this runs anywhere.
  setenv("ALSOFT_DRIVERS", "null", 0);
  OpenALAudio audio;
  if (!audio.hasDevice()) GTEST_SKIP() << "OpenAL has no output here";
  auto clip = std::make_shared<AudioClip>();
  clip->name = "打撃";
  std::vector<float> second(22050, 0.25f);
  second[10] = NAN;  // damaged recipes must not reach the device as NaN
  clip->setSamples(std::move(second));
  audio.playOnce(clip, 0.8f);
  audio.playOnce(clip, 1.5f);
  EXPECT_EQ(audio.voicesPlaying(), 2);
  audio.playOnce(std::make_shared<AudioClip>(), 1.0f);  // an empty clip plays nothing
  audio.playOnce(nullptr, 1.0f);
  EXPECT_EQ(audio.voicesPlaying(), 2);
  auto rain = std::make_shared<AudioClip>(*clip);
  rain->loop = true;
  audio.setLoop(7, rain, 0.5f, true);
  EXPECT_EQ(audio.voicesPlaying(), 3);
  audio.setLoop(7, rain, 0.5f, true);  // called every frame: still one voice
  EXPECT_EQ(audio.voicesPlaying(), 3);
  audio.setLoop(7, rain, 0.5f, false);
  EXPECT_EQ(audio.voicesPlaying(), 2);
  audio.setLoop(8, rain, 0.5f, false);  // a loop that never sounded costs nothing
  EXPECT_EQ(audio.voicesPlaying(), 2);
}

// ---------- gathering ----------

class GatherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string font = GlyphAtlas::findDefaultFont();
    if (!font.empty()) atlas_.load(font, nullptr);
  }
  ObjectRef uiObject(const std::string& name, ObjectRef parent, glm::vec2 anchor, glm::vec2 pivot,
                     glm::vec2 pos, glm::vec2 size) {
    ObjectRef o = engine_.scene.create(name, parent);
    auto& rt = o->add<RectTransform>();
    rt.anchor = anchor;
    rt.pivot = pivot;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return o;
  }
  Engine engine_;
  GlyphAtlas atlas_;
  DrawLists lists_;
};

TEST_F(GatherTest, InterfaceLayoutClicksAndTopmostWins) {
  ObjectRef canvas = engine_.scene.create("Canvas");
  canvas->add<Canvas>().referenceSize = {1280, 720};
  // the menu button of the scene: top right, 24 in from the corner
  ObjectRef menu = uiObject("Btmメニュー", canvas, {1, 1}, {1, 1}, {-24, -24}, {150, 60});
  menu->add<UiImage>().color = Color{1, 1, 1, 1};
  menu->add<UiButton>();
  // a panel over the lower left, and a button on it
  ObjectRef panel = uiObject("Panel", canvas, {0, 0}, {0, 0}, {0, 0}, {400, 300});
  panel->add<UiImage>().color = Color{1, 1, 1, 0.9f};
  ObjectRef ok = uiObject("BtmOK", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
  ok->add<UiButton>();
  ObjectRef hidden = uiObject("BtmHidden", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  hidden->add<UiButton>();
  hidden->SetActive(false);

  SceneGatherer g(atlas_);
  g.gather(engine_, {1280, 720}, 0, 0, Overlay{}, lists_);
  bool onUi = false;
  // window pixels, origin bottom-left: the menu spans x 1106..1256, y 636..696
  EXPECT_EQ(SceneGatherer::hitTest(lists_, {1180, 666}, &onUi), menu);
  EXPECT_TRUE(onUi);
  EXPECT_FALSE(SceneGatherer::hitTest(lists_, {1100, 666}, &onUi));
  EXPECT_FALSE(onUi);
  EXPECT_EQ(SceneGatherer::hitTest(lists_, {200, 150}, &onUi), ok);  // on top of its panel
  EXPECT_FALSE(SceneGatherer::hitTest(lists_, {30, 30}, &onUi));     // the panel blocks...
  EXPECT_TRUE(onUi);                                                 // ...but is no button
  EXPECT_FALSE(SceneGatherer::hitTest(lists_, {640, 360}, &onUi));   // inactive: not there
  EXPECT_FALSE(onUi);
  // twice the window: the same place on the layout, twice the pixels
  g.gather(engine_, {2560, 1440}, 0, 0, Overlay{}, lists_);
  EXPECT_EQ(SceneGatherer::hitTest(lists_, {2360, 1332}, &onUi), menu);
}

TEST_F(GatherTest, MeshesBySharedShapeShadowsCameraAndCulling) {
  auto sphere = std::make_shared<Mesh>(mesh(Primitive::Sphere, {1, 1, 1}));
  auto ball = std::make_shared<Mesh>(mesh(Primitive::Sphere, {2, 1, 2}));
  auto solid = std::make_shared<Material>();
  auto glass = std::make_shared<Material>();
  glass->color.a = 0.5f;
  for (int i = 0; i < 5; ++i) {
    ObjectRef o = engine_.scene.create("Ball");
    auto& r = o->add<MeshRenderer>();
    r.mesh = i % 2 ? sphere : ball;
    r.material = i == 4 ? glass : solid;
  }
  ObjectRef off = engine_.scene.create("Off");
  auto& r = off->add<MeshRenderer>();
  r.mesh = sphere;
  r.material = solid;
  r.enabled = false;
  ObjectRef unit = engine_.scene.create("Unit");
  unit->add<Rigidbody>();
  ObjectRef behind = engine_.scene.create("Behind");  // out of sight: not drawn at all
  auto& hidden = behind->add<MeshRenderer>();
  hidden.mesh = sphere;
  hidden.material = solid;
  behind->node().localPosition = {0, 0, -30};
  ObjectRef cam = engine_.scene.create("Camera");
  cam->add<Camera>();
  cam->node().localPosition = {0, 0, -10};  // looking along +z at the balls

  SceneGatherer g(atlas_);
  g.gather(engine_, {1280, 720}, 0, 0, Overlay{}, lists_);
  ASSERT_TRUE(lists_.camera.found);
  EXPECT_EQ(lists_.camera.position, glm::vec3(0, 0, -10));
  size_t opaque = 0, seeThrough = 0, kinds = 0;
  for (auto& v : lists_.opaque) {
    opaque += v.size();
    kinds += !v.empty();
  }
  for (auto& v : lists_.transparent) seeThrough += v.size();
  EXPECT_EQ(opaque, 4u);
  EXPECT_EQ(seeThrough, 1u);
  EXPECT_EQ(kinds, 1u);  // both sphere sizes share one shape, so one draw call
  EXPECT_EQ(lists_.shadows.size(), 1u);
}

// A new game brings a new engine whose meshes and objects may take the old world's addresses
// and ids: nothing the gatherer kept of the old world may draw in the new one.
TEST_F(GatherTest, ANewEngineForgetsTheOldWorldsMeshesAndMotions) {
  auto shared = std::make_shared<Mesh>(mesh(Primitive::Sphere, {1, 1, 1}));
  auto solid = std::make_shared<Material>();
  const auto body = [&](Engine& engine, glm::vec3 at) {
    ObjectRef o = engine.scene.create("Body");
    auto& r = o->add<MeshRenderer>();
    r.mesh = shared;
    r.material = solid;
    o->add<Rigidbody>();
    o->node().localPosition = at;
    return o;
  };
  // What one gather drew: the shape of its one mesh and where its shadow lies.
  const auto drawn = [&](const SceneGatherer& g) {
    std::string key;
    for (size_t i = 0; i < lists_.opaque.size(); ++i)
      if (!lists_.opaque[i].empty()) key = g.shapes()[i].key;
    EXPECT_EQ(lists_.shadows.size(), 1u);
    return std::make_pair(key, lists_.shadows.empty() ? -1.0f : lists_.shadows[0].model[3].x);
  };

  SceneGatherer g(atlas_);
  const ObjectId old = body(engine_, {0, 0, 0}).id();
  engine_.frame(0.05);  // two physics steps: the body has a motion to draw between
  g.gather(engine_, {1280, 720}, 0.5f, 0, Overlay{}, lists_);
  EXPECT_EQ(drawn(g), std::make_pair(std::string("sphere:12"), 0.0f));

  Engine next;
  *shared = mesh(Primitive::Box, {1, 1, 1});  // the new world's mesh where the old one was
  const ObjectId fresh = body(next, {2, 0, 0}).id();
  ASSERT_EQ(fresh.index, old.index);
  ASSERT_EQ(fresh.generation, old.generation);
  g.gather(next, {1280, 720}, 0.5f, 0, Overlay{}, lists_);
  // The box, standing where it is, not half way from where the old body stood.
  EXPECT_EQ(drawn(g), std::make_pair(std::string("box"), 2.0f));
}

TEST_F(GatherTest, LooksTableMovesEffectChildrenShadowsAndPoses) {
  auto sphere = std::make_shared<Mesh>(mesh(Primitive::Sphere, {1, 1, 1}));
  auto solid = std::make_shared<Material>();
  const auto withMesh = [&](const std::string& name, ObjectRef parent) {
    ObjectRef o = engine_.scene.create(name, parent);
    auto& r = o->add<MeshRenderer>();
    r.mesh = sphere;
    r.material = solid;
    return o;
  };
  Looks& looks = engine_.assets.looks;
  looks.drifts.push_back({"Rain", "Drop", 1.0f, 0.5f, 1.0f, 0.0f, false, 0.0f, 0.0f});
  looks.layerShadows["雲"] = {3.0f, 0.2f};
  looks.shadow = {1.0f, 0.5f};
  PoseLook fall;
  fall.motion = PoseLook::Motion::Topple;
  fall.roll = 1.0f;
  fall.rollTime = 0.5f;
  fall.lift = 2.0f;
  fall.liftTime = 1.0f;
  looks.poses["Fall"] = fall;

  ObjectRef rain = engine_.scene.create("Rain(Clone)");
  withMesh("Drop3", rain);  // falls: starts `top` above its place
  withMesh("Leaf", rain);   // another child: stays
  ObjectRef other = engine_.scene.create("Snow");
  withMesh("Drop1", other);  // a drop under another parent: stays
  ObjectRef cloud = engine_.scene.create("Cloud");
  cloud->layer = "雲";
  cloud->add<Rigidbody>().solidRadius = 1.0f;
  ObjectRef body = engine_.scene.create("Body");
  body->node().localPosition = {10, 0, 0};
  body->add<Rigidbody>().solidRadius = 1.0f;
  ObjectRef falling = withMesh("Falling", {});
  Animator& fallen = falling->add<Animator>();
  fallen.stateLengths["Fall"] = 0.0;  // holds
  fallen.SetTrigger("Fall");
  fallen.update(0.0);  // starts
  fallen.update(1.0);
  ObjectRef resting = withMesh("Resting", {});
  resting->add<Animator>().update(1.0);  // "Idle": not in the table, so the rest pose (still)

  SceneGatherer g(atlas_);
  g.gather(engine_, {1280, 720}, 0, 0, Overlay{}, lists_);
  std::vector<float> heights;
  for (auto& v : lists_.opaque)
    for (const Instance& in : v) heights.push_back(in.model[3].y);
  std::sort(heights.begin(), heights.end());
  // Leaf, Drop1 and the resting body at 0; the drop 0.5 up; the fallen body sunk 2 x easeOut(0.5)
  EXPECT_EQ(heights, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.5f, 1.5f}))
      << ::testing::PrintToString(heights);
  ASSERT_EQ(fallen.currentState(), "Fall");

  ASSERT_EQ(lists_.shadows.size(), 2u);
  const Instance& near = lists_.shadows[0].model[3].x < 5 ? lists_.shadows[0] : lists_.shadows[1];
  const Instance& far = &near == &lists_.shadows[0] ? lists_.shadows[1] : lists_.shadows[0];
  EXPECT_FLOAT_EQ(near.color.a, 0.2f);      // the cloud's layer has its own shadow
  EXPECT_FLOAT_EQ(near.model[0][0], 6.0f);  // 2 x radius 1 x scale 3
  EXPECT_FLOAT_EQ(far.color.a, 0.5f);       // every other layer: the general one
  EXPECT_FLOAT_EQ(far.model[0][0], 2.0f);
}

TEST_F(GatherTest, ShadowsUnderTheDrawnPartOfABodyAndUnderThePartsOfAProp) {
  auto solid = std::make_shared<Material>();
  auto glowing = std::make_shared<Material>();
  glowing->emission = 1.0f;
  const auto part = [&](const std::string& name, ObjectRef parent, glm::vec3 at, glm::vec3 size,
                        std::shared_ptr<Material> mat) {
    ObjectRef o = engine_.scene.create(name, parent);
    o->node().localPosition = at;
    auto& r = o->add<MeshRenderer>();
    r.mesh = std::make_shared<Mesh>(mesh(Primitive::Box, size));
    r.material = std::move(mat);
    return o;
  };
  Looks& looks = engine_.assets.looks;
  looks.shadow = {1.0f, 0.5f};
  looks.shadowUnder = {"Body"};
  looks.partShadows["Hut"] = {2.0f, 0.3f};

  // A body drawn aside from its place: the shadow goes with the drawing.
  ObjectRef unit = engine_.scene.create("Unit");
  unit->node().localPosition = {20, 0, 0};
  unit->add<Rigidbody>().solidRadius = 1.0f;
  part("Body", unit, {1.5f, 0.5f, 0}, {1, 1, 1}, solid);
  // A prop at ground height 2: walls under a roof share a shadow, a stone off to the side has
  // its own, the fire casts none, nor does a pebble.
  ObjectRef hut = engine_.scene.create("Hut(Clone)");
  hut->node().localPosition = {0, 2, 0};
  part("Wall", hut, {0, 0.5f, 0}, {1.6f, 1, 1.6f}, solid);
  part("Roof", hut, {0, 2, 0}, {2, 1, 2}, solid);
  part("Stone", hut, {4, 0.1f, 0}, {0.4f, 0.2f, 0.4f}, solid);
  part("Flame", hut, {0, 0.5f, -3}, {0.8f, 1, 0.8f}, glowing);
  part("Pebble", hut, {-4, 0, 0}, {0.1f, 0.1f, 0.1f}, solid);
  part("Rock", {}, {0, 0, 10}, {2, 2, 2}, solid);  // not named in the table: no shadow

  SceneGatherer g(atlas_);
  g.gather(engine_, {1280, 720}, 0, 0, Overlay{}, lists_);
  struct Seen {
    float x, y, width, alpha;
  };
  std::vector<Seen> seen;
  for (const Instance& in : lists_.shadows)
    seen.push_back({in.model[3].x, in.model[3].y, in.model[0][0], in.color.a});
  std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.x < b.x; });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[0].x, 0.0f, 1e-4f);  // walls and roof: the roof's reach, 1, times 2, across
  EXPECT_NEAR(seen[0].width, 4.0f, 1e-4f);
  EXPECT_NEAR(seen[0].y, 2.03f, 1e-4f);
  EXPECT_FLOAT_EQ(seen[0].alpha, 0.3f);
  EXPECT_NEAR(seen[1].x, 4.0f, 1e-4f);  // the stone: reach 0.2
  EXPECT_NEAR(seen[1].width, 0.8f, 1e-4f);
  EXPECT_NEAR(seen[2].x, 21.5f, 1e-4f);  // under the body as drawn
  EXPECT_FLOAT_EQ(seen[2].alpha, 0.5f);
}

// Water named in the looks table shimmers in the shader by the game's clock: only its
// instances carry the flag, a same-coloured material under another name does not, and the lists
// carry the time (the shader draws from nothing else, so a given moment always looks the same).
TEST_F(GatherTest, OnlyTheLooksTablesWaterShimmersByTheGamesClock) {
  auto box = std::make_shared<Mesh>(mesh(Primitive::Box, {1, 1, 1}));
  const auto tile = [&](const std::string& material, float x) {
    ObjectRef o = engine_.scene.create("Tile");
    o->node().localPosition = {x, 0, 0};
    auto& r = o->add<MeshRenderer>();
    r.mesh = box;
    auto m = std::make_shared<Material>();
    m->name = material;
    m->color = Color{0.3f, 0.6f, 0.8f, 1};
    r.material = std::move(m);
  };
  engine_.assets.looks.shimmer = {"Sea", "Lake"};
  tile("Sea", 0);
  tile("Lake", 2);
  tile("Seaside", 4);  // a name that only starts like one: still ground
  tile("", 6);
  SceneGatherer g(atlas_);
  engine_.frame(1.25);
  g.gather(engine_, {1280, 720}, 0, 0, Overlay{}, lists_);
  std::vector<std::pair<float, float>> flags;  // (x, shimmer)
  for (auto& v : lists_.opaque)
    for (const Instance& in : v) flags.push_back({in.model[3].x, in.params.w});
  std::sort(flags.begin(), flags.end());
  EXPECT_EQ(flags, (std::vector<std::pair<float, float>>{{0, 1}, {2, 1}, {4, 0}, {6, 0}}))
      << ::testing::PrintToString(flags);
  EXPECT_FLOAT_EQ(lists_.time, float(engine_.clock.now()));
  EXPECT_GT(lists_.time, 1.0f);
  for (const Instance& in : lists_.shadows) EXPECT_EQ(in.params.w, 0.0f);
}

// Names on the ground fade with their distance from where the camera looks; a sign over the
// scene never fades and wears a wide outline (the shader's halo, a few texels of the field).
TEST_F(GatherTest, GroundNamesFadeWithDistanceAndSignsWearAWideOutline) {
  if (!atlas_.loaded()) GTEST_SKIP() << "no Japanese font installed";
  const auto label = [&](const std::string& name, float x, bool over) {
    ObjectRef o = engine_.scene.create(name);
    o->node().localPosition = {x, 0, 0};
    auto& l = o->add<TextLabel>();
    l.text = "4,14";
    l.color = Color{0.3f, 0.2f, 0.1f, 1};
    l.overScene = over;
  };
  label("Near", 0, false);
  label("Middle", 12, false);
  label("Far", 60, false);
  label("Sign", 60, true);
  SceneGatherer g(atlas_);
  g.gather(engine_, {1280, 720}, 0, 0, Overlay{}, lists_);  // no camera: it looks at the origin
  std::map<int, std::pair<float, float>> ground;            // by x: (alpha, halo)
  for (const QuadVertex& v : lists_.world)
    ground[int(std::lround(v.position.x / 10)) * 10] = {v.color.a, v.params.y};
  ASSERT_EQ(ground.size(), 3u) << ::testing::PrintToString(ground);
  EXPECT_FLOAT_EQ(ground[0].first, 1.0f);
  EXPECT_LT(ground[10].first, 0.95f);
  EXPECT_GT(ground[10].first, ground[60].first);
  EXPECT_NEAR(ground[60].first, 0.3f, 0.01f);
  ASSERT_FALSE(lists_.signs.empty());
  for (const QuadVertex& v : lists_.signs) {
    EXPECT_FLOAT_EQ(v.color.a, 1.0f);
    EXPECT_GE(v.params.y * 255.0f / GlyphAtlas::kDistancePerTexel, 3.0f) << "texels of outline";
  }
}

TEST_F(GatherTest, SignsOverTheSceneAreListedApartFromTheQuadsOnTheGround) {
  auto dot = std::make_shared<Sprite>();
  dot->shape = "circle";
  const auto sign = [&](const std::string& name, bool over) {
    auto& d = engine_.scene.create(name)->add<SpriteDisplay>();
    d.sprite = dot;
    d.overScene = over;
  };
  sign("OnTheGround", false);
  sign("Over", true);
  sign("OverToo", true);
  SceneGatherer g(atlas_);
  g.gather(engine_, {1280, 720}, 0, 0, Overlay{}, lists_);
  EXPECT_EQ(lists_.world.size(), 4u);  // one quad each
  EXPECT_EQ(lists_.signs.size(), 8u);
}

}  // namespace
}  // namespace tavuli::desktop

#endif
