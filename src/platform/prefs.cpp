/*
 * Keeps string and int entries in memory and mirrors them to one JSON file from a background
 * thread. The constructor loads what it can and starts the writer; a setter that really changes
 * something raises dirty_, and flush() then turns the whole map into one text and hands it over.
 * The map and dirty_ have no lock, so the store must be used from one thread. Text, state flags
 * and errors pass between the threads under the writer's mutex. Write errors travel back as
 * strings and reach the log at the next flush() or waitIdle().
 */
#include "platform/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace tavuli {

namespace fs = std::filesystem;

// No conversion between the two kinds: a key that holds an int gives the fallback, just as a
// missing key does.
std::string MemoryPrefStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

// A key that holds the text "5" gives the fallback, not 5.
int MemoryPrefStore::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

// ---------------------------------------------------------------- the writer thread

// Takes the newest snapshot and writes it; snapshots handed in while one is being written
// replace each other, so a burst of changes costs one write.
struct JsonFilePrefStore::Writer {
  explicit Writer(std::string path) : path(std::move(path)), thread([this] { run(); }) {}
  // A snapshot still pending is written before the join returns, because run() leaves its loop
  // only when nothing is pending. The flag is set under the lock so that the thread cannot test
  // its condition, miss the notification and then sleep for good.
  ~Writer() {
    {
      std::lock_guard<std::mutex> lock(m);
      stop = true;
    }
    cv.notify_all();
    thread.join();
  }
  void submit(std::string text) {
    {
      std::lock_guard<std::mutex> lock(m);
      // Overwrites a snapshot not yet taken. Nothing is lost by that, since each text from flush()
      // holds the whole store.
      pending = std::move(text);
    }
    cv.notify_all();
  }
  void waitIdle() {
    std::unique_lock<std::mutex> lock(m);
    // Both tests are needed: run() empties `pending` before it writes, so `pending` alone would
    // look idle in the middle of a write.
    idle.wait(lock, [this] { return !pending && !busy; });
  }
  // Errors met since the last call (reported on the game's thread: Log is not shared).
  std::vector<std::string> takeErrors() {
    std::lock_guard<std::mutex> lock(m);
    std::vector<std::string> out;
    out.swap(errors);
    return out;
  }

  std::string path;
  std::mutex m;
  std::condition_variable cv, idle;
  std::optional<std::string> pending;
  bool busy = false, stop = false;
  std::vector<std::string> errors;
  // Used by run() alone, to tell a new error from a repeated one.
  std::string lastError;
  std::thread thread;  // last: starts once everything above exists

 private:
  void run() {
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      cv.wait(lock, [this] { return stop || pending; });
      if (!pending) return;  // stopping with nothing left to write
      std::string text = std::move(*pending);
      // A moved-from optional still counts as holding a value; without the reset the loop would go
      // round again and write whatever the move left.
      pending.reset();
      busy = true;
      // The lock is released for the disk work, so submit() never waits for a slow write.
      lock.unlock();
      std::string error;
      const bool ok = writeAtomically(path, text, &error);
      lock.lock();
      busy = false;
      // A folder that stays unwritable is reported once, not at every save; a save that works
      // again re-arms the report.
      if (ok)
        lastError.clear();
      else if (error != lastError)
        errors.push_back(lastError = error);
      idle.notify_all();
    }
  }
};

// ---------------------------------------------------------------- reading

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

std::string keepAside(const std::string& path, Log& log, const std::string& why) {
  std::string aside = path + ".damaged-" + stamp();
  std::error_code ec;
  // A second damaged file within the same second gets "-2", the next "-3". When the check itself
  // fails, exists() returns false and the loop ends.
  for (int n = 2; fs::exists(aside, ec); ++n) aside = path + ".damaged-" + stamp() + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec) {
    log.warn("The saved game " + path + " is damaged (" + why + ") and could not be kept aside: " + ec.message());
    return {};
  }
  log.warn("The saved game " + path + " is damaged (" + why + "); it was kept as " + aside +
           " and the game starts from the entries that could still be read.");
  return aside;
}

}  // namespace

JsonFilePrefStore::JsonFilePrefStore(std::string path, Log& log) : path_(std::move(path)), log_(log) {
  std::error_code ec;
  if (fs::exists(path_, ec)) {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    if (!in) {
      log_.warn("The saved game " + path_ + " could not be read; the game starts afresh.");
    } else {
      const std::string text = ss.str();
      // With exceptions turned off, bad text comes back as a discarded value. An empty file lands
      // there too, since empty text is not JSON.
      const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
      std::string why;
      if (doc.is_discarded()) {
        why = "not JSON";
      } else if (!doc.is_object()) {
        why = "not a JSON object";
      } else {
        // Counts the entries left out: fractions, booleans, nulls, nested values and integers
        // beyond int. 2147483647 is kept, 2147483648 is counted.
        size_t bad = 0;
        for (auto it = doc.begin(); it != doc.end(); ++it) {
          const auto& v = it.value();
          if (v.is_string()) {
            // Stored straight into the map, not through SetString(), so that loading a sound file
            // does not mark the store as changed.
            values_[it.key()] = v.get<std::string>();
          } else if (v.is_number_unsigned()) {
            // Checked before the signed case: a huge unsigned number must not wrap round.
            if (v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max()))
              values_[it.key()] = int(v.get<uint64_t>());
            else
              ++bad;
          } else if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                     v.get<int64_t>() <= std::numeric_limits<int>::max()) {
            values_[it.key()] = int(v.get<int64_t>());
          } else {
            ++bad;
          }
        }
        if (bad) why = std::to_string(bad) + " entries are neither text nor whole numbers";
      }
      if (!why.empty()) {
        keepAside(path_, log_, why);
        dirty_ = true;  // what could be read is written back at the first flush
      }
    }
  }
  writer_ = std::make_unique<Writer>(path_);
}

// The order matters: flush() hands over the last changes, waitIdle() lets them finish and logs
// their errors, and only then does the writer go, along with any error not yet collected. The Log
// must outlive the store.
JsonFilePrefStore::~JsonFilePrefStore() {
  flush();
  waitIdle();
  writer_.reset();
}

void JsonFilePrefStore::SetString(const std::string& key, const std::string& value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == PrefValue(value)) return;
  MemoryPrefStore::SetString(key, value);
  dirty_ = true;
}

// The comparison covers the kind as well as the value: setting 5 over the text "5" is a change and
// gets written.
void JsonFilePrefStore::SetInt(const std::string& key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == PrefValue(value)) return;
  MemoryPrefStore::SetInt(key, value);
  dirty_ = true;
}

void JsonFilePrefStore::DeleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}

void JsonFilePrefStore::flush() {
  if (writer_)
    for (const std::string& e : writer_->takeErrors()) log_.warn("The game could not be saved: " + e);
  if (!dirty_ || !writer_) return;
  // From here dirty_ means "changed since the last snapshot", not "not yet on disk".
  dirty_ = false;
  nlohmann::json doc = nlohmann::json::object();
  // The map is turned into text on the caller's thread, so the writer never reads values_ while a
  // setter changes it.
  for (const auto& [key, value] : values_) {
    if (const auto* s = std::get_if<std::string>(&value))
      doc[key] = *s;
    else
      doc[key] = std::get<int>(value);
  }
  // Text that is not valid UTF-8 is written with replacement characters rather than failing.
  writer_->submit(doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace));
}

void JsonFilePrefStore::waitIdle() {
  if (!writer_) return;
  // Wait first, collect second: run() records an error in the same locked stretch that clears
  // `busy`, so the error of the write just finished is already there. Changes not yet flushed are
  // not waited for.
  writer_->waitIdle();
  for (const std::string& e : writer_->takeErrors()) log_.warn("The game could not be saved: " + e);
}

// ---------------------------------------------------------------- atomic replace

namespace {

// Reads errno, so nothing that may change it can come between the failed call and this one.
bool fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

}  // namespace

// Until the rename, `path` keeps its old content, so a failure on the way leaves the previous save
// whole. The temporary name is fixed, so two writes to the same path must not overlap.
bool JsonFilePrefStore::writeAtomically(const std::string& path, const std::string& text, std::string* error) {
  const fs::path target(path);
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::error_code ec;
  // The result is not looked at: a folder that could not be made shows up as a failed open just
  // below.
  fs::create_directories(dir, ec);
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(error, "cannot create " + tmp);
  size_t done = 0;
  while (done < text.size()) {
    // One call may take only part of the text: if 4096 of 10000 bytes go out, the next round
    // starts at 4096 with 5904 left.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close() and unlink() may set errno themselves, so the cause is put by for fail().
      const int saved = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      errno = saved;
      return fail(error, "cannot write " + tmp);
    }
    done += size_t(n);
  }
  // The data must be on disk before the rename; otherwise a power cut could leave the final name
  // on an incomplete file.
  if (::fsync(fd) != 0) {
    const int saved = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = saved;
    return fail(error, "cannot sync " + tmp);
  }
  if (::close(fd) != 0) return fail(error, "cannot close " + tmp);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail(error, "cannot replace " + path);
  }
  // The rename itself lasts only once the folder is on disk.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // By now the new file is in place, so trouble with the folder does not turn the result into a
  // failure.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace tavuli
