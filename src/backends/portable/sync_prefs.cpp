#include "backends/portable/sync_prefs.h"

#include <filesystem>
#include <iterator>
#include <system_error>

#include "backends/portable/file_io.h"
#include "backends/portable/json_file_store.h"
#include "backends/portable/whole_file.h"
#include "engine/log.h"

namespace tavuli {

namespace fs = std::filesystem;

SyncPrefStore::SyncPrefStore(std::unique_ptr<Medium> medium, Log& log)
    : medium_(std::move(medium)), log_(log) {
  std::optional<std::string> text;
  if (!medium_->read(text)) {
    keepOff_ = true;
    damage_ = "unreadable";
    tell(SaveNotice::Unreadable);
    log_.warn("The saved game in " + medium_->where() +
              " could not be read; the game starts afresh and does not save over it.");
    return;
  }
  if (!text) return;
  PrefsText read = parsePrefsText(*text);
  values_ = std::move(read.values);
  if (!read.damaged) return;
  damage_ = read.problem.empty() ? "damaged" : read.problem;
  keptAt_ = medium_->keepAside(*text);
  if (keptAt_.empty()) {
    keepOff_ = true;
    tell(SaveNotice::DamagedNotKept);
    log_.warn(
        "The saved game in " + medium_->where() + " is damaged (" + damage_ +
        ") and could not be kept aside; the game plays from the entries that could still be read "
        "and does not save over it.");
    return;
  }
  log_.warn("The saved game in " + medium_->where() + " is damaged (" + damage_ +
            "); it was kept as " + keptAt_ +
            " and the game starts from the entries that could still be read.");
  tell(SaveNotice::Damaged);
  dirty_ = true;  // what could be read is written back at the first flush
}

SyncPrefStore::~SyncPrefStore() {
  flush();
}

void SyncPrefStore::SetString(const std::string& key, const std::string& value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == PrefValue(value)) return;
  MemoryPrefStore::SetString(key, value);
  dirty_ = true;
}

void SyncPrefStore::SetInt(const std::string& key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == PrefValue(value)) return;
  MemoryPrefStore::SetInt(key, value);
  dirty_ = true;
}

void SyncPrefStore::DeleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}

void SyncPrefStore::flush() {
  if (!dirty_ || keepOff_) return;
  std::string error;
  if (medium_->write(formatPrefsText(values_), &error)) {
    dirty_ = false;
    if (!lastError_.empty()) tell(SaveNotice::SavingAgain);
    lastError_.clear();
    return;
  }
  // Still dirty: the next flush tries again. A medium that stays unwritable (storage full) is
  // reported once, not at every frame.
  if (error != lastError_) {
    log_.warn("The game could not be saved in " + medium_->where() + ": " + error);
    tell(error.find("Quota") != std::string::npos ? SaveNotice::NoSpace : SaveNotice::WriteFailed);
  }
  lastError_ = error;
}

// ---------------------------------------------------------------- one file

bool FileMedium::read(std::optional<std::string>& text) {
  std::error_code ec;
  if (!fs::exists(path_, ec)) return !ec;
  WholeFile file = readWholeFile(path_);
  if (file.end != WholeFile::End::Read) return false;
  text = std::move(file.bytes);
  return true;
}

bool FileMedium::write(const std::string& text, std::string* error) {
  FileIo io;
  return JsonFilePrefStore::writeAtomically(io, path_, text, error);
}

std::string FileMedium::keepAside(const std::string&) {
  std::error_code ec;
  std::string aside = path_ + ".damaged";
  for (int n = 2; fs::exists(aside, ec); ++n) aside = path_ + ".damaged-" + std::to_string(n);
  fs::rename(path_, aside, ec);
  return ec ? std::string() : aside;
}

}  // namespace tavuli
