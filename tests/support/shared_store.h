// A store whose contents outlive the game that used it: the game owns a SharedStore, the test
// keeps the MemoryPrefStore behind it, so a second game started on it reads what the first wrote.
#pragma once

#include <string>

#include "engine/prefs.h"

namespace tavuli::testing {

class SharedStore : public PrefStore {
 public:
  explicit SharedStore(MemoryPrefStore& s) : s_(s) {}
  bool HasKey(const std::string& k) const override { return s_.HasKey(k); }
  std::string GetString(const std::string& k, const std::string& f) const override {
    return s_.GetString(k, f);
  }
  int GetInt(const std::string& k, int f) const override { return s_.GetInt(k, f); }
  void SetString(const std::string& k, const std::string& v) override { s_.SetString(k, v); }
  void SetInt(const std::string& k, int v) override { s_.SetInt(k, v); }
  void DeleteKey(const std::string& k) override { s_.DeleteKey(k); }
  std::string keepAsideWorld() override { return keepAsideFails ? "" : s_.keepAsideWorld(); }
  bool keepAsideFails = false;  // no room to keep the world aside

 private:
  MemoryPrefStore& s_;
};

}  // namespace tavuli::testing
