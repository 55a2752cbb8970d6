#include "platform/physics.h"

namespace tavuli {

glm::vec3 Rigidbody::position() const { return gameObject().position(); }

void PhysicsWorld::step(double) {}
void PhysicsWorld::rebuildStatics() {}
std::vector<ObjectRef> PhysicsWorld::collidersAt(glm::vec2, bool) const { return {}; }

}  // namespace tavuli
