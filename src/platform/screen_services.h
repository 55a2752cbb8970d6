// The services of a front end with a screen: besides what the game asks for, they hold a passing
// notice (after sharing, or about the save) and a screenshot asked for, both read each frame.
#pragma once

#include <optional>
#include <string>

#include "platform/services.h"

namespace tavuli {

class ScreenServices : public Services {
 public:
  // The notice on show and the game time it ends.
  virtual const std::string& notice() const = 0;
  virtual double noticeUntil() const = 0;
  // The game time now, so a notice posted during the frame knows when to end.
  virtual void setNoticeClock(double now) = 0;
  // The screenshot path asked for since the last call, taken once.
  virtual std::optional<std::string> takeScreenshotRequest() = 0;
};

}  // namespace tavuli
