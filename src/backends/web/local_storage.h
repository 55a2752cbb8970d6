// The save in the browser: the store's JSON text under one localStorage key, written at once on
// the game's thread (the page may be closed at any moment after it is hidden, so nothing waits
// for later). A damaged text is copied under a key of its own before anything is written over
// it; the three newest such copies are kept. A world that finds a newer one stored (another tab
// saved it) is kept the same way, under keys of its own.
#pragma once

#include <optional>
#include <string>

#include "backends/portable/sync_prefs.h"

namespace tavuli::web {

class LocalStorageMedium : public SyncPrefStore::Medium {
 public:
  explicit LocalStorageMedium(std::string key) : key_(std::move(key)) {}
  bool read(std::optional<std::string>& text) override;
  bool write(const std::string& text, Refusal& refusal) override;
  std::string keepAside(const std::string& text) override;
  std::string keepOther(const std::string& text, const std::string& previous) override;
  std::string keepCopy(const std::string& text, const std::string& label) override;
  std::string where() const override { return "the browser's storage (" + key_ + ")"; }
  std::string toldToPlayer() const override {
    return "このブラウザーの中（サイトのデータを消すと、世界も消えます）";
  }

 private:
  std::string key_;
};

// Asks the browser to keep this site's storage even when space runs short or the site has not
// been visited for a while (some browsers evict it otherwise).
void askForPersistentStorage();

}  // namespace tavuli::web
