/*
 * Looks up typed values in the in-memory store and turns a whole store into JSON text and back.
 * Parsing reports trouble through the returned struct: a text that is too large, not JSON or not
 * an object yields no values, while a bad entry is dropped and the rest kept. The generation
 * travels in the same JSON object but is split from the values on reading and added again on
 * writing.
 */
#include "engine/prefs.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace tavuli {

std::string MemoryPrefStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // A key held as the other type counts as absent: nothing is converted, so an int 5 read here
  // gives the fallback.
  if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

int MemoryPrefStore::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

const char* saveNoticeWord(SaveNotice notice) {
  switch (notice) {
    case SaveNotice::Damaged: return "save-damaged";
    case SaveNotice::DamagedNotKept: return "save-damaged-not-kept";
    case SaveNotice::Unreadable: return "save-unreadable";
    case SaveNotice::InUse: return "save-in-use";
    case SaveNotice::NoSpace: return "save-no-space";
    case SaveNotice::NotAllowed: return "save-not-allowed";
    case SaveNotice::WriteFailed: return "save-failed";
    case SaveNotice::SavingAgain: return "save-works-again";
    case SaveNotice::KeptAside: return "save-kept-aside";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "save";
}

PrefsText parsePrefsText(const std::string& text) {
  PrefsText out;
  if (text.size() > kMaxPrefsTextBytes) {
    out.damaged = out.tooLarge = true;
    out.problem = std::to_string(text.size()) + " bytes, far larger than any save";
    return out;
  }
  // With exceptions off, a syntax error comes back as a discarded value, tested next.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    out.damaged = true;
    out.problem = "not JSON";
    return out;
  }
  if (!doc.is_object()) {
    out.damaged = true;
    out.problem = "not a JSON object";
    return out;
  }
  size_t bad = 0;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const auto& v = it.value();
    if (it.key() == kGenerationKey) {
      // An unsigned number above the int64 range turns negative in this conversion, so the lower
      // bound rejects it too.
      if (v.is_number_integer() && v.get<int64_t>() >= 0 &&
          v.get<int64_t>() <= std::numeric_limits<int>::max())
        out.generation = int(v.get<int64_t>());
      else
        ++bad;
    } else if (v.is_string()) {
      out.values[it.key()] = v.get<std::string>();
    } else if (v.is_number_unsigned()) {
      // Checked before the signed case: a huge unsigned number must not wrap round.
      if (v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max()))
        out.values[it.key()] = int(v.get<uint64_t>());
      else
        ++bad;
    } else if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
               v.get<int64_t>() <= std::numeric_limits<int>::max()) {
      // Numbers parsed without a minus sign were handled above; -5 arrives here, while 1.5 falls
      // through and is counted as bad.
      out.values[it.key()] = int(v.get<int64_t>());
    } else {
      ++bad;
    }
  }
  if (bad) {
    out.damaged = true;
    out.problem = std::to_string(bad) + " entries are neither text nor whole numbers";
  }
  return out;
}

std::string formatPrefsText(const std::map<std::string, PrefValue>& values, int generation) {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    // Otherwise, with generation 0, this entry would be read back as the text's generation.
    if (key == kGenerationKey) continue;  // the store's own, given apart
    if (const auto* s = std::get_if<std::string>(&value))
      doc[key] = *s;
    else
      doc[key] = std::get<int>(value);
  }
  if (generation > 0) doc[kGenerationKey] = generation;
  return doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tavuli
