// The key-value preference store of strings and integers where the game is saved.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavuli {

class FileIo;
class Log;

// What the player must be told about the save. A store reports each once, when it happens; a
// failure that repeats is not reported again until saving has worked in between.
enum class SaveNotice {
  Damaged,         // the save was damaged: kept aside, the game goes on from what could be read
  DamagedNotKept,  // the save was damaged and could not be kept aside: it is not saved over
  Unreadable,      // the save exists but could not be read: it is not saved over
  InUse,           // another game is saving into the same place: this one does not save
  NoSpace,         // a save failed: no room left
  NotAllowed,      // a save failed: writing there is not permitted
  WriteFailed,     // a save failed for another reason (a device error)
  SavingAgain,     // saving works again after a failure
};
// The word of the event line "notice WORD".
const char* saveNoticeWord(SaveNotice notice);

class PrefStore {
 public:
  virtual ~PrefStore() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
  virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  // Writes pending changes out (the engine calls it after a frame that changed the store, and
  // at exit). Cheap when nothing changed.
  virtual void flush() {}
  // Blocks until every write started so far is on disk (exit, tests).
  virtual void waitIdle() {}
  // The game found damage inside a stored value (an array that does not decode, arrays that
  // disagree): the stored text is kept aside as a damaged text is, before anything is written
  // over it, and the player is told. A store with no stored text to keep only tells.
  virtual void keepAsideDamaged(const std::string& why) {
    (void)why;
    tell(SaveNotice::Damaged);
  }
  // False while the store holds back from writing (another game saves there; the stored text
  // could not be read, or was damaged and could not be kept aside).
  virtual bool saving() const { return true; }
  // Everything handed to the store is stored: false when the last write failed or changes wait
  // (ask after waitIdle).
  virtual bool saved() const { return true; }
  // What the player must be told since the last call, oldest first (the engine asks after
  // every flush and shows them in the game).
  std::vector<SaveNotice> takeNotices() {
    std::vector<SaveNotice> out;
    out.swap(notices_);
    return out;
  }

 protected:
  void tell(SaveNotice notice) { notices_.push_back(notice); }

 private:
  std::vector<SaveNotice> notices_;
};

using PrefValue = std::variant<std::string, int>;

// The stored text of a whole store, the same for every back end that keeps it as text (a file,
// the browser's local storage): one JSON object whose values are strings or integers.
struct PrefsText {
  std::map<std::string, PrefValue> values;  // every entry that could be read
  bool damaged = false;                     // the text as a whole is not a sound store
  bool tooLarge = false;                    // damaged by its size alone: nothing was read
  std::string problem;                      // why it is damaged, for the log
};

// A real save is about 2 KB; a text this large is not one, and reading it whole would stall
// the game at every start and save.
inline constexpr size_t kMaxPrefsTextBytes = 1 << 20;

// Reads a stored text. Entries that are neither text nor whole numbers in the int range are
// left out and make the text damaged; so do a text that is not a JSON object and one larger
// than kMaxPrefsTextBytes (which is not parsed at all).
PrefsText parsePrefsText(const std::string& text);
// The stored text of `values`, read back whole by parsePrefsText. Text that is not valid UTF-8
// is written with replacement characters rather than failing.
std::string formatPrefsText(const std::map<std::string, PrefValue>& values);

class MemoryPrefStore : public PrefStore {
 public:
  bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
  std::string GetString(const std::string& key, const std::string& fallback = "") const override;
  int GetInt(const std::string& key, int fallback = 0) const override;
  void SetString(const std::string& key, const std::string& value) override {
    values_[key] = value;
  }
  void SetInt(const std::string& key, int value) override { values_[key] = value; }
  void DeleteKey(const std::string& key) override { values_.erase(key); }
  const std::map<std::string, PrefValue>& values() const { return values_; }

 protected:
  std::map<std::string, PrefValue> values_;
};

// One JSON object in a file (the stored text above), replaced atomically: write a temporary
// file, fsync, rename, fsync the folder. Writes happen off the frame, coalesced. A symbolic link
// at the save's place is written through to its target.
//  - A damaged file is kept aside under a dated name; the store starts from the keys it could
//    still read. If it cannot be kept aside, the store never writes over it.
//  - A file that exists but cannot be read (permission, device error) is never written over nor
//    called damaged; the store keeps its values in memory only.
//  - One store writes a save at a time: a lock file beside it is held while the store lives. A
//    second store on the same save reads it but never writes.
// In each case, and when a save fails, the player is told (SaveNotice). Saving resumes when the
// place of an unreadable or damaged file becomes free (the player moved the file away).
class JsonFilePrefStore : public MemoryPrefStore {
 public:
  // `io` reaches the file system (default: the real one; tests pass one that fails on purpose).
  JsonFilePrefStore(std::string path, Log& log, std::shared_ptr<FileIo> io = nullptr);
  ~JsonFilePrefStore() override;  // writes pending changes
  void SetString(const std::string& key, const std::string& value) override;
  void SetInt(const std::string& key, int value) override;
  void DeleteKey(const std::string& key) override;
  void flush() override;
  void waitIdle() override;
  const std::string& path() const { return path_; }
  // False while the store holds back from writing (see above).
  bool saving() const override { return hold_ == Hold::None; }
  bool saved() const override { return saving() && !dirty_ && !unsaved_; }
  void keepAsideDamaged(const std::string& why) override;
  // Synchronous atomic write of a stored text to `path`, which must not be a symbolic link
  // (shared with the writer thread).
  static bool writeAtomically(FileIo& io, const std::string& path, const std::string& text,
                              std::string* error);

 private:
  enum class Hold { None, Unreadable, DamagedNotKept, InUse };
  struct WriteResult;
  struct Writer;
  void read();
  void keepAside(const std::string& why);
  bool takeLock();
  bool placeIsFree() const;
  void report(const std::vector<WriteResult>& results);
  std::string path_;    // as given
  std::string target_;  // the file itself, links followed
  Log& log_;
  std::shared_ptr<FileIo> io_;
  bool dirty_ = false;
  bool unsaved_ = false;    // the last write failed: the next save writes even an unchanged world
  bool keptAside_ = false;  // the file as read is kept aside (it was damaged)
  bool submitted_ = false;  // a write was handed to the writer: the file is no longer as read
  Hold hold_ = Hold::None;
  int lockFd_ = -1;
  std::optional<SaveNotice> failing_;  // the failure last reported, until a save works again
  std::unique_ptr<Writer> writer_;
};

}  // namespace tavuli
