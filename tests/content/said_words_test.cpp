// The sound and message names the world says, checked against the game's tables as the scene is
// read: every name the rows and the world use is known, and an unknown one is told clearly.
#include "content/said_words.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "world/units/rules_sets.h"

namespace tavuli {
namespace {

bool has(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

TEST(SaidWords, EveryNameTheWorldSaysIsOneTheGameKnows) {
  const rules::Said said = rules::WordsTheWorldSays();
  // What the rows say, what the world says outside them, and the kind words are all collected.
  for (const char* sound : {"草", "消失", "逃避", "足音", "振る", "人類", "天候"})
    EXPECT_TRUE(has(said.sounds, sound)) << sound;
  for (const char* message : {"獲得", "消失", "逃避", "通行不可", "切り替え"})
    EXPECT_TRUE(has(said.messages, message)) << message;
  EXPECT_EQ(unknownSaidWords(said), std::vector<std::string>{});
}

TEST(SaidWords, AnUnknownNameIsToldOnceWithItsTable) {
  const rules::Said said{{"草", "存在しない音", "存在しない音"}, {"獲得", "知らない言葉"}};
  const std::vector<std::string> told = unknownSaidWords(said);
  ASSERT_EQ(told.size(), 2u) << ::testing::PrintToString(told);
  EXPECT_NE(told[0].find("sound \"存在しない音\""), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("sound table"), std::string::npos) << told[0];
  EXPECT_NE(told[1].find("message \"知らない言葉\""), std::string::npos) << told[1];
  EXPECT_NE(told[1].find("message table"), std::string::npos) << told[1];
}

}  // namespace
}  // namespace tavuli
