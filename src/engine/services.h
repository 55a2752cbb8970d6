// Platform services the game asks for: links, screenshots, sharing, device facts, files.
#pragma once

#include <string>
#include <vector>

namespace tavuli {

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
