// Integer and string arrays in the preference store: the exact stored forms and damaged values.
#include "game/persistence/pref_arrays.h"

#include <map>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/prefs.h"

namespace tavuli {
namespace {

using namespace PrefArrays;

// A store that only keeps values, so these tests depend on nothing but the encodings.
class PlainStore : public PrefStore {
 public:
  std::map<std::string, std::string> strings;
  bool HasKey(const std::string& k) const override { return strings.count(k) != 0; }
  std::string GetString(const std::string& k, const std::string& fb) const override {
    auto it = strings.find(k);
    return it == strings.end() ? fb : it->second;
  }
  int GetInt(const std::string&, int fb) const override { return fb; }
  void SetString(const std::string& k, const std::string& v) override { strings[k] = v; }
  void SetInt(const std::string&, int) override {}
  void DeleteKey(const std::string& k) override { strings.erase(k); }
};

struct PrefArraysTest : ::testing::Test {
  PlainStore store;
  Log log;
  bool loggedAbout(const std::string& key) const {
    for (const auto& l : log.lines())
      if (l.text.find(key) != std::string::npos) return true;
    return false;
  }
};

TEST_F(PrefArraysTest, IntegerArraysHaveTheExactStoredForm) {
  struct Case {
    std::vector<int> values;
    const char* stored;
  } cases[] = {
      {{1, -1}, "AQEAAAD/////"},
      {{}, "AQ=="},
      {{0x01020304}, "AQQDAgE="},                       // least significant byte first
      {{2147483647, -2147483647 - 1}, "Af///38AAACA"},  // the extremes of 32 bits
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteIntArray(store, log, "k", c.values));
    EXPECT_EQ(store.strings["k"], c.stored);
    EXPECT_EQ(ReadIntArray(store, log, "k"), c.values) << c.stored;
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefArraysTest, StringArraysHaveTheExactStoredForm) {
  struct Case {
    std::vector<std::string> values;
    const char* stored;
  } cases[] = {
      {{"草食動物", "人類"}, "AwQC|草食動物人類"},
      {{}, "Aw==|"},
      {{"a|b", "|", ""}, "AwMBAA==|a|b|"},  // entries may hold the separator
      {{"𩸽"}, "AwI=|𩸽"},                  // outside the BMP: two code units
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteStringArray(store, log, "k", c.values));
    EXPECT_EQ(store.strings["k"], c.stored);
    EXPECT_EQ(ReadStringArray(store, log, "k"), c.values) << c.stored;
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefArraysTest, AbsentKeysReadEmptyWithoutDiagnostics) {
  EXPECT_TRUE(ReadIntArray(store, log, "none").empty());
  EXPECT_TRUE(ReadStringArray(store, log, "none").empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefArraysTest, DamagedIntegerValuesReadEmptyAndNameTheKey) {
  const char* damaged[] = {
      "AQEAAAAA",     // 6 bytes: not 1 + 4n
      "AwEAAAA=",     // 5 bytes but type code 3
      "not base64!",  // not Base64 at all
      "AQEAAAD////",  // length not a multiple of 4
      "AQ==AQ==",     // data after padding
      "",             // empty text
      "Aw==|",        // a string array
  };
  for (const char* v : damaged) {
    log.clear();
    store.strings["SAVEUNITXLIST"] = v;
    EXPECT_TRUE(ReadIntArray(store, log, "SAVEUNITXLIST").empty()) << v;
    EXPECT_TRUE(loggedAbout("SAVEUNITXLIST")) << v;
  }
}

TEST_F(PrefArraysTest, DamagedStringValuesReadEmptyAndNameTheKey) {
  const char* damaged[] = {
      "AwQC",             // no "|"
      "|AwQC",            // "|" at 0
      "Aw=|",             // "|" at 3
      "AQEAAAD/////",     // an integer array
      "AQ==|",            // integer type code before "|"
      "AwQC|草食動物人",  // entries shorter than their lengths: no partial result
      "A*==|x",           // header not Base64
  };
  for (const char* v : damaged) {
    log.clear();
    store.strings["SAVEUNITNAMELIST"] = v;
    EXPECT_TRUE(ReadStringArray(store, log, "SAVEUNITNAMELIST").empty()) << v;
    EXPECT_TRUE(loggedAbout("SAVEUNITNAMELIST")) << v;
  }
}

TEST_F(PrefArraysTest, TextAfterTheLastEntryIsIgnored) {
  store.strings["k"] = "AwQC|草食動物人類天候";
  EXPECT_EQ(ReadStringArray(store, log, "k"), (std::vector<std::string>{"草食動物", "人類"}));
}

TEST_F(PrefArraysTest, AnOverlongEntryStoresNothingAndKeepsTheOldValue) {
  store.strings["k"] = "Aw==|";
  const std::vector<std::string> overlong = {"人類", std::string(256, 'a')};
  EXPECT_FALSE(WriteStringArray(store, log, "k", overlong));
  EXPECT_EQ(store.strings["k"], "Aw==|");
  EXPECT_TRUE(loggedAbout("\"k\""));
  // 255 code units is the longest that fits its header byte.
  EXPECT_TRUE(WriteStringArray(store, log, "k", {std::string(255, 'a')}));
}

TEST_F(PrefArraysTest, InvalidTextEntryIsRefusedLikeANullOne) {
  store.strings["k"] = "Aw==|";
  EXPECT_FALSE(WriteStringArray(store, log, "k", {std::string("\xff\xfe")}));
  EXPECT_EQ(store.strings["k"], "Aw==|");
}

}  // namespace
}  // namespace tavuli
