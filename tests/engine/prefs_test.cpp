#include "engine/prefs.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backends/portable/json_file_store.h"
#include "engine/log.h"
#include "support/store_folder.h"

namespace tavuli {
namespace {

namespace fs = std::filesystem;

struct PrefsTest : StoreFolderTest {
  std::vector<fs::path> damagedCopies() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0)
        out.push_back(e.path());
    return out;
  }
};

TEST_F(PrefsTest, StringsAndIntegersSurviveARestart) {
  {
    JsonFilePrefStore store(file.string(), log);
    EXPECT_FALSE(store.HasKey("名前"));
    store.SetString("名前", "マンモス「神聖」\n二行目");
    store.SetString("empty", "");
    store.SetInt("草３", 1);
    store.SetInt("min", std::numeric_limits<int>::min());
    store.SetInt("max", std::numeric_limits<int>::max());
    store.SetInt("gone", 5);
    store.flush();
    store.DeleteKey("gone");
  }  // the destructor writes what is still pending
  JsonFilePrefStore again(file.string(), log);
  EXPECT_EQ(again.GetString("名前"), "マンモス「神聖」\n二行目");
  EXPECT_TRUE(again.HasKey("empty"));
  EXPECT_EQ(again.GetString("empty", "x"), "");
  EXPECT_EQ(again.GetInt("草３"), 1);
  EXPECT_EQ(again.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(again.GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_FALSE(again.HasKey("gone"));
  EXPECT_EQ(again.GetInt("名前", 7), 7) << "a text read as a number gives the fallback";
  EXPECT_EQ(log.warnings(), 0u);
  EXPECT_TRUE(damagedCopies().empty());
}

TEST_F(PrefsTest, FlushWritesInTheBackgroundAndWaitIdleFinishesIt) {
  JsonFilePrefStore store(file.string(), log);
  for (int i = 0; i < 100; ++i) {
    store.SetInt("n", i);
    store.flush();
  }
  store.waitIdle();
  const auto doc = nlohmann::json::parse(readAll(file));
  EXPECT_EQ(doc.at("n").get<int>(), 99) << "the newest snapshot is the one on disk";
}

// Two games save into one folder as fast as they can (a double launch); both are killed at a
// random moment inside a save. The lock lets one of them write, and goes when its holder dies.
TEST_F(PrefsTest, TwoProcessesKilledWhileSavingLeaveTheOldOrTheNewFile) {
  const fs::path tmp = file.string() + ".tmp";  // exists while a save is being written
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> pause(0, 300);  // microseconds into a save
  // A payload large enough that a save is not over in a few microseconds on a memory-backed /tmp.
  constexpr size_t kPayload = 200000;
  auto saver = [&] {
    // Each version is consistent in itself.
    Log quiet;
    JsonFilePrefStore store(file.string(), quiet);
    for (int i = store.GetInt("n") + 1; i < 1000000; ++i) {
      store.SetInt("n", i);
      store.SetString("payload", std::string(kPayload, char('a' + i % 26)));
      store.flush();
      store.waitIdle();
    }
    ::_exit(0);
  };
  int lastN = 0, killedMidWrite = 0;
  for (int round = 0; round < 12; ++round) {
    fs::remove(tmp);
    pid_t children[2];
    for (pid_t& child : children) {
      child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) saver();
    }
    // Wait for a save to be under way (the first round: for the first save to land).
    for (int i = 0; i < 250000 && !fs::exists(round == 0 ? file : tmp); ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    {
      // One of the two holds the lock now: a third store may read but not write.
      Log third;
      JsonFilePrefStore probe(file.string(), third);
      EXPECT_FALSE(probe.saving()) << "round " << round;
    }
    // Freeze both at a random moment and kill them only if the freeze caught a save half
    // written; otherwise let them run on and try again. A fast disk then cannot make every kill
    // fall between saves.
    bool caughtMidWrite = false;
    for (int attempt = 0; attempt < 2000 && !caughtMidWrite; ++attempt) {
      for (int i = 0; i < 250000 && !fs::exists(tmp); ++i) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::microseconds(pause(rng)));
      for (pid_t child : children) ::kill(child, SIGSTOP);
      for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, WUNTRACED);
      }
      caughtMidWrite = fs::exists(tmp);
      if (!caughtMidWrite)
        for (pid_t child : children) ::kill(child, SIGCONT);
    }
    for (pid_t child : children) ::kill(child, SIGKILL);
    for (pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
    }
    if (fs::exists(tmp)) ++killedMidWrite;
    ASSERT_TRUE(fs::exists(file)) << "round " << round;
    const auto doc = nlohmann::json::parse(readAll(file), nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << "round " << round << ": the file is damaged";
    ASSERT_TRUE(doc.is_object());
    const int n = doc.at("n").get<int>();
    EXPECT_EQ(doc.at("payload").get<std::string>(), std::string(kPayload, char('a' + n % 26)));
    EXPECT_GE(n, lastN) << "round " << round << ": a finished save was lost";
    lastN = n;
    Log check;
    JsonFilePrefStore reread(file.string(), check);
    EXPECT_EQ(check.warnings(), 0u);
    EXPECT_TRUE(reread.saving()) << "round " << round << ": the lock outlived its process";
  }
  EXPECT_GT(killedMidWrite, 0) << "no kill landed inside a save: the test proved nothing";
  EXPECT_TRUE(damagedCopies().empty());
}

TEST_F(PrefsTest, AnUnwritableFolderIsReportedOnceAndTheGameGoesOn) {
  const fs::path blocker = dir / "not-a-folder";
  writeAll(blocker, "x");  // a file where the folder should be
  JsonFilePrefStore store((blocker / "prefs.json").string(), log);
  for (int i = 0; i < 5; ++i) {
    store.SetInt("n", i);
    store.flush();
    store.waitIdle();
  }
  EXPECT_EQ(log.warnings(), 1u);
  EXPECT_EQ(store.GetInt("n"), 4) << "the values stay in memory";
}

struct DamageCase {
  const char* name;
  std::string text;
  std::vector<std::string> kept;  // keys that are still read
};

class DamagedFileTest : public PrefsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, IsKeptAsideReportedAndTheReadableKeysSurvive) {
  const DamageCase& c = GetParam();
  writeAll(file, c.text);
  {
    JsonFilePrefStore store(file.string(), log);
    EXPECT_EQ(store.takeNotices(), std::vector<SaveNotice>{SaveNotice::Damaged});
    EXPECT_EQ(log.warnings(), 1u);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().back().text.find("damaged"), std::string::npos);
    for (const std::string& k : c.kept) EXPECT_TRUE(store.HasKey(k)) << k;
    EXPECT_EQ(store.values().size(), c.kept.size());
    store.waitIdle();
  }
  const auto copies = damagedCopies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(readAll(copies[0]), c.text) << "the damaged file is kept as it was";
  Log after;
  JsonFilePrefStore reread(file.string(), after);
  EXPECT_EQ(after.warnings(), 0u) << "the store wrote a sound file from what it could read";
  EXPECT_EQ(reread.values().size(), c.kept.size());
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedFileTest,
    ::testing::Values(
        DamageCase{"NotJson", "{\"a\": \"x\", \"b\"", {}}, DamageCase{"Empty", "", {}},
        DamageCase{"NotAnObject", "[1, 2, 3]", {}},
        DamageCase{"WrongTypes",
                   "{\"a\": \"テキスト\", \"b\": 1.5, \"c\": true, \"d\": 3, \"e\": null, "
                   "\"f\": 99999999999, \"g\": 18446744073709551615, \"h\": -7}",
                   {"a", "d", "h"}},
        // Sound JSON, but far larger than any save: not even its keys are read.
        DamageCase{"FarTooLarge",
                   "{\"a\": 1, \"b\": \"" + std::string(kMaxPrefsTextBytes, 'x') + "\"}",
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsTextTest, ReadsWhatItWritesAndRefusesWhatIsNoSave) {
  const std::map<std::string, PrefValue> values = {{"名前", std::string("マンモス\n\"引用\"\t")},
                                                   {"n", -7},
                                                   {"max", std::numeric_limits<int>::max()}};
  const PrefsText back = parsePrefsText(formatPrefsText(values));
  EXPECT_FALSE(back.damaged) << back.problem;
  EXPECT_EQ(back.values, values);

  // The size rule sits exactly at the limit.
  const std::string head = "{\"k\": \"";
  std::string atLimit = head + std::string(kMaxPrefsTextBytes - head.size() - 2, 'x') + "\"}";
  ASSERT_EQ(atLimit.size(), kMaxPrefsTextBytes);
  EXPECT_FALSE(parsePrefsText(atLimit).damaged);
  atLimit.insert(head.size(), "x");
  const PrefsText over = parsePrefsText(atLimit);
  EXPECT_TRUE(over.damaged);
  EXPECT_TRUE(over.tooLarge);
  EXPECT_TRUE(over.values.empty());
  EXPECT_FALSE(over.problem.empty());

  const PrefsText partly = parsePrefsText("{\"a\": 1, \"b\": [1]}");
  EXPECT_TRUE(partly.damaged);
  EXPECT_FALSE(partly.tooLarge);
  EXPECT_EQ(partly.values.size(), 1u);
}

TEST(MemoryPrefsTest, KeepsTypesApart) {
  MemoryPrefStore m;
  m.SetString("k", "5");
  EXPECT_EQ(m.GetInt("k", -1), -1);
  m.SetInt("k", 5);
  EXPECT_EQ(m.GetInt("k"), 5);
  EXPECT_EQ(m.GetString("k", "none"), "none");
  m.DeleteKey("k");
  EXPECT_FALSE(m.HasKey("k"));
}

}  // namespace
}  // namespace tavuli
