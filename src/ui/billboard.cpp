#include "ui/billboard.h"

namespace tavuli {

void BillBoard::FrameStep() {}
void BillBoard::bind(Binder&) {}

}  // namespace tavuli
