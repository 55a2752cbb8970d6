#include "game/looks/prop_looks.h"

#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "world/gamestate/manager.h"
#include "world/map/hex.h"

namespace tavuli {

namespace {

bool startsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

// A well-mixed number from a tile's serial and a part's place, the same on every run.
uint32_t mixed(uint32_t a, uint32_t b) {
  uint32_t h = a * 2654435761u ^ (b + 0x9E3779B9u);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

float unit01(uint32_t h) {
  return float(h & 0xFFFF) / 65535.0f;
}

// Turns and stretches each part named "Vary..." or "Some..." under `o` by the tile's serial and
// its order; a "Some..." part stands on about half the tiles only. Walks the child ids in place:
// it changes no object's children.
void vary(const Scene& scene, GameObject& o, uint32_t tile, uint32_t& k) {
  for (ObjectId id : o.node().children) {
    GameObject* part = scene.resolve(id);
    if (!part) continue;
    const bool some = startsWith(part->name, "Some");
    if (some && (mixed(tile, k++ + 0x5A5Au) & 0x10000u) == 0) {
      part->SetActive(false);
      continue;
    }
    if (some || startsWith(part->name, "Vary")) {
      const uint32_t h = mixed(tile, k++);
      Node& n = part->node();
      const float yaw = (unit01(h) - 0.5f) * 1.4f;  // up to 40 degrees either way
      n.localRotation = glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * n.localRotation;
      const float tall = 0.7f + 0.6f * unit01(h >> 16);
      const float wide = 0.85f + 0.3f * unit01(h >> 8);
      // stretched from the ground up, so a block keeps standing on the tile
      n.localPosition.y *= tall;
      n.localScale *= glm::vec3(wide, tall, wide);
    }
    vary(scene, *part, tile, k);
  }
}

}  // namespace

void PropLooks::OnShown() {
  if (dressed_) return;  // a prop is dressed once, when it first appears
  dressed_ = true;
  GameObject& self = gameObject();
  GameObject* tile = scene().resolve(self.node().parent);
  if (const Hex* hex = tile ? tile->get<Hex>() : nullptr) {
    const std::string own = "@" + hex->stringMapNum + "-" + std::to_string(hex->int段階);
    const uint32_t serial = uint32_t(hex->intユニーク);
    for (const ObjectRef& part : self.children()) {
      if (!startsWith(part->name, "@")) continue;
      part->SetActive(part->name == own);
      // A variant turns by a sixth of a turn or more, as the tile's serial says: the hex looks
      // the same from each of its sides, and neighbours' clusters no longer line up.
      const float sixth = float(mixed(serial, 0xC0FFEEu) % 6u) * (3.14159265f / 3.0f);
      part->node().localRotation = glm::angleAxis(sixth, glm::vec3(0, 1, 0));
    }
    uint32_t k = 0;
    vary(scene(), self, serial, k);
  }
  if (Manager && Manager->boolゲーム開始) {
    Node& n = self.node();
    const glm::vec3 full = n.localScale;
    n.localScale = full * kGrowFrom;
    engine().tweens.DOScale(self.ref(), full, kGrowSeconds);
  }
}

void PropLooks::bind(Binder& b) {
  b.field("Manager", Manager);
}

}  // namespace tavuli
