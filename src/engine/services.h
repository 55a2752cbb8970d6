// Platform services the game asks for: links, screenshots, sharing, device facts, files.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tavuli {

// A world file far larger than a save (about 2 KB) is none; a device reads at most one byte
// more than this of a file it is handed, so that such a file is refused without being read whole.
inline constexpr size_t kMaxWorldFileBytes = size_t(1) << 20;

// A world the player exported: where the file went, in the player's words (a path), or "" where
// the device does not say (a browser's download, the share sheet).
struct ExportedFile {
  bool ok = false;
  std::string name;   // the file's name
  std::string where;  // its place
  std::string error;  // why it could not be written, for the log
};

// A file the player handed the game to import (dropped on the window, picked, named on the
// command line): its first kMaxWorldFileBytes + 1 bytes, or why it could not be read.
struct BroughtFile {
  std::string name;
  std::string text;
  std::string error;  // "" when it was read
};

// Only plain https links with no spaces or control characters are opened, on every platform.
bool acceptableLink(const std::string& url);

class Services {
 public:
  virtual ~Services() = default;
  // Opens an https link in the system browser; anything else is refused (returns false).
  virtual bool openURL(const std::string& url) = 0;
  // Asks for a screenshot of the next rendered frame, written to `path` (may land later).
  virtual void captureScreenshot(const std::string& path) = 0;
  virtual void share(const std::string& text, const std::string& url,
                     const std::string& imagePath) = 0;
  virtual bool isIPhone() const = 0;
  // The https address of the page the game is played on, where it is one (a browser); "" else.
  virtual std::string pageAddress() const { return ""; }
  // A passing notice over everything, the menu included, where the front end draws one.
  virtual void notify(const std::string&) {}
  virtual std::string appDataPath() const = 0;
  virtual bool fileExists(const std::string& path) const = 0;
  virtual void deleteFile(const std::string& path) = 0;

  // Moving a world between devices. Exports the world file `text` the device's way (a file in
  // the download folder, a download, the share sheet), named with the day's date.
  virtual ExportedFile exportWorld(const std::string& text) {
    (void)text;
    return {};
  }
  // Whether the device has a picker for the file to import (a browser's), and opens it; the
  // file picked comes through takeWorldFile. Without one the player drops the file on the
  // window (the desktop).
  virtual bool canPickWorldFile() const { return false; }
  virtual void pickWorldFile() {}
  // The next file the player brought to import, taken once.
  virtual std::optional<BroughtFile> takeWorldFile() { return std::nullopt; }

  // The window and the session, where the platform has them: a phone browser cannot quit.
  virtual bool canFullscreen() const { return false; }
  virtual bool fullscreen() const { return false; }
  virtual void setFullscreen(bool) {}
  virtual bool canQuit() const { return false; }
  // Ends the game the normal way (saved and written out) after the current frame.
  virtual void quit() {}
};

// Test double: records requests; writes the screenshot at once unless told it never lands.
class FakeServices : public Services {
 public:
  std::string dataPath = "/tmp";
  bool iPhone = false;
  bool linksOpen = true;  // false: every link fails to open, as with no browser to open it in
  std::string page;       // the page's address
  std::vector<std::string> notices;
  bool screenshotsLand = true;
  std::vector<std::string> opened, captures;
  struct Share {
    std::string text, url, image;
  };
  std::vector<Share> shares;
  std::vector<std::string> existing;  // paths that "exist"

  bool openURL(const std::string& url) override;
  void captureScreenshot(const std::string& path) override;
  void share(const std::string& text, const std::string& url,
             const std::string& imagePath) override {
    shares.push_back({text, url, imagePath});
  }
  bool isIPhone() const override { return iPhone; }
  std::string pageAddress() const override { return page; }
  void notify(const std::string& text) override { notices.push_back(text); }
  std::string appDataPath() const override { return dataPath; }
  bool fileExists(const std::string& path) const override;
  void deleteFile(const std::string& path) override;

  std::vector<std::string> exports;  // the world files exported
  bool exportsWork = true;
  bool picker = false;              // whether a file picker is offered
  int picks = 0;                    // how often it was opened
  std::deque<BroughtFile> brought;  // files still to hand to the game
  ExportedFile exportWorld(const std::string& text) override;
  bool canPickWorldFile() const override { return picker; }
  void pickWorldFile() override { ++picks; }
  std::optional<BroughtFile> takeWorldFile() override;

  bool hasWindow = true;  // whether fullscreen and quit are offered
  bool isFullscreen = false;
  int quits = 0;
  bool canFullscreen() const override { return hasWindow; }
  bool fullscreen() const override { return isFullscreen; }
  void setFullscreen(bool on) override { isFullscreen = on; }
  bool canQuit() const override { return hasWindow; }
  void quit() override { ++quits; }
};

}  // namespace tavuli
