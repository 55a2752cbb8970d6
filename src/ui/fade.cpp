/*
 * Carries Fade's two transform references through a clone map; its other methods do nothing.
 */
#include "ui/fade.h"

namespace tavuli {

void Fade::OnShown() {}
void Fade::FrameStep() {}
void Fade::bind(Binder&) {}
void Fade::remapRefs(const CloneMap& m) {
  ThisTransform = ThisTransform.remapped(m);
  slotTransform対象 = slotTransform対象.remapped(m);
}

}  // namespace tavuli
