// The quick JSON reader must make nlohmann's document to the last type tag, and leave everything
// else to nlohmann (so errors read as before).
#include "content/quick_json.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace tavuli {
namespace {

using Json = nlohmann::json;

// nlohmann's == takes 1, 1u and 1.0 for equal: compare the type tags as well.
::testing::AssertionResult sameDocument(const Json& a, const Json& b, const std::string& at = "") {
  if (a.type() != b.type())
    return ::testing::AssertionFailure()
           << "type differs at '" << at << "': " << a.type_name() << " / " << b.type_name() << " ("
           << a.dump() << " / " << b.dump() << ")";
  if (a.is_object()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "size differs at " << at;
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!b.contains(it.key())) return ::testing::AssertionFailure() << "no " << it.key();
      if (auto r = sameDocument(it.value(), b.at(it.key()), at + "/" + it.key()); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "size differs at " << at;
    for (size_t i = 0; i < a.size(); ++i)
      if (auto r = sameDocument(a[i], b[i], at + "/" + std::to_string(i)); !r) return r;
    return ::testing::AssertionSuccess();
  }
  if (a.is_number_float() && std::isnan(a.get<double>()) && std::isnan(b.get<double>()))
    return ::testing::AssertionSuccess();
  if (a != b)
    return ::testing::AssertionFailure()
           << "value differs at '" << at << "': " << a.dump() << " / " << b.dump();
  return ::testing::AssertionSuccess();
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(QuickJson, ReadsEveryShippedSceneFileAsNlohmannDoes) {
  int files = 0;
  std::vector<std::filesystem::path> paths = {"resources/scene.json"};
  for (const auto& e : std::filesystem::directory_iterator("resources/scene"))
    if (e.path().extension() == ".json") paths.push_back(e.path());
  for (const auto& p : paths) {
    const std::string text = readFile(p);
    Json quick;
    ASSERT_TRUE(quickParseJson(text, quick)) << p << " was left to nlohmann";
    EXPECT_TRUE(sameDocument(quick, Json::parse(text))) << p;
    ++files;
  }
  EXPECT_GE(files, 6);
}

TEST(QuickJson, MakesTheSameValuesAndTypes) {
  const char* cases[] = {
      "{}",
      "[]",
      " \t\r\n{ \"a\" : [ 1 , 2 ] } \n",
      "[0, -0, 1, -1, 42, 18446744073709551615, -9223372036854775808, 9223372036854775807]",
      "[1.5, -2.25, 1e3, 1E3, 2.5e-3, -0.0, 0.30000001192092896, 1e-400]",
      "[true, false, null, \"\"]",
      "\"quote \\\" backslash \\\\ slash \\/ \\b \\f \\n \\r \\t\"",
      "{\"名前\": \"草食動物\", \"絵文字\": \"\xF0\x9F\x98\x80\", \"ë\": \"\xC3\xAB\xE2\x82\xAC\"}",
      "{\"a\": 1, \"a\": [2]}",  // the last of equal keys stands
      "{\"nested\": {\"deeper\": [[[{\"x\": -3.5}]]]}}",
      "7",
      "\"just a string\"",
  };
  for (const char* text : cases) {
    Json quick;
    ASSERT_TRUE(quickParseJson(text, quick)) << text;
    EXPECT_TRUE(sameDocument(quick, Json::parse(text))) << text;
  }
}

TEST(QuickJson, LeavesWhatItDoesNotReadToNlohmann) {
  std::string deep(300, '[');
  deep += std::string(300, ']');
  const std::string cases[] = {
      "\"\\u3042\"",           // \u escapes
      "\xEF\xBB\xBF{}",        // a byte order mark
      "18446744073709551616",  // too large for unsigned: nlohmann makes it a double
      "-9223372036854775809",  // too small for signed: the same
      deep,                    // deeper than the quick reader recurses
      "{\"a\": 1,}",           // errors from here on
      "[1 2]",
      "[01]",
      "[1.]",
      "[.5]",
      "[-]",
      "1e999",
      "tru",
      "",
      "{\"a\" 1}",
      "\"\x01\"",
      "\"\xC0\xAF\"",          // an overlong form
      "\"\xED\xA0\x80\"",      // a surrogate
      "\"\xF4\x90\x80\x80\"",  // past U+10FFFF
      "\"\xE3\x81\"",          // cut short
      "\"unterminated",
      "{} {}",
  };
  for (const std::string& text : cases) {
    Json quick;
    EXPECT_FALSE(quickParseJson(text, quick)) << text;
    // And parseJson answers as nlohmann does: the same document or the same error.
    std::string expectedError, error;
    Json expected, got;
    try {
      expected = Json::parse(text);
    } catch (const Json::exception& e) {
      expectedError = e.what();
    }
    try {
      got = parseJson(text);
    } catch (const Json::exception& e) {
      error = e.what();
    }
    EXPECT_EQ(error, expectedError) << text;
    if (expectedError.empty()) {
      EXPECT_TRUE(sameDocument(got, expected)) << text;
    }
  }
}

}  // namespace
}  // namespace tavuli
