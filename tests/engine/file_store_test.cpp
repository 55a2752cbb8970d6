// The file store when the file system misbehaves: failed calls, unreadable saves, a second game
// on the same save, and links. In each case the save in place stays whole and the player is told.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "backends/portable/json_file_store.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "support/faulty_file_io.h"
#include "support/store_folder.h"

namespace tavuli {
namespace {

namespace fs = std::filesystem;
using Call = FaultyFileIo::Call;

struct FileStoreTest : StoreFolderTest {
  // Names in the folder other than the save and its lock.
  std::vector<std::string> strays() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string n = e.path().filename().string();
      if (n != "prefs.json" && n != "prefs.json.lock") out.push_back(n);
    }
    return out;
  }
  // The file a clean store leaves after the values were set one after the other, one save each.
  std::string cleanRun(const std::vector<int>& saves) {
    const fs::path clean = dir / "clean" / "prefs.json";
    Log quiet;
    {
      JsonFilePrefStore store(clean.string(), quiet);
      for (int n : saves) {
        store.SetInt("n", n);
        store.SetString("名前", "マンモス" + std::to_string(n));
        store.flush();
        store.waitIdle();
      }
    }
    const std::string text = readAll(clean);
    fs::remove_all(clean.parent_path());
    return text;
  }
  // A world kept aside as a clean store keeps it: the same text, with no generation of its own.
  std::string keptAside(int n) { return formatPrefsText(parsePrefsText(cleanRun({n})).values); }
  static void save(PrefStore& store, int n) {
    store.SetInt("n", n);
    store.SetString("名前", "マンモス" + std::to_string(n));
    store.flush();
    store.waitIdle();
  }
};

// The calls one save over an earlier one makes, in order, found by recording a clean save.
std::vector<Call> callsOfOneSave(const fs::path& file) {
  fs::create_directories(file.parent_path());
  writeAll(file, "{\"n\": 0}");
  auto io = std::make_shared<FaultyFileIo>();
  Log quiet;
  JsonFilePrefStore store(file.string(), quiet, io);
  io->disarm();
  store.SetInt("n", 1);
  store.flush();
  store.waitIdle();
  return io->calls();
}

TEST_F(FileStoreTest, AnyFailedCallOfASaveKeepsThePreviousSaveTellsThePlayerAndTheNextSaveWorks) {
  const std::vector<Call> calls = callsOfOneSave(dir / "probe" / "prefs.json");
  fs::remove_all(dir / "probe");
  const auto rename = std::find(calls.begin(), calls.end(), Call::Rename);
  ASSERT_NE(rename, calls.end());
  const std::string previous = cleanRun({1});
  // The save numbers only the writes that reached the file.
  const std::string nextAfterLost = cleanRun({1, 3}), nextAfterKept = cleanRun({1, 2, 3});

  int cases = 0;
  for (Call kind : {Call::Open, Call::Write, Call::Fsync, Call::Close, Call::Rename}) {
    int nth = 0;
    for (auto at = calls.begin(); at != calls.end(); ++at) {
      if (*at != kind) continue;
      ++nth;
      const bool afterRename = at > rename;
      // Closing the folder after its sync cannot lose anything; every other failure is told.
      const bool told = !(afterRename && kind == Call::Close);
      for (int err : {EIO, ENOSPC}) {
        SCOPED_TRACE(std::string(FaultyFileIo::name(kind)) + " #" + std::to_string(nth) + " " +
                     std::strerror(err));
        ++cases;
        fs::remove(file);
        writeAll(file, previous);
        auto io = std::make_shared<FaultyFileIo>();
        Log seen;
        JsonFilePrefStore store(file.string(), seen, io);
        ASSERT_TRUE(store.takeNotices().empty());
        io->arm(kind, nth, err);
        save(store, 2);
        ASSERT_TRUE(io->fired());
        EXPECT_EQ(readAll(file), afterRename ? cleanRun({1, 2}) : previous)
            << "the save in place is whole";
        EXPECT_TRUE(strays().empty()) << "left behind: " << strays()[0];
        const std::vector<SaveNotice> notices = store.takeNotices();
        if (told) {
          ASSERT_EQ(notices.size(), 1u);
          EXPECT_EQ(notices[0], err == ENOSPC ? SaveNotice::NoSpace : SaveNotice::WriteFailed);
        } else {
          EXPECT_TRUE(notices.empty());
        }
        EXPECT_EQ(store.GetInt("n"), 2) << "play goes on with the world in memory";

        save(store, 3);
        EXPECT_EQ(readAll(file), afterRename ? nextAfterKept : nextAfterLost)
            << "the next save is the one a clean run makes";
        const std::vector<SaveNotice> after = store.takeNotices();
        if (told)
          EXPECT_EQ(after, std::vector<SaveNotice>{SaveNotice::SavingAgain});
        else
          EXPECT_TRUE(after.empty());
        EXPECT_TRUE(strays().empty());
      }
    }
  }
  EXPECT_GE(cases, 14) << "a save makes at least two opens, syncs and closes, a write and a rename";
}

TEST_F(FileStoreTest, ARepeatedFailureIsToldOnceAndANewKindOfFailureAgain) {
  auto io = std::make_shared<FaultyFileIo>();
  JsonFilePrefStore store(file.string(), log, io);
  std::vector<SaveNotice> told;
  auto step = [&](Call kind, int err, int n) {
    if (err)
      io->arm(kind, 1, err);
    else
      io->disarm();
    save(store, n);
    for (SaveNotice s : store.takeNotices()) told.push_back(s);
  };
  step(Call::Rename, ENOSPC, 1);
  step(Call::Write, ENOSPC, 2);  // same kind: not told again
  step(Call::Fsync, EIO, 3);     // another kind
  step(Call::Open, 0, 4);        // works
  step(Call::Open, EIO, 5);      // fails again after working: told again
  EXPECT_EQ(told, (std::vector<SaveNotice>{SaveNotice::NoSpace, SaveNotice::WriteFailed,
                                           SaveNotice::SavingAgain, SaveNotice::WriteFailed}));
}

struct UnreadableCase {
  const char* name;
  Call call;
  int nth;  // counted from the store's first call
  int err;
};

class UnreadableSaveTest : public FileStoreTest,
                           public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableSaveTest, IsNeitherWrittenOverNorCalledDamagedUntilItsPlaceIsFree) {
  const UnreadableCase& c = GetParam();
  const std::string good = cleanRun({7});
  writeAll(file, good);
  auto io = std::make_shared<FaultyFileIo>();
  // The store's own first calls: open the lock, open the save, read it.
  io->arm(c.call, c.nth, c.err);
  JsonFilePrefStore store(file.string(), log, io);
  ASSERT_TRUE(io->fired());
  EXPECT_EQ(store.takeNotices(), std::vector<SaveNotice>{SaveNotice::Unreadable});
  EXPECT_FALSE(store.saving());
  EXPECT_FALSE(store.HasKey("n"));
  save(store, 8);
  save(store, 9);
  EXPECT_EQ(readAll(file), good) << "an unreadable save is never written over";
  EXPECT_TRUE(strays().empty()) << "nor kept aside as damaged";
  EXPECT_TRUE(store.takeNotices().empty());

  // The player moves the file away: the game saves again.
  fs::rename(file, dir / "moved.json");
  save(store, 10);
  EXPECT_EQ(store.takeNotices(), std::vector<SaveNotice>{SaveNotice::SavingAgain});
  EXPECT_TRUE(store.saving());
  EXPECT_EQ(readAll(file), cleanRun({10}));
  EXPECT_EQ(readAll(dir / "moved.json"), good);
}

INSTANTIATE_TEST_SUITE_P(Reads, UnreadableSaveTest,
                         ::testing::Values(UnreadableCase{"OpenNotPermitted", Call::Open, 2,
                                                          EACCES},
                                           UnreadableCase{"OpenDeviceError", Call::Open, 2, EIO},
                                           UnreadableCase{"ReadDeviceError", Call::Read, 1, EIO}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileStoreTest, AFolderAtTheSavesPlaceIsNotASaveAndIsLeftAlone) {
  fs::create_directories(file / "inside");
  JsonFilePrefStore store(file.string(), log);
  EXPECT_EQ(store.takeNotices(), std::vector<SaveNotice>{SaveNotice::Unreadable});
  save(store, 1);
  EXPECT_TRUE(fs::is_directory(file / "inside"));
}

TEST_F(FileStoreTest, ADamagedSaveThatCannotBeKeptAsideIsNotWrittenOver) {
  const std::string damaged = "{\"n\": 5, \"x\": [1]";
  writeAll(file, damaged);
  auto io = std::make_shared<FaultyFileIo>();
  io->arm(Call::Rename, 1, EIO);
  JsonFilePrefStore store(file.string(), log, io);
  ASSERT_TRUE(io->fired());
  EXPECT_EQ(store.takeNotices(), std::vector<SaveNotice>{SaveNotice::DamagedNotKept});
  EXPECT_FALSE(store.saving());
  save(store, 6);
  EXPECT_EQ(readAll(file), damaged);
  EXPECT_TRUE(strays().empty());
}

TEST_F(FileStoreTest, ASaveFarLargerThanAnyRealOneIsKeptAsideUnreadAndANewOneStarts) {
  const std::string huge =
      "{\"n\": 1, \"pad\": \"" + std::string(3 * kMaxPrefsTextBytes, 'x') + "\"}";
  writeAll(file, huge);
  auto io = std::make_shared<FaultyFileIo>();
  io->disarm();
  JsonFilePrefStore store(file.string(), log, io);
  const std::vector<Call> calls = io->calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), Call::Read), 0) << "not read at all";
  EXPECT_EQ(store.takeNotices(), std::vector<SaveNotice>{SaveNotice::Damaged});
  EXPECT_TRUE(store.values().empty());
  store.waitIdle();
  ASSERT_EQ(strays().size(), 1u);
  EXPECT_EQ(fs::file_size(dir / strays()[0]), huge.size()) << "kept aside whole";
  save(store, 2);
  EXPECT_EQ(readAll(file), cleanRun({2}));
}

TEST_F(FileStoreTest, ASecondStoreOnTheSameSaveReadsItButNeverWrites) {
  const std::string first = cleanRun({1});
  writeAll(file, first);
  auto owner = std::make_unique<JsonFilePrefStore>(file.string(), log);
  EXPECT_TRUE(owner->saving());
  {
    Log second;
    JsonFilePrefStore other(file.string(), second);
    EXPECT_EQ(other.takeNotices(), std::vector<SaveNotice>{SaveNotice::InUse});
    EXPECT_FALSE(other.saving());
    EXPECT_EQ(other.GetInt("n"), 1) << "it plays from the save";
    save(other, 50);
    EXPECT_EQ(readAll(file), first);
  }
  save(*owner, 2);
  EXPECT_EQ(readAll(file), cleanRun({1, 2})) << "the first store still saves";
  owner.reset();
  JsonFilePrefStore next(file.string(), log);
  EXPECT_TRUE(next.saving()) << "the lock goes with its store";
  EXPECT_TRUE(next.takeNotices().empty());
}

// The second game once the first has quit: it saves from then on when the save is still the one
// it read (also when nothing was stored at all), and takes the lock from any later game.
TEST_F(FileStoreTest, ASecondStoreSavesOnceTheFirstHasQuitLeavingTheSaveAsItWasRead) {
  for (const bool storedBefore : {true, false}) {
    SCOPED_TRACE(storedBefore ? "a save in place" : "nothing stored");
    fs::remove(file);
    if (storedBefore) writeAll(file, cleanRun({1}));
    auto owner = std::make_unique<JsonFilePrefStore>(file.string(), log);
    Log second;
    JsonFilePrefStore other(file.string(), second);
    other.setLockRetry(std::chrono::milliseconds(0));
    EXPECT_EQ(other.takeNotices(), std::vector<SaveNotice>{SaveNotice::InUse});
    save(other, 50);
    EXPECT_EQ(fs::exists(file), storedBefore) << "not while the first lives";
    owner.reset();  // it quits with nothing new to save
    save(other, 51);
    EXPECT_EQ(other.takeNotices(), std::vector<SaveNotice>{SaveNotice::SavingAgain});
    EXPECT_TRUE(other.saving());
    EXPECT_TRUE(other.saved());
    EXPECT_EQ(readAll(file), storedBefore ? cleanRun({1, 51}) : cleanRun({51}));
    EXPECT_TRUE(strays().empty()) << "nothing kept aside";
    Log third;
    JsonFilePrefStore later(file.string(), third);
    EXPECT_EQ(later.takeNotices(), std::vector<SaveNotice>{SaveNotice::InUse})
        << "the lock is the second store's now";
  }
}

// The first game saved a newer world before it quit, or never quit: the newer save is never
// written over, and the second game's world is kept beside it, up to date when it quits.
TEST_F(FileStoreTest, ASecondStoreKeepsItsWorldAsideRatherThanOverANewerSave) {
  for (const bool firstQuits : {true, false}) {
    SCOPED_TRACE(firstQuits ? "the first quits after a newer save" : "the first plays on");
    for (const std::string& n : strays()) fs::remove(dir / n);
    writeAll(file, cleanRun({1}));
    auto owner = std::make_unique<JsonFilePrefStore>(file.string(), log);
    std::string keptAs;
    {
      Log second;
      JsonFilePrefStore other(file.string(), second);
      other.setLockRetry(std::chrono::milliseconds(0));
      EXPECT_EQ(other.takeNotices(), std::vector<SaveNotice>{SaveNotice::InUse});
      save(other, 50);
      save(*owner, 2);
      if (firstQuits) {
        owner.reset();
        save(other, 51);
        EXPECT_EQ(other.takeNotices(), std::vector<SaveNotice>{SaveNotice::KeptAside});
        EXPECT_FALSE(other.saving());
        ASSERT_EQ(strays().size(), 1u);
        EXPECT_EQ(readAll(dir / strays()[0]), keptAside(51));
        save(other, 52);  // plays on, still not over the newer save
      }
      keptAs = other.keepAsideUnsaved();  // as at quit
      EXPECT_FALSE(keptAs.empty());
      EXPECT_TRUE(other.takeNotices().empty());
    }
    EXPECT_EQ(readAll(file), cleanRun({1, 2})) << "the newer save stays whole";
    ASSERT_EQ(strays().size(), 1u) << "one world kept aside, brought up to date";
    EXPECT_EQ((dir / strays()[0]).string(), keptAs);
    EXPECT_EQ(strays()[0].rfind("prefs.json.other-copy-", 0), 0u) << strays()[0];
    EXPECT_EQ(readAll(keptAs), keptAside(firstQuits ? 52 : 50));
    owner.reset();
  }
}

TEST_F(FileStoreTest, ALinkAtTheSavesPlaceIsWrittenThroughToItsTarget) {
  fs::create_directories(dir / "real");
  const fs::path target = dir / "real" / "save.json";
  writeAll(target, cleanRun({1}));
  fs::create_symlink(fs::path("real") / "save.json", file);  // relative, as a player makes it
  {
    JsonFilePrefStore store(file.string(), log);
    EXPECT_EQ(store.GetInt("n"), 1);
    save(store, 2);
  }
  EXPECT_TRUE(fs::is_symlink(file)) << "the link stays a link";
  EXPECT_EQ(readAll(target), cleanRun({1, 2}));

  // A damaged target is kept aside beside the target, and the link still leads to the new save.
  writeAll(target, "not json");
  {
    JsonFilePrefStore store(file.string(), log);
    EXPECT_EQ(store.takeNotices(), std::vector<SaveNotice>{SaveNotice::Damaged});
    save(store, 3);
  }
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(readAll(target), cleanRun({3}));
  size_t kept = 0;
  for (const auto& e : fs::directory_iterator(dir / "real"))
    if (e.path().filename().string().rfind("save.json.damaged-", 0) == 0) ++kept;
  EXPECT_EQ(kept, 1u);
}

// A link planted where the store writes its temporary file never carries the save elsewhere.
TEST_F(FileStoreTest, ALinkAtTheTemporaryFilesPlaceIsNotFollowed) {
  const fs::path victim = dir / "victim.txt";
  writeAll(victim, "not yours");
  fs::create_symlink(victim, dir / "prefs.json.tmp");
  JsonFilePrefStore store(file.string(), log);
  save(store, 1);
  EXPECT_EQ(readAll(victim), "not yours");
  EXPECT_EQ(readAll(file), cleanRun({1}));
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_TRUE(store.takeNotices().empty());
}

// A FIFO at the save's place would block the start for good if it were opened to be read.
TEST_F(FileStoreTest, AFifoAtTheSavesPlaceIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0) << std::strerror(errno);
  JsonFilePrefStore store(file.string(), log);
  EXPECT_EQ(store.takeNotices(), std::vector<SaveNotice>{SaveNotice::Unreadable});
  EXPECT_FALSE(store.saving());
  save(store, 1);
  struct stat st {};
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it is";
  EXPECT_FALSE(store.saved());
}

// Damage the game finds inside a value: the file as it was read is kept aside whole, and the
// reduced world written in its place only then.
TEST_F(FileStoreTest, DamageFoundInsideAValueKeepsTheFileAsideBeforeItIsWrittenOver) {
  const std::string text = "{\"SAVEUNITXLIST\": \"AQ*AAAA=\", \"n\": 1}";
  writeAll(file, text);
  {
    JsonFilePrefStore store(file.string(), log);
    EXPECT_TRUE(store.takeNotices().empty()) << "the text itself is sound";
    store.keepAsideDamaged("damaged values: SAVEUNITXLIST");
    EXPECT_EQ(store.takeNotices(), std::vector<SaveNotice>{SaveNotice::Damaged});
    store.keepAsideDamaged("damaged values: SAVEUNITZLIST");
    EXPECT_TRUE(store.takeNotices().empty()) << "kept and told once";
    save(store, 2);
    EXPECT_TRUE(store.saved());
  }
  ASSERT_EQ(strays().size(), 1u);
  EXPECT_EQ(strays()[0].rfind("prefs.json.damaged-", 0), 0u);
  EXPECT_EQ(readAll(dir / strays()[0]), text);
  EXPECT_EQ(parsePrefsText(readAll(file)).values.at("n"), PrefValue(2)) << "then saved anew";

  // When it cannot be kept aside, nothing is written over it.
  writeAll(file, text);
  fs::remove(dir / strays()[0]);
  auto io = std::make_shared<FaultyFileIo>();
  io->disarm();
  JsonFilePrefStore store(file.string(), log, io);
  io->arm(Call::Rename, 1, EIO);
  store.keepAsideDamaged("damaged values: SAVEUNITXLIST");
  EXPECT_EQ(store.takeNotices(), std::vector<SaveNotice>{SaveNotice::DamagedNotKept});
  io->disarm();
  save(store, 3);
  EXPECT_EQ(readAll(file), text);
  EXPECT_FALSE(store.saved());
}

}  // namespace
}  // namespace tavuli
