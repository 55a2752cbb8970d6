/*
 * Recounts the kept warnings on each call, so clear() resets the total.
 */
#include "engine/log.h"

namespace tavuli {

size_t Log::warnings() const {
  size_t n = 0;
  for (const Line& l : lines_)
    if (l.level == Level::Warning) ++n;
  return n;
}

}  // namespace tavuli
