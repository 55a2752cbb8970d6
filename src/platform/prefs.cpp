#include "platform/prefs.h"

#include "platform/log.h"

namespace tavuli {

std::string MemoryPrefStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

int MemoryPrefStore::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

struct JsonFilePrefStore::Writer {};

JsonFilePrefStore::JsonFilePrefStore(std::string path, Log& log) : path_(std::move(path)), log_(log) {}
JsonFilePrefStore::~JsonFilePrefStore() = default;
void JsonFilePrefStore::SetString(const std::string& key, const std::string& value) { MemoryPrefStore::SetString(key, value); dirty_ = true; }
void JsonFilePrefStore::SetInt(const std::string& key, int value) { MemoryPrefStore::SetInt(key, value); dirty_ = true; }
void JsonFilePrefStore::DeleteKey(const std::string& key) { MemoryPrefStore::DeleteKey(key); dirty_ = true; }
void JsonFilePrefStore::flush() {}
void JsonFilePrefStore::waitIdle() {}
bool JsonFilePrefStore::writeAtomically(const std::string&, const std::string&, std::string*) { return false; }

}  // namespace tavuli
