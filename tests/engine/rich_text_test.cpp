/*
 * Checks how marked-up text splits into coloured runs and how the same text reads with its markup
 * removed. Each table row feeds one input to both parseRichText and plainText, so the two are held
 * to the same idea of what counts as a tag. A separate test pins the hex reader, on which the
 * expected run colours rely.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui_model.h"

namespace tavuli {
namespace {

struct Run {
  std::string text;
  std::string colour;  // "" for the base colour
};

struct RichCase {
  const char* name;
  std::string input;
  std::vector<Run> runs;
  std::string plain;
};

const Color kBase{0.1f, 0.2f, 0.3f, 1.0f};

const RichCase kCases[] = {
    {"Plain", "草原", {{"草原", ""}}, "草原"},
    {"OneTag", "a<color=#FF0000>赤</color>c", {{"a", ""}, {"赤", "#FF0000"}, {"c", ""}}, "a赤c"},
    {"Nested",
     "<color=#FF0000>r<color=#00FF00>g</color>r</color>x",
     {{"r", "#FF0000"}, {"g", "#00FF00"}, {"r", "#FF0000"}, {"x", ""}},
     "rgrx"},
    {"UnknownTag", "<b>太字</b>", {{"<b>太字</b>", ""}}, "<b>太字</b>"},
    {"Unclosed", "a<color=#0000FF>b\nc", {{"a", ""}, {"b\nc", "#0000FF"}}, "ab\nc"},
    {"StrayClose", "a</color>b", {{"a</color>b", ""}}, "a</color>b"},
    {"BadColour", "<color=#GG0000>x", {{"<color=#GG0000>x", ""}}, "<color=#GG0000>x"},
    {"LoneBracket", "1 < 2 <color=#FFFFFF>", {{"1 < 2 ", ""}}, "1 < 2 "},
    {"Empty", "", {}, ""},
};

class RichTextTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextTest, SplitsIntoColouredRuns) {
  const RichCase& c = GetParam();
  const std::vector<TextRun> runs = parseRichText(c.input, kBase);
  // Fatal on a mismatch, because the loop indexes c.runs by the number of parsed runs.
  ASSERT_EQ(runs.size(), c.runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].text, c.runs[i].text) << i;
    const Color want = c.runs[i].colour.empty() ? kBase : Color::fromHex(c.runs[i].colour);
    EXPECT_EQ(runs[i].color, want) << i;
  }
  EXPECT_EQ(plainText(c.input), c.plain);
}

INSTANTIATE_TEST_SUITE_P(Cases, RichTextTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColorTest, ReadsHexWithOrWithoutHash) {
  // Hex 80 is 128, so green is 128/255, a little over one half. Alpha is 1 unless a second
  // argument gives it.
  EXPECT_EQ(Color::fromHex("#FF8000"), (Color{1.0f, 128 / 255.0f, 0.0f, 1.0f}));
  EXPECT_EQ(Color::fromHex("00ff00", 0.5f), (Color{0.0f, 1.0f, 0.0f, 0.5f}));
  EXPECT_EQ(Color::fromHex("#12"), (Color{1, 1, 1, 1})) << "malformed reads as white";
}

}  // namespace
}  // namespace tavuli
