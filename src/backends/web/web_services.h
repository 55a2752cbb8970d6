// Services in the browser: links open in a new tab with no opener; sharing hands the text and the
// screenshot to the system share sheet where the browser takes files, and otherwise copies the
// text to the clipboard and says so; screenshots and other files live in the page's memory.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "backends/portable/screen_services.h"
#include "engine/log.h"

namespace tavuli::web {

class WebServices : public ScreenServices {
 public:
  WebServices(std::string dataDir, Log& log);
  ~WebServices() override;
  WebServices(const WebServices&) = delete;
  WebServices& operator=(const WebServices&) = delete;

  bool openURL(const std::string& url) override;
  void share(const std::string& text, const std::string& url,
             const std::string& imagePath) override;
  bool isIPhone() const override;
  std::string pageAddress() const override;
  bool fileExists(const std::string& path) const override;
  void deleteFile(const std::string& path) override;
  bool canFullscreen() const override;
  bool fullscreen() const override;
  void setFullscreen(bool on) override;
  // A world file is shared where the share sheet takes files, and downloaded otherwise; a file
  // to import comes from the page's file picker.
  ExportedFile exportWorld(const std::string& text) override;
  bool canPickWorldFile() const override { return true; }
  void pickWorldFile() override;
  std::optional<BroughtFile> takeWorldFile() override;
  // The page's side: a file the player picked, or why it could not be read.
  void worldFilePicked(BroughtFile file) { brought_.push_back(std::move(file)); }
  // How the share sheet or the download of a world file ended (0 shared, 1 downloaded, 2 failed).
  void worldExportEnded(int how);

  // The page has answered the last fullscreen request, granted or not.
  void fullscreenSettled() { asked_.reset(); }

  // How the share sheet or the clipboard answered (called from the page).
  enum class ShareEnd { Shared = 0, Copied = 1, Failed = 2, Cancelled = 3 };
  void shareEnded(ShareEnd end);

 private:
  Log& log_;
  std::optional<bool> asked_;  // a fullscreen request still unanswered
  std::deque<BroughtFile> brought_;
};

}  // namespace tavuli::web
