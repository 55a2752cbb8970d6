/*
 * Keeps a paged box's page number inside its page count, and lets a page button turn the pager on
 * its parent box by a signed step and sound the press.
 */
#include "game/ui/pager.h"

#include <algorithm>

#include "game/looks/audio.h"
#include "game/ui/game_outside.h"

namespace tavuli {

void Pager::turn(int by) {
  page = std::clamp(page + by, 0, std::max(pages, 1) - 1);
}

void Pager::setPages(int count) {
  pages = std::max(count, 1);
  // Clamped again because the count may shrink: page 4 of 5, recut to 3 pages, becomes page 2.
  page = std::clamp(page, 0, pages - 1);
}

void PageTurn::ButtonPush() {
  const ObjectRef box = gameObject().parent();
  Pager* pager = box ? box->get<Pager>() : nullptr;
  if (!pager) return;
  pager->turn(step);
  if (const GameOutside* outside = Outside.get())
    if (outside->Audio) outside->Audio->audioPlay("Ui動作");
}

void PageTurn::bind(Binder& b) {
  b.field("step", step, true);
  b.field("Manager", Outside, true);
}

}  // namespace tavuli
