// The key-value preference store of strings and integers where the game is saved.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>

namespace tavuli {

class Log;

class PrefStore {
 public:
  virtual ~PrefStore() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
  virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  // Writes pending changes out (the engine calls it after a frame that changed the store, and
  // at exit). Cheap when nothing changed.
  virtual void flush() {}
  // Blocks until every write started so far is on disk (exit, tests).
  virtual void waitIdle() {}
};

using PrefValue = std::variant<std::string, int>;

class MemoryPrefStore : public PrefStore {
 public:
  bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
  std::string GetString(const std::string& key, const std::string& fallback = "") const override;
  int GetInt(const std::string& key, int fallback = 0) const override;
  void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
  void SetInt(const std::string& key, int value) override { values_[key] = value; }
  void DeleteKey(const std::string& key) override { values_.erase(key); }
  const std::map<std::string, PrefValue>& values() const { return values_; }

 protected:
  std::map<std::string, PrefValue> values_;
};

// One JSON object in a file (values are JSON strings or integers), replaced atomically: write a
// temporary file, fsync, rename, fsync the folder. Writes happen off the frame, coalesced.
// A damaged file is kept aside under a dated name and reported; the store starts from the keys
// it could still read.
class JsonFilePrefStore : public MemoryPrefStore {
 public:
  JsonFilePrefStore(std::string path, Log& log);
  ~JsonFilePrefStore() override;  // writes pending changes
  void SetString(const std::string& key, const std::string& value) override;
  void SetInt(const std::string& key, int value) override;
  void DeleteKey(const std::string& key) override;
  void flush() override;
  void waitIdle() override;
  const std::string& path() const { return path_; }
  // Synchronous atomic write of a JSON text to `path` (shared with the writer thread).
  static bool writeAtomically(const std::string& path, const std::string& text, std::string* error);

 private:
  struct Writer;
  std::string path_;
  Log& log_;
  bool dirty_ = false;
  std::unique_ptr<Writer> writer_;
};

}  // namespace tavuli
