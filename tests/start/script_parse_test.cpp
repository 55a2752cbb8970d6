/*
 * Feeds single lines of script text to parseScriptLine and compares what comes back with tables of
 * expected results. The return value says whether a line is well formed, and isCommand says
 * separately whether it holds anything to run, so a blank line succeeds with isCommand false. A
 * malformed line returns false and explains itself in error. Outputs are declared inside the
 * loops, so no row can pass on values left by the row before.
 */
#include <gtest/gtest.h>

#include "start/script_runner.h"

namespace tavuli {
namespace {

using Kind = ScriptCommand::Kind;

TEST(ScriptParse, CommandsAndTheirArguments) {
  // Fields that a command does not use stand as zero or empty and are compared too: "wait 0.25"
  // must leave h and v at 0 and tiles empty.
  struct Case {
    const char* text;
    Kind kind;
    float h, v;
    double seconds;
    std::vector<std::string> tiles;
    std::string word;
  };
  // A name may hold blanks ("press Button Share" gives the word "Button Share"), while a trailing
  // comment and a carriage return must not end up in the arguments.
  const std::vector<Case> cases = {
      {"stick 1 -0.5 2.5", Kind::Stick, 1, -0.5f, 2.5, {}, ""},
      {"  wait 0.25   # settle", Kind::Wait, 0, 0, 0.25, {}, ""},
      {"walk 10,11 11,11 12,12", Kind::Walk, 0, 0, 0, {"10,11", "11,11", "12,12"}, ""},
      {"press Btmメニュー", Kind::Press, 0, 0, 0, {}, "Btmメニュー"},
      {"press Button Share", Kind::Press, 0, 0, 0, {}, "Button Share"},
      {"expect mission 草３", Kind::ExpectMission, 0, 0, 0, {}, "草３"},
      {"expect mission 草食動物極寒耐性\r", Kind::ExpectMission, 0, 0, 0, {}, "草食動物極寒耐性"},
      {"state", Kind::State, 0, 0, 0, {}, ""},
      {"await notice save-works-again 30", Kind::AwaitNotice, 0, 0, 30, {}, "save-works-again"},
  };
  for (const auto& c : cases) {
    ScriptCommand cmd;
    bool isCommand = false;
    std::string error;
    ASSERT_TRUE(parseScriptLine(c.text, 7, cmd, isCommand, error)) << c.text << ": " << error;
    ASSERT_TRUE(isCommand) << c.text;
    EXPECT_EQ(cmd.kind, c.kind) << c.text;
    EXPECT_EQ(cmd.line, 7);
    EXPECT_FLOAT_EQ(cmd.h, c.h) << c.text;
    EXPECT_FLOAT_EQ(cmd.v, c.v) << c.text;
    EXPECT_DOUBLE_EQ(cmd.seconds, c.seconds) << c.text;
    EXPECT_EQ(cmd.tiles, c.tiles) << c.text;
    EXPECT_EQ(cmd.word, c.word) << c.text;
  }
}

TEST(ScriptParse, BlankAndCommentLinesAreNoCommands) {
  for (const char* text : {"", "   ", "# just a note", "\t# indented note", "\r"}) {
    ScriptCommand cmd;
    // Starts as true, so the parser has to clear it itself.
    bool isCommand = true;
    std::string error;
    EXPECT_TRUE(parseScriptLine(text, 1, cmd, isCommand, error)) << text;
    EXPECT_FALSE(isCommand) << text;
  }
}

TEST(ScriptParse, MalformedLinesSayWhatIsExpected) {
  // "walk 10, 11" fails on "10," because the blank splits the arguments. "草3" fails because its
  // digit is not the full-width one of "草３".
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"jump 1", "unknown command \"jump\""},
      {"stick 1 0", "expected: stick H V SECONDS"},
      {"stick 1 0 x", "expected: stick H V SECONDS"},
      {"stick 2 0 1", "the stick's axes H and V go from -1 to 1"},
      {"stick nan 0 1", "expected: stick H V SECONDS"},
      {"stick 0 0 -1", "expected: stick H V SECONDS"},
      {"wait", "expected: wait SECONDS"},
      {"wait 1s", "expected: wait SECONDS"},
      {"wait 1e9", "expected: wait SECONDS"},
      {"walk", "expected: walk C,R"},
      {"walk 10;11", "\"10;11\" is not a tile name"},
      {"walk 10, 11", "\"10,\" is not a tile name"},
      {"press", "expected: press NAME"},
      {"expect 草３", "expected: expect mission WORD"},
      {"expect mission 草3", "no mission \"草3\" (the missions: 草３ 林３"},
      {"state now", "expected: state"},
      {"await notice save-works-again", "expected: await notice WORD SECONDS"},
      {"await save-works-again 3", "expected: await notice WORD SECONDS"},
      {"await notice save-works-again -1", "expected: await notice WORD SECONDS"},
  };
  for (const auto& [text, message] : cases) {
    ScriptCommand cmd;
    bool isCommand = false;
    std::string error;
    EXPECT_FALSE(parseScriptLine(text, 1, cmd, isCommand, error)) << text;
    // Searching backwards from position 0 makes this a prefix test, so a message may go on after
    // the text in the table, as the list of missions does.
    EXPECT_EQ(error.rfind(message, 0), 0u) << text << ": got " << error;
  }
}

}  // namespace
}  // namespace tavuli
