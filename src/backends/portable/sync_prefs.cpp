#include "backends/portable/sync_prefs.h"

#include <cerrno>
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
  if (!read.damaged) {
    stored_ = std::move(*text);
    return;
  }
  damage_ = read.problem.empty() ? "damaged" : read.problem;
  keepAside(*text);
}

bool SyncPrefStore::keepAside(const std::string& text) {
  keptAt_ = medium_->keepAside(text);
  if (keptAt_.empty()) {
    // Not written over until it is kept: every later save tries again (the storage may have
    // room by then).
    if (!aside_) {
      keepOff_ = true;
      aside_ = text;
      tell(SaveNotice::DamagedNotKept);
      log_.warn("The saved game in " + medium_->where() + " is damaged (" + damage_ +
                ") and could not be kept aside; the game plays from the entries that could still "
                "be read and does not save over it.");
    }
    return false;
  }
  const bool retried = aside_.has_value();
  aside_.reset();
  keepOff_ = false;
  log_.warn("The saved game in " + medium_->where() + " is damaged (" + damage_ +
            "); it was kept as " + keptAt_ +
            (retried ? "." : " and the game starts from the entries that could still be read."));
  tell(SaveNotice::Damaged);
  dirty_ = true;  // what could be read is written back at the first flush
  return true;
}

void SyncPrefStore::keepAsideDamaged(const std::string& why) {
  // Already kept, already held back, or nothing stored that could be kept.
  if (!keptAt_.empty() || keepOff_ || aside_) return;
  if (written_ || stored_.empty()) {
    log_.warn("The saved game in " + medium_->where() + " was found damaged (" + why +
              ") after it had been written; nothing is kept aside.");
    tell(SaveNotice::Damaged);
    return;
  }
  damage_ = why;
  keepAside(stored_);
}

SyncPrefStore::~SyncPrefStore() {
  waitIdle();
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

void SyncPrefStore::waitIdle() {
  busyUntil_ = {};
  flush();
}

void SyncPrefStore::flush() {
  if (!dirty_) return;
  if (now_ && now_() < busyUntil_) return;  // the last write would still be under way
  if (aside_ && !keepAside(*aside_)) return;
  if (keepOff_) return;
  Medium::Refusal refusal;
  const auto begun = now_ ? now_() : std::chrono::steady_clock::time_point{};
  const bool written = medium_->write(formatPrefsText(values_), refusal);
  if (now_) {
    const auto ended = now_();
    busyUntil_ = ended + (ended - begun);
  }
  if (written) {
    dirty_ = false;
    written_ = true;
    stored_.clear();
    if (!lastError_.empty()) tell(SaveNotice::SavingAgain);
    lastError_.clear();
    return;
  }
  // Still dirty: the next flush tries again. A medium that stays unwritable (storage full) is
  // reported once, not at every frame.
  if (refusal.why.empty()) refusal.why = "refused";
  if (refusal.why != lastError_) {
    log_.warn("The game could not be saved in " + medium_->where() + ": " + refusal.why);
    tell(refusal.full ? SaveNotice::NoSpace : SaveNotice::WriteFailed);
  }
  lastError_ = refusal.why;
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

bool FileMedium::write(const std::string& text, Refusal& refusal) {
  FileIo io;
  if (JsonFilePrefStore::writeAtomically(io, path_, text, &refusal.why)) return true;
  refusal.full = errno == ENOSPC || errno == EDQUOT;
  return false;
}

std::string FileMedium::keepAside(const std::string&) {
  std::error_code ec;
  std::string aside = path_ + ".damaged";
  for (int n = 2; fs::exists(aside, ec); ++n) aside = path_ + ".damaged-" + std::to_string(n);
  fs::rename(path_, aside, ec);
  return ec ? std::string() : aside;
}

}  // namespace tavuli
