// Desktop services: links open in the system browser (https only, started without a shell),
// screenshots are written by the front end after the next frame, and sharing saves the picture,
// puts the text and link on the clipboard and shows a notice.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backends/portable/screen_services.h"
#include "engine/log.h"

namespace tavuli::desktop {

class DesktopServices : public ScreenServices {
 public:
  DesktopServices(std::string dataDir, Log& log) : ScreenServices(std::move(dataDir)), log_(log) {}

  bool openURL(const std::string& url) override;
  void share(const std::string& text, const std::string& url,
             const std::string& imagePath) override;
  bool isIPhone() const override { return false; }
  bool fileExists(const std::string& path) const override;
  void deleteFile(const std::string& path) override;
  bool canFullscreen() const override { return bool(setFullscreenOn); }
  bool fullscreen() const override { return isFullscreen && isFullscreen(); }
  void setFullscreen(bool on) override {
    if (setFullscreenOn) setFullscreenOn(on);
  }
  // A world file goes to the player's download folder (world_files.h), under the day's date.
  ExportedFile exportWorld(const std::string& text) override;
  std::optional<BroughtFile> takeWorldFile() override;
  // A file the player dropped on the window or named with --import, read now.
  void bringWorldFile(const std::string& path);
  bool canQuit() const override { return bool(requestQuit); }
  void quit() override {
    if (requestQuit) requestQuit();
  }

  // The front end's side: where the clipboard goes.
  std::function<void(const std::string&)> setClipboard;
  // The window's side of fullscreen and quitting; unset: not offered.
  std::function<void(bool)> setFullscreenOn;
  std::function<bool()> isFullscreen;
  std::function<void()> requestQuit;
  std::function<bool(const std::vector<std::string>&)> launch;  // replaces the opener (tests)

  // Only plain https links with no spaces or control characters reach the opener.
  static bool acceptableURL(const std::string& url);
  // Starts a program detached, without a shell; false if it could not be started.
  static bool spawnDetached(const std::vector<std::string>& argv);

 private:
  Log& log_;
  std::deque<BroughtFile> brought_;
};

}  // namespace tavuli::desktop
