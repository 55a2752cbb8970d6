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

// A world file handed to the player: the share sheet where it takes files (a phone), else a
// download. Named with the day's date, on the page's clock; the name is handed back (malloc'd).
// How it ended comes through tavuli_world_export_ended (0 shared, 1 downloaded, 2 failed).
// clang-format off
EM_JS(char*, tavuli_export_world, (const char* textPtr, int length), {
  var text = new TextDecoder().decode(HEAPU8.subarray(textPtr, textPtr + length));
  var d = new Date();
  var two = function(n) { return (n < 10 ? "0" : "") + n; };
  var name = "tavuli-world-" + d.getFullYear() + "-" + two(d.getMonth() + 1) + "-" +
             two(d.getDate()) + ".json";
  var done = function(code) { Module["_tavuli_world_export_ended"](code); };
  var download = function() {
    try {
      var url = URL.createObjectURL(new Blob([text], {type: "application/json"}));
      var a = document.createElement("a");
      a.href = url;
      a.download = name;
      a.style.display = "none";
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
      done(1);
    } catch (e) {
      done(2);
    }
  };
  var file = null;
  var data = null;
  try {
    file = new File([text], name, {type: "application/json"});
    data = {files: [file], title: name};
  } catch (e) {
  }
  var canShare = false;
  try {
    canShare = !!data && !!navigator.share && !!navigator.canShare && navigator.canShare(data);
  } catch (e) {
  }
  if (canShare) {
    navigator.share(data).then(function() { done(0); }, function(e) {
      if (!e || e.name !== "AbortError") download();
    });
  } else {
    download();
  }
  var size = lengthBytesUTF8(name) + 1;
  var out = _malloc(size);
  stringToUTF8(name, out, size);
  return out;
});
// clang-format on

// The page's file picker (one hidden input, made once). What the player picks is read up to
// `limit` bytes (a larger file is refused by its size alone) and handed to tavuli_world_picked.
// clang-format off
EM_JS(void, tavuli_pick_world, (int limit), {
  var input = document.getElementById("tavuli-world-file");
  if (!input) {
    input = document.createElement("input");
    input.type = "file";
    input.id = "tavuli-world-file";
    input.accept = ".json,application/json,text/plain";
    input.style.display = "none";
    document.body.appendChild(input);
    input.addEventListener("change", function() {
      var f = input.files && input.files[0];
      input.value = "";
      if (!f) return;
      var hand = function(bytes, error) {
        var t = _malloc(bytes.length + 1);
        HEAPU8.set(bytes, t);
        var n = lengthBytesUTF8(f.name) + 1;
        var p = _malloc(n);
        stringToUTF8(f.name, p, n);
        var en = lengthBytesUTF8(error) + 1;
        var e = _malloc(en);
        stringToUTF8(error, e, en);
        Module["_tavuli_world_picked"](p, t, bytes.length, e);
        _free(p);
        _free(t);
        _free(e);
      };
      f.slice(0, Number(input.dataset.limit) + 1).arrayBuffer().then(function(buf) {
        hand(new Uint8Array(buf), "");
      }, function() {
        hand(new Uint8Array(0), "読めませんでした");
      });
    });
  }
  input.dataset.limit = String(limit);
  input.click();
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

ExportedFile WebServices::exportWorld(const std::string& text) {
  char* raw = tavuli_export_world(text.data(), int(text.size()));
  ExportedFile out;
  out.name = raw ? raw : "";
  std::free(raw);
  out.ok = !out.name.empty();
  log_.info("the world is handed over as " + out.name);
  return out;
}

void WebServices::worldExportEnded(int how) {
  if (how == 2)
    showNotice("世界のファイルを書き出せませんでした\nこのブラウザーではダウンロードできません");
}

void WebServices::pickWorldFile() {
  tavuli_pick_world(int(kMaxWorldFileBytes));
}

std::optional<BroughtFile> WebServices::takeWorldFile() {
  if (brought_.empty()) return std::nullopt;
  BroughtFile file = std::move(brought_.front());
  brought_.pop_front();
  return file;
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

extern "C" EMSCRIPTEN_KEEPALIVE void tavuli_world_export_ended(int how) {
  if (tavuli::web::gServices) tavuli::web::gServices->worldExportEnded(how);
}

// A picked file's name, its first bytes (`length` of them, not NUL-ended) and why it could not be
// read ("" when it was).
extern "C" EMSCRIPTEN_KEEPALIVE void tavuli_world_picked(const char* name, const char* text,
                                                         int length, const char* error) {
  if (!tavuli::web::gServices) return;
  tavuli::BroughtFile file;
  file.name = name ? name : "";
  if (text && length > 0) file.text.assign(text, size_t(length));
  file.error = error ? error : "";
  tavuli::web::gServices->worldFilePicked(std::move(file));
}
