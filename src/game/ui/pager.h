// A menu box whose content the window cannot hold at the player's interface size shows it a page
// at a time: the layout cuts the pages and says how many there are, and the box's 前へ and 次へ
// buttons (each with a PageTurn) turn them.
#pragma once

#include "engine/binder.h"
#include "engine/scene.h"

namespace tavuli {

class GameOutside;

class Pager : public ComponentOf<Pager>, public Bindable {
 public:
  int page = 0;   // the page shown, from 0
  int pages = 1;  // as the layout last cut them

  void turn(int by);
  // The page count for the box as laid out now; the page shown stays on it.
  void setPages(int count);
  void bind(Binder&) override {}
};

// On a page button: turns the pages of the Pager on the button's parent box.
class PageTurn : public ComponentOf<PageTurn>, public Bindable {
 public:
  int step = 1;              // -1: the page before
  Ref<GameOutside> Outside;  // bound from the scene's "Manager"

  void ButtonPush() override;
  void bind(Binder& b) override;
};

}  // namespace tavuli
