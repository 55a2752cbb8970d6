// The services of a front end with a screen: besides what the game asks for, they hold a passing
// notice (after sharing, or about the save) and a screenshot asked for, both read each frame.
// What the desktop and the browser do alike lives here; each adds links, sharing and files.
#pragma once

#include <optional>
#include <string>

#include "engine/services.h"

namespace tavuli {

class ScreenServices : public Services {
 public:
  explicit ScreenServices(std::string dataDir) : dataDir_(std::move(dataDir)) {}

  std::string appDataPath() const override { return dataDir_; }
  // The front end writes it after the next frame it draws.
  void captureScreenshot(const std::string& path) override { screenshot_ = resolve(path); }
  // The screenshot path asked for since the last call, taken once.
  std::optional<std::string> takeScreenshotRequest();

  // The notice on show and the game time it ends.
  const std::string& notice() const { return notice_; }
  double noticeUntil() const { return noticeUntil_; }
  // The game time now, so a notice posted during the frame knows when to end.
  // A new world's clock begins again at 0: a notice posted in the last world's time keeps the
  // time it has left.
  void setNoticeClock(double now);
  // Shows a notice for a few seconds of game time.
  void showNotice(const std::string& text);
  void notify(const std::string& text) override { showNotice(text); }

  // A relative path lands in the app data folder.
  std::string resolve(const std::string& path) const;

 private:
  std::string dataDir_;
  std::optional<std::string> screenshot_;
  std::string notice_;
  double noticeUntil_ = 0.0, now_ = 0.0;
};

}  // namespace tavuli
