/*
 * Holds the preferences in memory and, at a flush, writes them out as one text once the stored
 * text is known to be replaceable. The constructor loads that text and settles whether saving may
 * begin; the setters only mark a change. A flush deals with a damaged text still to be kept aside
 * first, then with a newer world found earlier, and only then compares generations and writes.
 * dirty_ is cleared only when a text has been stored, so a failure leaves the work to a later
 * flush. FileMedium supplies the storage as one file with numbered neighbours.
 */
#include "backends/portable/sync_prefs.h"

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <limits>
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
  generation_ = read.generation;
  if (!read.damaged) {
    // Only a text that parsed as sound is remembered, so that keepAsideDamaged() can still set it
    // aside if its content is found broken before the first write.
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
  // flush() passes *aside_ itself as `text`, so `text` must not be used after this reset.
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

std::string SyncPrefStore::keepAsideWorld() {
  const std::string kept = medium_->keepCopy(formatPrefsText(values_), "replaced");
  if (kept.empty())
    log_.warn("The world in " + medium_->where() +
              " could not be kept aside before it is replaced.");
  else
    log_.info("The world is kept as " + kept + " before another replaces it.");
  return kept;
}

SyncPrefStore::~SyncPrefStore() {
  waitIdle();
}

void SyncPrefStore::SetString(const std::string& key, const std::string& value) {
  auto it = values_.find(key);
  // Setting an equal value leaves the store clean, so the next flush costs no write.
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

bool SyncPrefStore::mayWrite(Medium::Refusal& refusal) {
  std::optional<std::string> now;
  if (!medium_->read(now)) {
    refusal.why = "the stored save could not be read to compare it with the world read";
    return false;
  }
  // A write reported as failed may have landed. With generation 5 read and a failed write of 6,
  // finding exactly that text stored makes 6 our own; without this step 6 > 5 would look like
  // another game's save.
  if (now && unsure_ && *now == unsure_->first) generation_ = unsure_->second;
  unsure_.reset();
  const int found = now ? parsePrefsText(*now).generation : 0;
  if (found <= generation_) return true;
  log_.warn("Another game saved a newer world in " + medium_->where() + " (generation " +
            std::to_string(found) + ", this one read " + std::to_string(generation_) +
            "); this one is not saved over it.");
  // Nothing resets this: later flushes go to the copy beside the newer save, even if that save
  // disappears.
  superseded_ = true;
  keepOther();
  return false;
}

void SyncPrefStore::keepOther() {
  const std::string at = medium_->keepOther(formatPrefsText(values_), otherAt_);
  if (at.empty()) {
    // Tried again at the next flush, as a failed save is.
    if (lastError_ != "kept aside") {
      log_.warn("The world of this game could not be kept beside the newer one in " +
                medium_->where() + " either.");
      tell(SaveNotice::WriteFailed);
    }
    // Serves as a marker that keeps later failures quiet until a copy succeeds and clears it.
    lastError_ = "kept aside";
    return;
  }
  if (otherAt_.empty()) {
    log_.warn("The world of this game is kept as " + at + ".");
    tell(SaveNotice::KeptAside);
  }
  otherAt_ = at;
  lastError_.clear();
  dirty_ = false;
}

void SyncPrefStore::waitIdle() {
  // An empty time lets flush() pass its pacing check; it still makes only one attempt.
  busyUntil_ = {};
  flush();
}

void SyncPrefStore::flush() {
  if (!dirty_) return;
  if (now_ && now_() < busyUntil_) return;  // the last write would still be under way
  // Must come before the keepOff_ check: a successful retry clears keepOff_, and this same flush
  // then goes on to write.
  if (aside_ && !keepAside(*aside_)) return;
  if (keepOff_) return;
  if (superseded_) {
    keepOther();  // play goes on into the copy beside the newer save
    return;
  }
  Medium::Refusal refusal;
  if (!mayWrite(refusal)) {
    // keepOther() has already reported this case; only an unreadable stored text goes on to the
    // refusal below.
    if (superseded_) return;
  } else {
    // At the largest int the number stays put instead of overflowing.
    const int next = generation_ < std::numeric_limits<int>::max() ? generation_ + 1 : generation_;
    const std::string text = formatPrefsText(values_, next);
    const auto begun = now_ ? now_() : std::chrono::steady_clock::time_point{};
    const bool written = medium_->write(text, refusal);
    if (now_) {
      const auto ended = now_();
      // A write begun at 100 ms and ended at 130 ms holds further flushes back until 160 ms.
      busyUntil_ = ended + (ended - begun);
    }
    if (written) {
      generation_ = next;
      dirty_ = false;
      written_ = true;
      stored_.clear();
      if (!lastError_.empty()) tell(SaveNotice::SavingAgain);
      lastError_.clear();
      return;
    }
    unsure_.emplace(text, next);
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
  // A missing file leaves `ec` clear and counts as nothing stored; a failed check sets it and
  // counts as unreadable, which keeps the file from being written over.
  if (!fs::exists(path_, ec)) return !ec;
  WholeFile file = readWholeFile(path_);
  if (file.end != WholeFile::End::Read) return false;
  text = std::move(file.bytes);
  return true;
}

bool FileMedium::write(const std::string& text, Refusal& refusal) {
  FileIo io;
  if (JsonFilePrefStore::writeAtomically(io, path_, text, &refusal.why)) return true;
  // errno is looked at before another call can change it; a used-up disk quota counts as full too.
  refusal.full = errno == ENOSPC || errno == EDQUOT;
  return false;
}

std::string FileMedium::keepOther(const std::string& text, const std::string& previous) {
  std::error_code ec;
  std::string aside = previous;
  if (aside.empty()) {
    aside = path_ + ".other-copy";
    // symlink_status makes a dangling link count as a taken name. A world kept before skips this
    // search and replaces its own copy.
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
      aside = path_ + ".other-copy-" + std::to_string(n);
  }
  FileIo io;
  std::string error;
  return JsonFilePrefStore::writeAtomically(io, aside, text, &error) ? aside : std::string();
}

std::string FileMedium::keepAside(const std::string&) {
  std::error_code ec;
  std::string aside = path_ + ".damaged";
  for (int n = 2; fs::exists(aside, ec); ++n) aside = path_ + ".damaged-" + std::to_string(n);
  // The file itself is moved, so the text passed in is not needed and the damaged bytes stay as
  // they were. Afterwards nothing is stored at path_, which mayWrite() takes as generation 0.
  fs::rename(path_, aside, ec);
  return ec ? std::string() : aside;
}

std::string FileMedium::keepCopy(const std::string& text, const std::string& label) {
  std::error_code ec;
  std::string aside = path_ + "." + label;
  for (int n = 2; fs::exists(aside, ec); ++n) aside = path_ + "." + label + "-" + std::to_string(n);
  FileIo io;
  std::string error;
  return JsonFilePrefStore::writeAtomically(io, aside, text, &error) ? aside : std::string();
}

}  // namespace tavuli
