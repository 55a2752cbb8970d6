// The JSON file store (json_file_store.h): reading, keeping a damaged file aside, the lock, the
// writer thread and the atomic replace.
#include "backends/portable/json_file_store.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "backends/portable/file_io.h"
#include "backends/portable/whole_file.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace tavuli {

namespace fs = std::filesystem;

namespace {

std::string stamp() {
  // Wall-clock time only names the kept-aside file; nothing in the game depends on it.
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// The file a chain of symbolic links ends at (the path itself when it is none).
std::string followLinks(const std::string& path) {
  fs::path p(path);
  std::error_code ec;
  for (int i = 0; i < 40 && fs::is_symlink(p, ec); ++i) {
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) break;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p.string();
}

bool fail(std::string* error, const std::string& what) {
  const int saved = errno;
  if (error) *error = what + ": " + std::strerror(saved);
  errno = saved;
  return false;
}

// The generation after `g`; the number stays at its top rather than wrapping round.
int nextGeneration(int g) {
  return g < std::numeric_limits<int>::max() ? g + 1 : g;
}

SaveNotice failureKind(int err) {
  if (err == ENOSPC || err == EDQUOT) return SaveNotice::NoSpace;
  if (err == EACCES || err == EPERM || err == EROFS) return SaveNotice::NotAllowed;
  return SaveNotice::WriteFailed;
}

}  // namespace

// ---------------------------------------------------------------- the writer thread

struct JsonFilePrefStore::WriteResult {
  bool ok = false;
  std::string error;  // what failed, for the log
  int err = 0;        // its errno
  int newer = -1;     // not written: the stored save is of this later generation
};

// Takes the newest snapshot and writes it; snapshots handed in while one is being written
// replace each other, so a burst of changes costs one write. Each write is numbered one past the
// generation the store read or last wrote, and none is made over a stored save of a later one.
struct JsonFilePrefStore::Writer {
  Writer(FileIo& io, std::string path, int generation)
      : io(io), path(std::move(path)), generation(generation), thread([this] { run(); }) {}
  ~Writer() {
    {
      std::lock_guard<std::mutex> lock(m);
      stop = true;
    }
    cv.notify_all();
    thread.join();
  }
  void submit(std::map<std::string, PrefValue> text) {
    {
      std::lock_guard<std::mutex> lock(m);
      pending = std::move(text);
    }
    cv.notify_all();
  }
  void waitIdle() {
    std::unique_lock<std::mutex> lock(m);
    idle.wait(lock, [this] { return !pending && !busy; });
  }
  // Outcomes of the writes finished since the last call (reported on the game's thread: the log
  // and the notices are not shared).
  std::vector<WriteResult> takeResults() {
    std::lock_guard<std::mutex> lock(m);
    std::vector<WriteResult> out;
    out.swap(results);
    return out;
  }

  FileIo& io;
  std::string path;
  std::mutex m;
  std::condition_variable cv, idle;
  std::optional<std::map<std::string, PrefValue>> pending;
  bool busy = false, stop = false;
  int generation;  // read or last written by this store (the writer's own once it runs)
  std::vector<WriteResult> results;
  std::thread thread;  // last: starts once everything above exists

 private:
  void run() {
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      cv.wait(lock, [this] { return stop || pending; });
      if (!pending) return;  // stopping with nothing left to write
      const std::map<std::string, PrefValue> values = std::move(*pending);
      pending.reset();
      busy = true;
      lock.unlock();
      WriteResult r = write(values);
      lock.lock();
      busy = false;
      results.push_back(std::move(r));
      idle.notify_all();
    }
  }

  WriteResult write(const std::map<std::string, PrefValue>& values) {
    WriteResult r;
    // The lock is held, so only a game that does without it (a file system with no locks, the
    // wasm build's store, a copy of the file put in place) can have saved since.
    std::optional<std::string> stored;
    if (!readStored(stored, r)) return r;
    if (stored && unsure && *stored == unsure->first) generation = unsure->second;
    unsure.reset();
    const int found = stored ? parsePrefsText(*stored).generation : 0;
    if (found > generation) {
      r.newer = found;
      return r;
    }
    const int next = nextGeneration(generation);
    const std::string text = formatPrefsText(values, next);
    r.ok = writeAtomically(io, path, text, &r.error);
    r.err = r.ok ? 0 : errno;
    if (r.ok)
      generation = next;
    else
      unsure.emplace(text, next);  // it may be in place all the same (a failed folder sync)
    return r;
  }

  // The save as it is now (none: nothing there); false, with the reason in `r`, when it cannot
  // be read, and then nothing is written over it.
  bool readStored(std::optional<std::string>& stored, WriteResult& r) {
    const int fd = io.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return true;
      r.err = errno;
      fail(&r.error, "cannot open " + path + " to compare it with the world read");
      return false;
    }
    std::string text;
    char buf[1 << 14];
    for (;;) {
      const ssize_t n = io.read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        r.err = errno;
        fail(&r.error, "cannot read " + path + " to compare it with the world read");
        io.close(fd);
        return false;
      }
      if (n == 0) break;
      text.append(buf, size_t(n));
      if (text.size() > kMaxPrefsTextBytes) break;  // no save: its number reads 0
    }
    if (io.close(fd) != 0) {
      r.err = errno;
      fail(&r.error, "cannot close " + path + " after comparing it");
      return false;
    }
    stored = std::move(text);
    return true;
  }

  // The text of a write that failed, which may have reached the file all the same, and its
  // generation.
  std::optional<std::pair<std::string, int>> unsure;
};

// ---------------------------------------------------------------- opening

JsonFilePrefStore::JsonFilePrefStore(std::string path, Log& log, std::shared_ptr<FileIo> io)
    : path_(std::move(path)),
      target_(followLinks(path_)),
      log_(log),
      io_(io ? std::move(io) : std::make_shared<FileIo>()) {
  takeLock();
  read();
  writer_ = std::make_unique<Writer>(*io_, target_, generation_);
}

std::string JsonFilePrefStore::savedIn() const {
  std::error_code ec;
  const std::filesystem::path whole = std::filesystem::absolute(path_, ec);
  return ec ? path_ : whole.lexically_normal().string();
}

JsonFilePrefStore::~JsonFilePrefStore() {
  if (writer_) report(writer_->takeResults());
  if (unsaved_) dirty_ = true;  // one more try at exit
  nextLockTry_ = {};            // and one more for the lock, if the other game has quit
  flush();
  waitIdle();
  // Never gone unsaved in silence: a world the other game kept from the save stays beside it.
  if (hold_ == Hold::InUse || hold_ == Hold::Superseded) keepAsideUnsaved();
  writer_.reset();
  if (lockFd_ >= 0) io_->close(lockFd_);
}

bool JsonFilePrefStore::takeLock() {
  if (lockFd_ >= 0) return true;
  if (hold_ == Hold::InUse) return false;
  const fs::path dir = fs::path(target_).parent_path();
  std::error_code ec;
  if (!dir.empty()) fs::create_directories(dir, ec);
  const std::string lock = target_ + ".lock";
  const int fd = io_->open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;  // reported by the save that needs it
  if (io_->flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      io_->close(fd);
      hold_ = Hold::InUse;
      log_.warn("Another game is saving into " + path_ + "; this one plays on without saving.");
      tell(SaveNotice::InUse);
      return false;
    }
    // A file system without locks: saving matters more than guarding against a double launch.
    log_.info("The save " + path_ + " cannot be locked (" + std::strerror(err) +
              "); saving anyway.");
  }
  lockFd_ = fd;
  return true;
}

void JsonFilePrefStore::read() {
  // Without blocking: a FIFO (or a device) at the save's place must not hang the start; fstat
  // below refuses whatever is not a plain file.
  const int fd = io_->open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return;  // nothing saved yet
  }
  readWhole_ = false;  // until it is read and found sound
  int err = fd < 0 ? errno : 0;
  bool tooLarge = false;
  std::string text;
  if (fd >= 0) {
    struct stat st {};
    if (io_->fstat(fd, &st) != 0) {
      err = errno;
    } else if (!S_ISREG(st.st_mode)) {
      err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    } else if (uint64_t(st.st_size) > kMaxPrefsTextBytes) {
      tooLarge = true;  // not read at all: it could only be damaged, and reading it would stall
    } else {
      char buf[1 << 16];
      for (;;) {
        const ssize_t n = io_->read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          err = errno;
          break;
        }
        if (n == 0) break;
        text.append(buf, size_t(n));
        if (text.size() > kMaxPrefsTextBytes) {
          tooLarge = true;  // it grew while being read
          break;
        }
      }
    }
    io_->close(fd);
  }
  if (err) {
    // Neither damaged nor absent: it may read well next time, so nothing may replace it.
    log_.warn("The saved game " + path_ + " could not be read (" + std::strerror(err) +
              "); the game plays on without saving so that it is not written over.");
    if (hold_ == Hold::None) hold_ = Hold::Unreadable;
    tell(SaveNotice::Unreadable);
    return;
  }
  if (tooLarge) {
    keepAside("far larger than any save");
    return;
  }
  PrefsText stored = parsePrefsText(text);
  values_ = std::move(stored.values);
  generation_ = stored.generation;
  readWhole_ = !stored.damaged;
  asRead_ = std::move(text);
  if (stored.damaged) keepAside(stored.problem);
}

std::optional<std::string> JsonFilePrefStore::readBytes(bool* ok) const {
  *ok = true;
  std::error_code ec;
  if (fs::symlink_status(target_, ec).type() == fs::file_type::not_found) return std::nullopt;
  if (!fs::is_regular_file(target_, ec)) {
    *ok = false;
    return std::nullopt;
  }
  WholeFile file = readWholeFile(target_);
  if (file.end != WholeFile::End::Read) *ok = false;
  return std::move(file.bytes);
}

void JsonFilePrefStore::retryLock() {
  // A lock file open and a flock, at most once a second by default: cheap beside a frame.
  const auto now = std::chrono::steady_clock::now();
  if (now < nextLockTry_) return;
  nextLockTry_ = now + lockRetry_;
  const int fd = io_->open((target_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (io_->flock(fd, LOCK_EX | LOCK_NB) != 0) {
    io_->close(fd);  // still held: the other game plays on
    return;
  }
  // The lock is ours, so nothing else writes the save while it is compared with what was read.
  bool ok = false;
  const std::optional<std::string> stored = readBytes(&ok);
  if (ok && readWhole_ && stored == asRead_) {
    lockFd_ = fd;
    hold_ = Hold::None;
    dirty_ = true;  // this session's world goes in at once
    log_.info("The other game on " + path_ + " has quit; this one saves there from now on.");
    tell(SaveNotice::SavingAgain);
    return;
  }
  // The other game saved a newer world: it stays, and this one is kept beside it.
  io_->close(fd);
  hold_ = Hold::Superseded;
  log_.warn("The other game on " + path_ + " saved a newer world; this one is not saved over it.");
  // Told even when nothing is kept yet (the game has stored nothing since it read the save):
  // the world it plays is kept aside at the latest when it quits.
  keepAsideUnsaved();
  tell(SaveNotice::KeptAside);
}

std::string JsonFilePrefStore::keepAsideUnsaved() {
  if (hold_ == Hold::InUse) {
    nextLockTry_ = {};  // a last try: the other game may have quit
    retryLock();
    if (hold_ == Hold::None) {
      flush();
      waitIdle();
    }
  }
  if (writer_) {
    writer_->waitIdle();
    report(writer_->takeResults());
  }
  if (saved()) return "";
  if (asideFresh_) return otherCopy_;
  if (!dirty_ && !unsaved_) return "";  // nothing played here that the save lacks
  if (otherCopy_.empty()) {
    const bool other = hold_ == Hold::InUse || hold_ == Hold::Superseded;
    const std::string base = target_ + (other ? ".other-copy-" : ".unsaved-") + stamp();
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
      aside = base + "-" + std::to_string(n);
    otherCopy_ = aside;
  }
  std::string error;
  if (!writeAtomically(*io_, otherCopy_, formatPrefsText(values_), &error)) {
    log_.warn("The world of this game could not be kept aside either: " + error);
    return "";
  }
  asideFresh_ = true;
  log_.warn("The world of this game could not be saved in " + path_ + "; it is kept as " +
            otherCopy_ + ".");
  return otherCopy_;
}

std::string JsonFilePrefStore::keepAsideWorld() {
  // Whatever the writer still has in hand goes first, so that nothing of it is lost after.
  if (writer_) {
    writer_->waitIdle();
    report(writer_->takeResults());
  }
  const std::string base = target_ + ".replaced-" + stamp();
  std::string aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
    aside = base + "-" + std::to_string(n);
  std::string error;
  if (!writeAtomically(*io_, aside, formatPrefsText(values_), &error)) {
    log_.warn("The world could not be kept aside before it is replaced: " + error);
    return "";
  }
  log_.info("The world is kept as " + aside + " before another replaces it.");
  return aside;
}

void JsonFilePrefStore::keepAside(const std::string& why) {
  if (hold_ == Hold::InUse) {
    log_.warn("The saved game " + path_ + " is damaged (" + why +
              "); another game is using it, so it is left as it is.");
    return;
  }
  std::string aside = target_ + ".damaged-" + stamp();
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec); ++n)
    aside = target_ + ".damaged-" + stamp() + "-" + std::to_string(n);
  if (io_->rename(target_.c_str(), aside.c_str()) != 0) {
    log_.warn("The saved game " + path_ + " is damaged (" + why +
              ") and could not be kept aside (" + std::strerror(errno) +
              "); the game plays on without saving so that it is not written over.");
    hold_ = Hold::DamagedNotKept;
    tell(SaveNotice::DamagedNotKept);
    return;
  }
  log_.warn("The saved game " + path_ + " is damaged (" + why + "); it was kept as " + aside +
            " and the game starts from the entries that could still be read.");
  tell(SaveNotice::Damaged);
  keptAside_ = true;
  dirty_ = true;  // what could be read is written back at the first flush
}

void JsonFilePrefStore::keepAsideDamaged(const std::string& why) {
  if (keptAside_) return;  // already kept whole, and told
  if (hold_ != Hold::None) {
    // In use by another game, or already held back: nothing is written over it from here.
    log_.warn("The saved game " + path_ + " is damaged (" + why + "); it is left as it is.");
    return;
  }
  if (submitted_) {
    // The game reads its save before it first writes; were it otherwise, the file in place
    // would no longer be the damaged one.
    log_.warn("The saved game " + path_ + " was found damaged (" + why +
              ") after it had been written; nothing is kept aside.");
    tell(SaveNotice::Damaged);
    return;
  }
  keepAside(why);
}

bool JsonFilePrefStore::placeIsFree() const {
  struct stat st {};
  return ::lstat(target_.c_str(), &st) != 0 && errno == ENOENT;
}

// ---------------------------------------------------------------- changes and flushing

void JsonFilePrefStore::SetString(const std::string& key, const std::string& value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == PrefValue(value) && !unsaved_) return;
  MemoryPrefStore::SetString(key, value);
  dirty_ = true;
  asideFresh_ = false;
}

void JsonFilePrefStore::SetInt(const std::string& key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == PrefValue(value) && !unsaved_) return;
  MemoryPrefStore::SetInt(key, value);
  dirty_ = true;
  asideFresh_ = false;
}

void JsonFilePrefStore::DeleteKey(const std::string& key) {
  if (!values_.erase(key)) return;
  dirty_ = true;
  asideFresh_ = false;
}

void JsonFilePrefStore::report(const std::vector<WriteResult>& results) {
  // A failure that repeats is reported once, not at every save; a save that works again says so
  // and re-arms the report.
  bool superseded = false;
  for (const WriteResult& r : results) {
    unsaved_ = !r.ok;
    if (r.newer >= 0) {
      superseded = true;
      log_.warn("Another game saved a newer world in " + path_ + " (generation " +
                std::to_string(r.newer) + "); this one is not saved over it.");
      continue;
    }
    if (r.ok) {
      if (failing_) {
        failing_.reset();
        log_.info("The game is saved again in " + path_ + ".");
        tell(SaveNotice::SavingAgain);
      }
      continue;
    }
    const SaveNotice kind = failureKind(r.err);
    if (failing_ == kind) continue;
    failing_ = kind;
    log_.warn("The game could not be saved: " + r.error);
    tell(kind);
  }
  if (superseded && hold_ != Hold::Superseded) {
    hold_ = Hold::Superseded;
    if (!keepAsideUnsaved().empty()) tell(SaveNotice::KeptAside);
  }
}

void JsonFilePrefStore::flush() {
  if (writer_) report(writer_->takeResults());
  if (hold_ == Hold::InUse) retryLock();
  // A world kept from a newer save follows play into its copy beside it.
  if (hold_ == Hold::Superseded && dirty_ && !keepAsideUnsaved().empty()) dirty_ = false;
  if (!dirty_ || !writer_ || hold_ == Hold::InUse || hold_ == Hold::Superseded) return;
  if (hold_ != Hold::None) {
    if (!placeIsFree()) return;
    hold_ = Hold::None;
    log_.info("The place of the saved game " + path_ + " is free again; the game is saved there.");
    tell(SaveNotice::SavingAgain);
  }
  if (!takeLock()) {
    if (hold_ == Hold::InUse) return;
    WriteResult r;
    r.err = errno;
    fail(&r.error, "cannot lock " + target_ + ".lock");
    dirty_ = false;  // tried again at the next change, like a failed write
    report({r});
    return;
  }
  dirty_ = false;
  submitted_ = true;
  writer_->submit(values_);
}

void JsonFilePrefStore::waitIdle() {
  if (!writer_) return;
  writer_->waitIdle();
  report(writer_->takeResults());
}

// ---------------------------------------------------------------- atomic replace

bool JsonFilePrefStore::writeAtomically(FileIo& io, const std::string& path,
                                        const std::string& text, std::string* error) {
  const fs::path target(path);
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::error_code ec;
  fs::create_directories(dir, ec);
  const std::string tmp = path + ".tmp";
  // Whatever fails before the rename, the temporary file goes and the save in place stays whole.
  auto drop = [&](int fd, const std::string& what) {
    const int saved = errno;
    if (fd >= 0) io.close(fd);
    io.unlink(tmp.c_str());
    errno = saved;
    return fail(error, what);
  };
  // A new file of our own: a stale one (a crash between create and rename) goes first, and a
  // link planted at its name is never followed to write somewhere else.
  io.unlink(tmp.c_str());
  const int fd = io.open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return drop(-1, "cannot create " + tmp);
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = io.write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return drop(fd, "cannot write " + tmp);
    }
    done += size_t(n);
  }
  if (io.fsync(fd) != 0) return drop(fd, "cannot sync " + tmp);
  if (io.close(fd) != 0) return drop(-1, "cannot close " + tmp);
  if (io.rename(tmp.c_str(), path.c_str()) != 0) return drop(-1, "cannot replace " + path);
  // The rename itself lasts only once the folder is on disk.
  const int dfd = io.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return fail(error, "cannot open the folder " + dir.string() + " to sync it");
  if (io.fsync(dfd) != 0 && errno != EINVAL && errno != ENOTSUP) {
    // (EINVAL, ENOTSUP: a file system that cannot sync folders, which is no failure of ours.)
    const int saved = errno;
    io.close(dfd);
    errno = saved;
    return fail(error, "cannot sync the folder " + dir.string());
  }
  io.close(dfd);  // read-only: nothing is lost if closing it fails
  return true;
}

}  // namespace tavuli
