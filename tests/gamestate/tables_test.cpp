// The table reader: unquoting, fixed dimensions, line ends, the colour mark-up.
#include "world/gamestate/tables.h"

#include <gtest/gtest.h>

#include "backends/portable/file_resources.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace tavuli::tables {
namespace {

// Two lines of three fields. Tables are indexed by field first, then line, so t[2][0] is the third
// field of the first line.
constexpr Shape kSmall{"small", "Small", 2, 3};

// A comma inside quotes turns fullwidth, so splitting at plain commas afterwards keeps the cell
// whole.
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
  // The fourth fields and the third line fall outside the shape and are dropped without a
  // diagnostic.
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
  // If \r\n counted as two line ends, an empty line would take row 1 and "d" would be missing
  // there. The last text also shows that the final line end may be absent.
  for (const char* text : {"a,b,c\r\nd,e,f\r\n", "a,b,c\rd,e,f\r", "a,b,c\nd,e,f"}) {
    Table t = read(text, kSmall, log);
    EXPECT_EQ(t[0][1], "d") << text;
    EXPECT_EQ(t[2][1], "f") << text;
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST(TableReader, MissingCellsStayEmptyWithADiagnosticNamingTheResource) {
  Log log;
  // Four of the six cells are missing, yet the log gets a single line.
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

// The longer term is wrapped first, and the shorter one is then found inside that wrap, which
// gives the nested tags. In the opposite order the inner tag would split the longer term and it
// would no longer match. Each 。 also gains a line break.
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

TEST(MarkUp, ATermInsideTheTagColoursOnlyTheTextsOwnLetters) {
  const std::string open = "<color=#6F514C>", close = "</color>";
  Table t = textTable({{"o", ""}, {"c", "co"}});
  markUp(t, open, close);
  EXPECT_EQ(t[1][1], open + "c" + close + open + "o" + close);

  // Every letter of "color" is a term, and so are the tags' signs: each letter is coloured once.
  // Were the tags searched too, every pass would triple the text.
  Table many = textTable({{"o", "color"},
                          {"l", ""},
                          {"r", ""},
                          {"c", ""},
                          {"<", ""},
                          {"/", ""},
                          {"=", ""},
                          {">", ""}});
  markUp(many, open, close);
  std::string once;
  for (char c : std::string("color")) once += open + c + close;
  EXPECT_EQ(many[1][0], once);
}

TEST(MarkUp, TheShippedTextTableReadsAsWithAPlainReplacement) {
  // The shipped terms never occur inside a tag: there the mark-up is the plain cumulative
  // replacement of each term in turn.
  Log log;
  FileResources files(TAVULI_SOURCE_RESOURCES);
  const auto text = files.load(kText.resource);
  ASSERT_TRUE(text);
  const Table shipped = read(*text, kText, log);
  const std::string open = "<color=#6F514C>", close = "</color>";
  Table marked = shipped;
  markUp(marked, open, close);
  for (size_t i = 0; i < shipped[1].size(); ++i) {
    std::string plain = shipped[1][i];
    for (const std::string& term : shipped[0])
      if (!plain.empty() && !term.empty()) plain = replaceAll(plain, term, open + term + close);
    EXPECT_EQ(marked[1][i], replaceAll(plain, "。", "。\n")) << "line " << i;
  }
}

TEST(MarkUp, ReplaceAllScansLeftToRightWithoutOverlap) {
  // The first match uses up two letters and the one left over cannot match again. An empty pattern
  // leaves the text unchanged.
  EXPECT_EQ(replaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(replaceAll("草草", "草", "<草>"), "<草><草>");
  EXPECT_EQ(replaceAll("x", "", "y"), "x");
}

}  // namespace
}  // namespace tavuli::tables
