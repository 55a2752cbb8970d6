#include "backends/portable/screen_services.h"

namespace tavuli {

namespace {
// How long a notice stays up, in seconds of game time.
constexpr double kNoticeSeconds = 4.0;
}  // namespace

std::optional<std::string> ScreenServices::takeScreenshotRequest() {
  auto r = screenshot_;
  screenshot_.reset();
  return r;
}

void ScreenServices::setNoticeClock(double now) {
  if (now < now_) noticeUntil_ += now - now_;
  now_ = now;
}

void ScreenServices::showNotice(const std::string& text) {
  notice_ = text;
  noticeUntil_ = now_ + kNoticeSeconds;
}

std::string ScreenServices::resolve(const std::string& path) const {
  if (path.empty() || path[0] == '/') return path;
  return dataDir_ + "/" + path;
}

}  // namespace tavuli
