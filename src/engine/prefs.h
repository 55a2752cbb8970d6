// The key-value preference store of strings and integers where the game is saved.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavuli {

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
  KeptAside,       // another game saved a newer world: this one's is kept beside it, not over it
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
  // At quit, when the world could not be saved (another game holds the save, or saving failed):
  // keeps it under a new name beside the save, so that the session is not lost. Returns where,
  // or "" when nothing was kept (nothing to keep, or keeping failed too).
  virtual std::string keepAsideUnsaved() { return ""; }
  // Before the world is replaced by another (one the player imported): keeps the whole stored
  // text as it stands now, the world in play included, under a new name beside the save.
  // Returns where, or "" when it could not be kept, and then nothing may replace the world.
  virtual std::string keepAsideWorld() { return ""; }
  // Where the save is kept, as the player is told in the settings; "" when it is kept nowhere
  // lasting (a store in memory).
  virtual std::string savedIn() const { return ""; }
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
// Every stored text is numbered: a store writes the generation it read (or last wrote) plus one,
// and never writes over a stored text of a later generation than that, which only another game
// (a second copy, another tab) can have written. A text without the number, as every save was
// before it, is generation 0. The number is the store's own: it is not among the values the game
// reads and writes.
inline constexpr const char* kGenerationKey = "SAVE世代";

struct PrefsText {
  std::map<std::string, PrefValue> values;  // every entry that could be read
  int generation = 0;                       // kGenerationKey, 0 when it is absent
  bool damaged = false;                     // the text as a whole is not a sound store
  bool tooLarge = false;                    // damaged by its size alone: nothing was read
  std::string problem;                      // why it is damaged, for the log
};

// A real save is about 2 KB; a text this large is not one, and reading it whole would stall
// the game at every start and save.
inline constexpr size_t kMaxPrefsTextBytes = 1 << 20;

// Reads a stored text. Entries that are neither text nor whole numbers in the int range are
// left out and make the text damaged; so do a generation that is not a number from 0 up, a text
// that is not a JSON object and one larger than kMaxPrefsTextBytes (which is not parsed at all).
PrefsText parsePrefsText(const std::string& text);
// The stored text of `values` and, when it is above 0, `generation`; read back whole by
// parsePrefsText. Text that is not valid UTF-8 is written with replacement characters rather
// than failing.
std::string formatPrefsText(const std::map<std::string, PrefValue>& values, int generation = 0);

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
  // Kept in memory, as the store itself is.
  std::string keepAsideWorld() override {
    keptAside_.push_back(values_);
    return "memory";
  }
  const std::vector<std::map<std::string, PrefValue>>& keptAside() const { return keptAside_; }

 protected:
  std::map<std::string, PrefValue> values_;

 private:
  std::vector<std::map<std::string, PrefValue>> keptAside_;
};

}  // namespace tavuli
