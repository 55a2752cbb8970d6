// The save store's reader: any bytes as the saved file. Whatever it reads, the store keeps what
// it could and the text it writes back reads whole, with the same values.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include "backends/portable/file_io.h"
#include "backends/portable/json_file_store.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "fuzz_check.h"

namespace {

using namespace tavuli;

// The save lives in memory: the file store's calls read the input and catch what it writes.
class MemoryFileIo : public FileIo {
 public:
  MemoryFileIo(std::string save, std::string path)
      : save_(std::move(save)), path_(std::move(path)) {}
  std::string written;  // the text last renamed onto the save
  int open(const char* path, int flags, int) override {
    if (path_ == path && !(flags & (O_WRONLY | O_RDWR))) return kSave;
    if (std::string(path) == path_ + ".tmp") {
      pending_.clear();
      return kTmp;
    }
    return kOther;  // the lock and the folder
  }
  ssize_t read(int fd, void* buf, size_t n) override {
    if (fd != kSave) return errno = EBADF, -1;
    const size_t k = std::min(n, save_.size() - at_);
    std::memcpy(buf, save_.data() + at_, k);
    at_ += k;
    return ssize_t(k);
  }
  ssize_t write(int fd, const void* buf, size_t n) override {
    if (fd == kTmp) pending_.append(static_cast<const char*>(buf), n);
    return ssize_t(n);
  }
  int fsync(int) override { return 0; }
  int close(int) override { return 0; }
  int rename(const char* from, const char*) override {
    if (std::string(from) == path_ + ".tmp") written = pending_;
    return 0;  // keeping the damaged save aside always works here
  }
  int unlink(const char*) override { return 0; }
  int fstat(int fd, struct stat* st) override {
    std::memset(st, 0, sizeof *st);
    st->st_mode = fd == kSave ? S_IFREG : S_IFDIR;
    st->st_size = off_t(save_.size());
    return 0;
  }
  int flock(int, int) override { return 0; }

 private:
  static constexpr int kSave = 1000, kTmp = 1001, kOther = 1002;
  std::string save_, path_, pending_;
  size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const PrefsText text = parsePrefsText(bytes);
  if (!text.damaged) {
    const PrefsText again = parsePrefsText(formatPrefsText(text.values));
    FUZZ_CHECK(!again.damaged);
    FUZZ_CHECK(again.values == text.values);
  }
  FUZZ_CHECK(!text.tooLarge || text.values.empty());

  static const std::string path =
      (std::filesystem::temp_directory_path() / "tavuli-fuzz-save-store-never-on-disk.json")
          .string();
  auto io = std::make_shared<MemoryFileIo>(bytes, path);
  std::map<std::string, PrefValue> kept;
  {
    Log log;
    JsonFilePrefStore store(path, log, io);
    kept = store.values();
    FUZZ_CHECK(store.saving());
    FUZZ_CHECK(kept == text.values);
    const int changed = store.GetInt("fuzz") == 1 ? 2 : 1;  // every run writes once
    store.SetInt("fuzz", changed);
    kept["fuzz"] = changed;
  }
  const PrefsText written = parsePrefsText(io->written);
  FUZZ_CHECK(!written.damaged);
  FUZZ_CHECK(written.values == kept);
  return 0;
}
