// A preference store written out whole, synchronously, on the game's thread at every flush that
// follows a change: for places where no writer thread may run (the browser, node). Where the
// text lives is the medium's business: one key of the browser's localStorage, or one file. It
// reads and writes the same text as the file store (parsePrefsText, formatPrefsText); a damaged
// text is kept aside before anything is written over it, what could still be read is kept, and
// the player is told (SaveNotice) as with the file store. Every write is numbered
// (kGenerationKey) one past the generation read or last written, after a look at the stored
// text: one of a later generation, which another game (another tab) saved, is never written
// over; this store's world is kept aside beside it instead, and follows play there.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/prefs.h"

namespace tavuli {

class Log;

class SyncPrefStore : public MemoryPrefStore {
 public:
  class Medium {
   public:
    virtual ~Medium() = default;
    // The stored text into `text` (left empty when nothing is stored yet); false when something
    // is stored but could not be read (it is then neither called damaged nor written over).
    virtual bool read(std::optional<std::string>& text) = 0;
    // Why a write failed: the reason for the log, and whether the medium is full (the browser
    // says so by the exception's name or code, never only in its message).
    struct Refusal {
      std::string why;
      bool full = false;
    };
    // Replaces the stored text; false and the refusal when it could not.
    virtual bool write(const std::string& text, Refusal& refusal) = 0;
    // Keeps a damaged text where a later write cannot reach it; where it went, "" when it could
    // not (tried again at later saves).
    virtual std::string keepAside(const std::string& text) = 0;
    // Keeps this game's world (`text`) beside a newer stored one: at `previous` when it was
    // kept there before, otherwise in a new place. Where it went, "" when it could not.
    virtual std::string keepOther(const std::string& text, const std::string& previous) = 0;
    // Keeps a sound text (the world before another replaces it) under a new name marked with
    // `label`; where it went, "" when it could not (or the medium keeps nothing aside).
    virtual std::string keepCopy(const std::string& text, const std::string& label) {
      (void)text;
      (void)label;
      return "";
    }
    // Where the text lives, for messages.
    virtual std::string where() const = 0;
    // Where it lives, in the player's words (the settings show it).
    virtual std::string toldToPlayer() const { return where(); }
  };

  SyncPrefStore(std::unique_ptr<Medium> medium, Log& log);
  ~SyncPrefStore() override;  // writes pending changes
  SyncPrefStore(const SyncPrefStore&) = delete;
  SyncPrefStore& operator=(const SyncPrefStore&) = delete;

  void SetString(const std::string& key, const std::string& value) override;
  void SetInt(const std::string& key, int value) override;
  void DeleteKey(const std::string& key) override;
  void flush() override;
  void waitIdle() override;  // writes what a paced flush held back
  bool saving() const override { return !keepOff_ && !superseded_; }
  bool saved() const override { return saving() && !dirty_; }
  void keepAsideDamaged(const std::string& why) override;
  std::string keepAsideWorld() override;
  std::string savedIn() const override { return medium_->toldToPlayer(); }

  // What was wrong with the stored text at start ("" when it was sound or absent), for the
  // player; and where the damaged text was kept ("" when it could not be kept).
  const std::string& damage() const { return damage_; }
  const std::string& keptAt() const { return keptAt_; }
  // The generation of the stored text last read or written (kGenerationKey).
  int generation() const { return generation_; }

  // Paces the writes as the file store's writer thread does, for a game that runs many frames
  // in the time of one write (node): a flush while the last write would still be under way on a
  // thread of its own (as long again as it took) only leaves the change pending, and the first
  // flush after that writes the newest text, so a burst of changes costs one write. waitIdle()
  // and closing write at once. Off by default: the page writes at every frame that changed
  // something, its frames being far longer than a write.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  void paceLikeAWriter(Clock now = &std::chrono::steady_clock::now) { now_ = std::move(now); }

 private:
  std::unique_ptr<Medium> medium_;
  Log& log_;
  bool dirty_ = false;
  // Keeps `text` aside as damaged (`why`) and tells the player; true when it was kept.
  bool keepAside(const std::string& text);
  // The stored text must not be written over: it could not be read, or it was damaged and could
  // not be kept aside (yet: `aside_` holds it until it can). The game plays on without saving.
  bool keepOff_ = false;
  std::string damage_, keptAt_, lastError_;
  std::string stored_;                // the text as read, until it is first written over
  std::optional<std::string> aside_;  // a damaged text still to be kept aside
  bool written_ = false;
  int generation_ = 0;
  // The text of a write that failed, which may have landed all the same, and its generation.
  std::optional<std::pair<std::string, int>> unsure_;
  // A newer stored text is in place: this world is kept beside it (at `otherAt_` once it is).
  bool superseded_ = false;
  std::string otherAt_;
  // Compares the stored text with the generation read; false when it must not be written over.
  bool mayWrite(Medium::Refusal& refusal);
  void keepOther();
  Clock now_;  // set when paced
  std::chrono::steady_clock::time_point busyUntil_{};
};

// One file, replaced atomically at every write; a damaged one is renamed aside with a number.
class FileMedium : public SyncPrefStore::Medium {
 public:
  explicit FileMedium(std::string path) : path_(std::move(path)) {}
  bool read(std::optional<std::string>& text) override;
  bool write(const std::string& text, Refusal& refusal) override;
  std::string keepAside(const std::string& text) override;
  std::string keepOther(const std::string& text, const std::string& previous) override;
  std::string keepCopy(const std::string& text, const std::string& label) override;
  std::string where() const override { return path_; }

 private:
  std::string path_;
};

}  // namespace tavuli
