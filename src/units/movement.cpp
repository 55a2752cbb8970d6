#include "units/unit.h"

namespace tavuli {

void Unit::PhysicsStep() {}

}  // namespace tavuli
