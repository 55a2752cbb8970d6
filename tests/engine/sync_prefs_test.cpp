// The store that writes on the game's thread (the browser's localStorage, the wasm build's file).
#include "backends/portable/sync_prefs.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "backends/portable/temp_folder.h"
#include "engine/log.h"

namespace tavuli {
namespace {

namespace fs = std::filesystem;

// A medium in memory that can be told to refuse writes, like a full localStorage.
struct Shelf {
  std::optional<std::string> text;
  std::vector<std::string> writes, keptAside;
  std::map<std::string, std::string> keptOther;  // a world kept beside a newer one, by where
  std::string refuse;                            // non-empty: every write fails with this reason
  bool full = false;                             // ... and the medium says it is for want of room
  bool unreadable = false, noRoomAside = false;
  std::function<void()> whileWriting;  // what a write takes (the test's clock moves on)
};

class ShelfMedium : public SyncPrefStore::Medium {
 public:
  explicit ShelfMedium(Shelf& shelf) : shelf_(shelf) {}
  bool read(std::optional<std::string>& text) override {
    text = shelf_.text;
    return !shelf_.unreadable;
  }
  bool write(const std::string& text, Refusal& refusal) override {
    if (!shelf_.refuse.empty()) {
      refusal.why = shelf_.refuse;
      refusal.full = shelf_.full;
      return false;
    }
    if (shelf_.whileWriting) shelf_.whileWriting();
    shelf_.writes.push_back(text);
    shelf_.text = text;
    return true;
  }
  std::string keepAside(const std::string& text) override {
    if (shelf_.noRoomAside) return "";
    shelf_.keptAside.push_back(text);
    return "shelf.damaged";
  }
  std::string keepOther(const std::string& text, const std::string& previous) override {
    if (shelf_.noRoomAside) return "";
    const std::string at =
        previous.empty() ? "shelf.other-" + std::to_string(shelf_.keptOther.size()) : previous;
    shelf_.keptOther[at] = text;
    return at;
  }
  std::string where() const override { return "the shelf"; }

 private:
  Shelf& shelf_;
};

nlohmann::json parsed(const std::string& text) {
  return nlohmann::json::parse(text);
}
// The first save's text of `values`: numbered 1.
nlohmann::json firstSave(nlohmann::json values) {
  values[kGenerationKey] = 1;
  return values;
}

TEST(SyncPrefStore, WritesOnlyAfterAChangeAndReadsItBack) {
  Shelf shelf;
  Log log;
  {
    SyncPrefStore store(std::make_unique<ShelfMedium>(shelf), log);
    EXPECT_EQ(store.damage(), "");
    store.flush();
    EXPECT_TRUE(shelf.writes.empty()) << "nothing changed, nothing to write";
    store.SetInt("intステージ", 3);
    store.SetString("name", "草原");
    store.flush();
    ASSERT_EQ(shelf.writes.size(), 1u);
    EXPECT_EQ(parsed(shelf.writes[0]),
              firstSave(nlohmann::json{{"intステージ", 3}, {"name", "草原"}}));
    store.SetInt("intステージ", 3);  // the same value is no change
    store.flush();
    EXPECT_EQ(shelf.writes.size(), 1u);
    store.DeleteKey("name");
  }  // closing writes what is pending
  ASSERT_EQ(shelf.writes.size(), 2u);
  SyncPrefStore again(std::make_unique<ShelfMedium>(shelf), log);
  EXPECT_EQ(again.GetInt("intステージ"), 3);
  EXPECT_FALSE(again.HasKey("name"));
  EXPECT_EQ(log.warnings(), 0u);
}

// A damaged text is kept aside whole before anything is written over it; what could be read
// survives; the player can be told.
TEST(SyncPrefStore, DamagedTextIsKeptAsideAndTheReadablePartKept) {
  struct Case {
    const char* text;
    nlohmann::json kept;
  };
  const Case cases[] = {
      {"{\"a\": \"x\", \"b\": 1.5, \"c\": 7}", {{"a", "x"}, {"c", 7}}},
      {"{\"a\": \"x\"", nlohmann::json::object()},
      {"[1, 2]", nlohmann::json::object()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Shelf shelf;
    shelf.text = c.text;
    Log log;
    SyncPrefStore store(std::make_unique<ShelfMedium>(shelf), log);
    EXPECT_NE(store.damage(), "");
    EXPECT_EQ(store.keptAt(), "shelf.damaged");
    ASSERT_EQ(shelf.keptAside.size(), 1u);
    EXPECT_EQ(shelf.keptAside[0], c.text);
    EXPECT_EQ(log.warnings(), 1u);
    EXPECT_EQ(store.takeNotices(), std::vector<SaveNotice>{SaveNotice::Damaged});
    ASSERT_TRUE(shelf.writes.empty()) << "written before the first flush";
    store.flush();  // the sound part is written back at once, without waiting for a change
    ASSERT_EQ(shelf.writes.size(), 1u);
    EXPECT_EQ(parsed(shelf.writes[0]), firstSave(c.kept));
  }
}

// What cannot be read, or kept aside, is never written over: the game plays without saving.
TEST(SyncPrefStore, StoredTextThatCannotBeReadOrKeptAsideIsNotSavedOver) {
  for (bool unreadable : {true, false}) {
    SCOPED_TRACE(unreadable ? "unreadable" : "damaged, no room to keep it aside");
    Shelf shelf;
    shelf.text = "{\"a\": 1, \"b\": ";
    shelf.unreadable = unreadable;
    shelf.noRoomAside = !unreadable;
    Log log;
    {
      SyncPrefStore store(std::make_unique<ShelfMedium>(shelf), log);
      EXPECT_NE(store.damage(), "");
      EXPECT_EQ(store.keptAt(), "");
      EXPECT_EQ(store.takeNotices(),
                std::vector<SaveNotice>{unreadable ? SaveNotice::Unreadable
                                                   : SaveNotice::DamagedNotKept});
      store.SetInt("c", 3);
      store.flush();
    }
    EXPECT_TRUE(shelf.writes.empty());
    EXPECT_EQ(*shelf.text, "{\"a\": 1, \"b\": ");
    EXPECT_EQ(log.warnings(), 1u);
  }
}

TEST(SyncPrefStore, RefusedWriteIsTriedAgainAndReportedOnce) {
  Shelf shelf;
  shelf.refuse = "QuotaExceededError";
  shelf.full = true;
  Log log;
  SyncPrefStore store(std::make_unique<ShelfMedium>(shelf), log);
  store.SetInt("k", 1);
  store.flush();
  store.flush();
  EXPECT_EQ(log.warnings(), 1u);
  EXPECT_EQ(store.takeNotices(), std::vector<SaveNotice>{SaveNotice::NoSpace});
  shelf.refuse.clear();
  store.flush();  // room again: the change was not forgotten
  ASSERT_EQ(shelf.writes.size(), 1u);
  EXPECT_EQ(store.takeNotices(), std::vector<SaveNotice>{SaveNotice::SavingAgain});
  EXPECT_EQ(parsed(shelf.writes[0]), firstSave(nlohmann::json{{"k", 1}}));
}

// Paced as the writer thread: changes flushed while the last write would still be under way
// (as long again as it took) wait, and the newest of them is written at the first flush after;
// waiting for the store and closing it write at once.
TEST(SyncPrefStore, PacedFlushesWhileAWriteWouldLastCostOneWrite) {
  using namespace std::chrono_literals;
  Shelf shelf;
  std::chrono::steady_clock::time_point now{};
  shelf.whileWriting = [&] { now += 10ms; };
  Log log;
  auto value = [&](size_t write) { return parsed(shelf.writes.at(write)).at("k").get<int>(); };
  {
    SyncPrefStore store(std::make_unique<ShelfMedium>(shelf), log);
    store.paceLikeAWriter([&] { return now; });
    store.SetInt("k", 1);
    store.flush();  // written from 0 to 10 ms: held back until 20 ms
    ASSERT_EQ(shelf.writes.size(), 1u);
    for (int k = 2; k <= 4; ++k) {
      now += 3ms;
      store.SetInt("k", k);
      store.flush();
    }
    EXPECT_EQ(shelf.writes.size(), 1u) << "flushed at 13, 16 and 19 ms, within the write's time";
    EXPECT_FALSE(store.saved());
    now += 1ms;
    store.flush();
    ASSERT_EQ(shelf.writes.size(), 2u) << "at 20 ms the write is over";
    EXPECT_EQ(value(1), 4);
    store.SetInt("k", 5);
    store.flush();
    EXPECT_EQ(shelf.writes.size(), 2u);
    store.waitIdle();
    ASSERT_EQ(shelf.writes.size(), 3u) << "waiting for the store writes what is held back";
    EXPECT_EQ(value(2), 5);
    EXPECT_TRUE(store.saved());
    store.SetInt("k", 6);
    store.flush();
    EXPECT_EQ(shelf.writes.size(), 3u);
  }
  ASSERT_EQ(shelf.writes.size(), 4u) << "closing writes what is held back";
  EXPECT_EQ(value(3), 6);
}

// No room is what the medium says it is, whatever words its reason uses.
TEST(SyncPrefStore, NoRoomIsToldByTheMediumNotByTheReasonsText) {
  struct Case {
    const char* why;
    bool full;
    SaveNotice told;
  } cases[] = {{"QuotaExceededError: the quota has been exceeded", false, SaveNotice::WriteFailed},
               {"Error: 0x8053000b", true, SaveNotice::NoSpace},
               {"NS_ERROR_DOM_QUOTA_REACHED", true, SaveNotice::NoSpace}};
  for (const Case& c : cases) {
    Shelf shelf;
    shelf.refuse = c.why;
    shelf.full = c.full;
    Log log;
    SyncPrefStore store(std::make_unique<ShelfMedium>(shelf), log);
    store.SetInt("k", 1);
    store.flush();
    EXPECT_EQ(store.takeNotices(), std::vector<SaveNotice>{c.told}) << c.why;
    EXPECT_FALSE(store.saved()) << c.why;
    shelf.refuse.clear();
  }
}

// A damaged text that finds no room to be kept aside is not written over; once there is room, it
// is kept at the next save and saving goes on.
TEST(SyncPrefStore, ADamagedTextKeptAsideLaterLetsSavingResume) {
  Shelf shelf;
  shelf.text = "{\"a\": 1, \"b\": ";
  shelf.noRoomAside = true;
  Log log;
  SyncPrefStore store(std::make_unique<ShelfMedium>(shelf), log);
  EXPECT_EQ(store.takeNotices(), std::vector<SaveNotice>{SaveNotice::DamagedNotKept});
  EXPECT_FALSE(store.saving());
  store.SetInt("c", 3);
  store.flush();
  store.flush();
  EXPECT_TRUE(shelf.writes.empty());
  EXPECT_TRUE(store.takeNotices().empty()) << "told once";
  shelf.noRoomAside = false;
  store.flush();
  ASSERT_EQ(shelf.keptAside, std::vector<std::string>{"{\"a\": 1, \"b\": "});
  ASSERT_EQ(shelf.writes.size(), 1u);
  EXPECT_EQ(parsed(shelf.writes[0]), firstSave(nlohmann::json{{"c", 3}}));
  EXPECT_EQ(store.takeNotices(), std::vector<SaveNotice>{SaveNotice::Damaged});
  EXPECT_TRUE(store.saving());
  EXPECT_TRUE(store.saved());
}

// Damage the game finds inside a value of a sound text: the text as read is kept aside before the
// first write, and the player told.
TEST(SyncPrefStore, DamageFoundInsideAValueKeepsTheTextAsRead) {
  const std::string text = "{\"SAVEUNITXLIST\": \"AQ*AAAA=\", \"k\": 1}";
  for (bool room : {true, false}) {
    SCOPED_TRACE(room ? "room aside" : "no room aside");
    Shelf shelf;
    shelf.text = text;
    shelf.noRoomAside = !room;
    Log log;
    SyncPrefStore store(std::make_unique<ShelfMedium>(shelf), log);
    EXPECT_TRUE(store.takeNotices().empty());
    store.keepAsideDamaged("damaged values: SAVEUNITXLIST");
    EXPECT_EQ(store.takeNotices(),
              std::vector<SaveNotice>{room ? SaveNotice::Damaged : SaveNotice::DamagedNotKept});
    store.SetInt("k", 2);
    store.flush();
    EXPECT_EQ(shelf.keptAside, room ? std::vector<std::string>{text} : std::vector<std::string>{});
    EXPECT_EQ(shelf.writes.size(), room ? 1u : 0u);
    EXPECT_EQ(*shelf.text, room ? shelf.writes[0] : text);
  }
}

TEST(FileMedium, DamagedFileIsRenamedAsideAndTheFileWrittenAnew) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(folder.create("tavuli-sync-prefs", error)) << error;
  const fs::path dir = folder.path();
  const fs::path file = dir / "prefs.json";
  { std::ofstream(file) << "{\"a\": 1, \"b\": ["; }
  Log log;
  {
    SyncPrefStore store(std::make_unique<FileMedium>(file.string()), log);
    EXPECT_NE(store.damage(), "");
    ASSERT_EQ(store.keptAt(), (dir / "prefs.json.damaged").string());
    std::ifstream aside(store.keptAt());
    std::stringstream ss;
    ss << aside.rdbuf();
    EXPECT_EQ(ss.str(), "{\"a\": 1, \"b\": [");
    store.SetInt("a", 2);
  }
  SyncPrefStore reopened(std::make_unique<FileMedium>(file.string()), log);
  EXPECT_EQ(reopened.damage(), "");
  EXPECT_EQ(reopened.GetInt("a"), 2);
}

}  // namespace
}  // namespace tavuli
