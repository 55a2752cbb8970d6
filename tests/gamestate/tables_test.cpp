// The table reader: unquoting, fixed dimensions, line ends, the colour mark-up.
#include "gamestate/tables.h"

#include <gtest/gtest.h>

#include "platform/log.h"

namespace tavuli::tables {
namespace {

constexpr Shape kSmall{"small", "Small", 2, 3};

TEST(TableReader, UnquotesAndTurnsQuotedCommasFullwidth) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\"火,水\",text", "火，水,text"},
      {"\"say \"\"hi\"\"\",x", "say hi,x"},  // a doubled quote leaves neither quote
      {"a,b", "a,b"},
      {"\"\",\"\"", ","},
  };
  for (const auto& c : cases) EXPECT_EQ(unquote(c.in), c.out) << c.in;
}

TEST(TableReader, ReadsFixedDimensionsIgnoringExtraFieldsAndLines) {
  Log log;
  Table t = read("a,b,c,d\ne,f,g,h\ni,j,k\n", kSmall, log);
  ASSERT_EQ(t.size(), 3u);
  ASSERT_EQ(t[0].size(), 2u);
  EXPECT_EQ(t[0][0], "a");
  EXPECT_EQ(t[2][0], "c");
  EXPECT_EQ(t[1][1], "f");
  EXPECT_EQ(t[2][1], "g");
  EXPECT_TRUE(log.lines().empty());
}

TEST(TableReader, CarriageReturnLineFeedIsOneLineEnd) {
  Log log;
  for (const char* text : {"a,b,c\r\nd,e,f\r\n", "a,b,c\rd,e,f\r", "a,b,c\nd,e,f"}) {
    Table t = read(text, kSmall, log);
    EXPECT_EQ(t[0][1], "d") << text;
    EXPECT_EQ(t[2][1], "f") << text;
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST(TableReader, MissingCellsStayEmptyWithADiagnosticNamingTheResource) {
  Log log;
  Table t = read("a,b\n", kSmall, log);
  EXPECT_EQ(t[0][0], "a");
  EXPECT_EQ(t[2][0], "");
  EXPECT_EQ(t[0][1], "");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("Small"), std::string::npos);
}

TEST(TableReader, AQuotedTermWithACommaReachesItsCellFullwidth) {
  Log log;
  constexpr Shape two{"t", "T", 1, 2};
  Table t = read("\"草,木\",緑が広がる。\n", two, log);
  EXPECT_EQ(t[0][0], "草，木");
  EXPECT_EQ(t[1][0], "緑が広がる。");
}

Table textTable(std::vector<std::pair<std::string, std::string>> lines) {
  Table t(2);
  for (auto& [term, text] : lines) {
    t[0].push_back(term);
    t[1].push_back(text);
  }
  return t;
}

TEST(MarkUp, TermsAreColouredInAscendingOrderAndNest) {
  // line 0 holds a term that contains the term of line 1
  Table t = textTable({{"大きいマンモス", ""}, {"マンモス", "大きいマンモスが来た。すごい。"}});
  markUp(t, "<c>", "</c>");
  EXPECT_EQ(t[1][1], "<c>大きい<c>マンモス</c></c>が来た。\nすごい。\n");
  EXPECT_EQ(t[0][0], "大きいマンモス");  // terms never change
}

TEST(MarkUp, ALineColoursItsOwnTermAndEmptyCellsStayEmpty) {
  Table t = textTable({{"草", "草が生えた"}, {"", "ここ。"}, {"木", ""}});
  markUp(t, "<c>", "</c>");
  EXPECT_EQ(t[1][0], "<c>草</c>が生えた");
  EXPECT_EQ(t[1][1], "ここ。\n");  // an empty term colours nothing
  EXPECT_EQ(t[1][2], "");          // an empty text gets no break
}

TEST(MarkUp, ReplaceAllScansLeftToRightWithoutOverlap) {
  EXPECT_EQ(replaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(replaceAll("草草", "草", "<草>"), "<草><草>");
  EXPECT_EQ(replaceAll("x", "", "y"), "x");
}

}  // namespace
}  // namespace tavuli::tables
