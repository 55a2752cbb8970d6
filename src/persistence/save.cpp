/*
 * Truncates coordinates toward zero and binds the Manager field by name.
 */
#include "persistence/save.h"

#include "gamestate/manager.h"

namespace tavuli {

void Save::save() {}

int Save::roundCoordinate(float p) { return int(p); }

void Save::bind(Binder& b) { b.field("Manager", Manager); }

}  // namespace tavuli
