#include "backends/web/web_services.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include <emscripten.h>
#include <sys/stat.h>

#include "backends/portable/whole_file.h"

namespace tavuli::web {
namespace {

WebServices* gServices = nullptr;  // the one the page answers to

// clang-format off
// Without "noopener" in the features, so that a blocked pop-up shows as null (with it, the answer
// is null either way); the new tab loses its opener at once instead.
EM_JS(int, tavuli_open_tab, (const char* url), {
  try {
    var w = window.open(UTF8ToString(url), "_blank");
    if (!w) return 0;
    w.opener = null;
    return 1;
  } catch (e) {
    return 0;
  }
});

// The page's own address without its fragment, when it is served over https; else "".
EM_JS(char*, tavuli_page_address, (), {
  var here = "";
  try {
    if (location.protocol === "https:") here = location.href.split("#")[0];
  } catch (e) {
  }
  var size = lengthBytesUTF8(here) + 1;
  var out = _malloc(size);
  stringToUTF8(here, out, size);
  return out;
});
// clang-format on

// The share sheet when it takes the picture, else the clipboard; the page reports how it ended
// through tavuli_share_ended (0 shared, 1 copied, 2 failed, 3 cancelled by the player).
// clang-format off
EM_JS(void, tavuli_share, (const char* textPtr, const unsigned char* png, int pngSize), {
  var text = UTF8ToString(textPtr);
  var done = function(code) { Module["_tavuli_share_ended"](code); };
  var copy = function() {
    try {
      if (!navigator.clipboard || !navigator.clipboard.writeText) throw new Error("no clipboard");
      navigator.clipboard.writeText(text).then(function() { done(1); }, function() { done(2); });
    } catch (e) {
      done(2);
    }
  };
  var files = [];
  try {
    if (pngSize > 0)
      files = [new File([HEAPU8.slice(png, png + pngSize)], "tavuli.png", {type: "image/png"})];
  } catch (e) {
    files = [];
  }
  var data = {text: text, files: files};
  var canShareFiles = false;
  try {
    canShareFiles = files.length > 0 && !!navigator.share && !!navigator.canShare &&
                    navigator.canShare(data);
  } catch (e) {
  }
  if (!canShareFiles) {
    copy();
    return;
  }
  navigator.share(data).then(function() { done(0); }, function(e) {
    if (e && e.name === "AbortError") done(3);
    else copy();
  });
});
// clang-format on

// Fullscreen where the page may have it. A request is answered later (and refused without a
// recent tap, or on an iPhone); tavuli_fullscreen_settled says when, so the setting reads true.
// clang-format off
EM_JS(int, tavuli_can_fullscreen, (), {
  return document.fullscreenEnabled && document.documentElement.requestFullscreen ? 1 : 0;
});
EM_JS(int, tavuli_is_fullscreen, (), {
  return document.fullscreenElement ? 1 : 0;
});
EM_JS(void, tavuli_set_fullscreen, (int on), {
  var settled = function() { Module["_tavuli_fullscreen_settled"](); };
  try {
    var asked = on ? document.documentElement.requestFullscreen({navigationUI: "hide"})
                   : document.exitFullscreen();
    if (asked && asked.then) asked.then(settled, settled);
    else settled();
  } catch (e) {
    settled();
  }
});
// clang-format on

// clang-format off
EM_JS(int, tavuli_is_iphone, (), {
  var ua = navigator.userAgent || "";
  // iPadOS presents itself as a Mac, but a Mac has no touch screen.
  var touchMac = /Macintosh/.test(ua) && navigator.maxTouchPoints > 1;
  return /iPhone|iPad|iPod/.test(ua) || touchMac ? 1 : 0;
});
// clang-format on

std::optional<std::vector<unsigned char>> readAll(const std::string& path) {
  const WholeFile file = readWholeFile(path);
  if (file.end != WholeFile::End::Read) return std::nullopt;
  return std::vector<unsigned char>(file.bytes.begin(), file.bytes.end());
}

}  // namespace

WebServices::WebServices(std::string dataDir, Log& log)
    : ScreenServices(std::move(dataDir)), log_(log) {
  gServices = this;
}

WebServices::~WebServices() {
  if (gServices == this) gServices = nullptr;
}

bool WebServices::openURL(const std::string& url) {
  if (!acceptableLink(url)) {
    log_.warn("refused to open a link that is not a plain https address: " + url.substr(0, 200));
    return false;
  }
  return tavuli_open_tab(url.c_str()) != 0;
}

void WebServices::share(const std::string& text, const std::string& url,
                        const std::string& imagePath) {
  // The link part is not an address of its own (it names the store), so it stays in the text.
  const std::string whole = url.empty() ? text : text + "\n" + url;
  const auto png = readAll(resolve(imagePath));
  tavuli_share(whole.c_str(), png ? png->data() : nullptr, png ? int(png->size()) : 0);
  log_.info("shared: " + whole);
}

void WebServices::shareEnded(ShareEnd end) {
  switch (end) {
    case ShareEnd::Shared:
    case ShareEnd::Cancelled: break;
    case ShareEnd::Copied: showNotice("文章とリンクをクリップボードにコピーしました"); break;
    case ShareEnd::Failed:
      showNotice("共有できませんでした\nこのブラウザーでは共有もコピーも使えません");
      break;
  }
}

std::string WebServices::pageAddress() const {
  char* raw = tavuli_page_address();
  std::string here = raw ? raw : "";
  std::free(raw);
  return acceptableLink(here) ? here : std::string();
}

bool WebServices::isIPhone() const {
  return tavuli_is_iphone() != 0;
}

bool WebServices::canFullscreen() const {
  return tavuli_can_fullscreen() != 0;
}

bool WebServices::fullscreen() const {
  return asked_ ? *asked_ : tavuli_is_fullscreen() != 0;
}

void WebServices::setFullscreen(bool on) {
  asked_ = on;
  tavuli_set_fullscreen(on ? 1 : 0);
}

bool WebServices::fileExists(const std::string& path) const {
  struct stat st {};
  return !path.empty() && ::stat(resolve(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void WebServices::deleteFile(const std::string& path) {
  if (!path.empty()) std::remove(resolve(path).c_str());
}

}  // namespace tavuli::web

extern "C" EMSCRIPTEN_KEEPALIVE void tavuli_share_ended(int code) {
  if (tavuli::web::gServices && code >= 0 && code <= 3)
    tavuli::web::gServices->shareEnded(tavuli::web::WebServices::ShareEnd(code));
}

extern "C" EMSCRIPTEN_KEEPALIVE void tavuli_fullscreen_settled() {
  if (tavuli::web::gServices) tavuli::web::gServices->fullscreenSettled();
}
