// The desktop's preference store: the stored text in one file, written atomically off the frame.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs.h"

namespace tavuli {

class FileIo;
class Log;

// One JSON object in a file (the stored text above), replaced atomically: write a temporary
// file, fsync, rename, fsync the folder. Writes happen off the frame, coalesced. A symbolic link
// at the save's place is written through to its target.
//  - A damaged file is kept aside under a dated name; the store starts from the keys it could
//    still read. If it cannot be kept aside, the store never writes over it.
//  - A file that exists but cannot be read (permission, device error) is never written over nor
//    called damaged; the store keeps its values in memory only.
//  - One store writes a save at a time: a lock file beside it is held while the store lives. A
//    second store on the same save reads it but never writes while the first lives; it tries
//    the lock again now and then. Once it has it, it saves from then on if the save is still the
//    one it read; if the other game saved a newer world meanwhile, that save stays and this
//    store's world is kept beside it under a dated name (".other-copy-DATE"), as it is at exit
//    when the lock never came free. Every write is numbered (kGenerationKey): a save of a later
//    generation than this store read or wrote, which a game without the lock put there, is
//    never written over either; this store's world is kept beside it in the same way.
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
  // The file, as an absolute path.
  std::string savedIn() const override;
  // False while the store holds back from writing (see above).
  bool saving() const override { return hold_ == Hold::None; }
  bool saved() const override { return saving() && !dirty_ && !unsaved_; }
  void keepAsideDamaged(const std::string& why) override;
  std::string keepAsideUnsaved() override;
  // As ".replaced-DATE" beside the save.
  std::string keepAsideWorld() override;
  // How often a store held back by another game tries the lock again (tests: zero).
  void setLockRetry(std::chrono::milliseconds every) { lockRetry_ = every; }
  // Synchronous atomic write of a stored text to `path`, which must not be a symbolic link
  // (shared with the writer thread).
  static bool writeAtomically(FileIo& io, const std::string& path, const std::string& text,
                              std::string* error);

 private:
  // Superseded: another game saved a newer world than the one this store read.
  enum class Hold { None, Unreadable, DamagedNotKept, InUse, Superseded };
  struct WriteResult;
  struct Writer;
  void read();
  void keepAside(const std::string& why);
  bool takeLock();
  void retryLock();
  std::optional<std::string> readBytes(bool* ok) const;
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
  std::optional<std::string> asRead_;  // the stored bytes at the start (none: nothing stored)
  int generation_ = 0;                 // their generation (kGenerationKey)
  bool readWhole_ = true;              // they were read and are a sound save
  std::string otherCopy_;              // where this store's world is kept aside, once it is
  bool asideFresh_ = false;            // and it holds the world as it is now
  std::chrono::milliseconds lockRetry_{1000};
  std::chrono::steady_clock::time_point nextLockTry_{};
  std::optional<SaveNotice> failing_;  // the failure last reported, until a save works again
  std::unique_ptr<Writer> writer_;
};

}  // namespace tavuli
