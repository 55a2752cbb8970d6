// A row of hex tiles laid out like the game's map, and a unit that records its contacts.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/engine.h"

namespace tavuli::testing {

// The tile's cell on the map grid, and the trigger hexagon a little inside it.
inline const std::array<glm::vec2, 6> kTileCorners = {glm::vec2{0, 2.1667f}, {-2, 0.8333f},
                                                      {-2, -0.8333f},        {0, -2.1667f},
                                                      {2, -0.8333f},         {2, 0.8333f}};
// The tile's corners scaled by 0.93, so the border between neighbours lies at least 0.12 outside
// both triggers. A circle of radius 0.1 centred there touches neither.
inline const std::array<glm::vec2, 6> kTriggerCorners = {glm::vec2{0, 2.015f}, {-1.86f, 0.775f},
                                                         {-1.86f, -0.775f},    {0, -2.015f},
                                                         {1.86f, -0.775f},     {1.86f, 0.775f}};

// Odd rows shift right by half a tile, and rows sit 3 apart (2.1667 + 0.8333) so the points
// interlock. Column 3, row 1 gives x = 12 + 2 - 80 = -66 and z = 57.
inline glm::vec3 tileCentre(int c, int r) {
  return {4.0f * c + (r % 2 ? 2.0f : 0.0f) - 80.0f, 0.0f, 60.0f - 3.0f * r};
}

inline ObjectRef addTile(Scene& s, int c, int r, const std::string& layer) {
  ObjectRef tile = s.create(std::to_string(c) + "," + std::to_string(r));
  tile->layer = layer;
  tile->setPosition(tileCentre(c, r));
  tile->add<HexCollider>().corners = kTileCorners;
  // The trigger is a child object of its own, which is why tileOf and ContactBegin go through the
  // parent to reach the tile.
  ObjectRef col = s.create("ColHexTile", tile);
  HexCollider& t = col->add<HexCollider>();
  t.isTrigger = true;
  t.corners = kTriggerCorners;
  return tile;
}

// Writes "begin 3,0", "end 3,0", "bump 4,0" (tile names; a trigger reports its tile).
class ContactLog : public ComponentOf<ContactLog> {
 public:
  ContactLog() { hooks_ = kHookContacts; }
  // Not owned; must be set before the first contact, as the callbacks write through it unchecked.
  std::vector<std::string>* lines = nullptr;
  int inside = 0, mostInside = 0;
  bool destroyTileOnBegin = false, destroySelfOnBegin = false;

  static std::string tileOf(GameObject& o) {
    GameObject* p = o.parent().get();
    return o.name == "ColHexTile" && p ? p->name : o.name;
  }
  void ContactBegin(GameObject& o) override {
    lines->push_back("begin " + tileOf(o));
    // Counts the new contact first, so begin, begin, end leaves inside at 1 and mostInside at 2.
    mostInside = std::max(mostInside, ++inside);
    if (destroyTileOnBegin) scene().destroy(o.parent());
    if (destroySelfOnBegin) scene().destroy(object());
  }
  void ContactEnd(GameObject& o) override {
    lines->push_back("end " + tileOf(o));
    --inside;
  }
  void BumpBegin(GameObject& o) override { lines->push_back("bump " + tileOf(o)); }
};

// With null lines the unit gets no ContactLog, so nothing is recorded.
inline ObjectRef addUnit(Scene& s, glm::vec3 at, const std::string& layer,
                         std::vector<std::string>* lines) {
  ObjectRef u = s.create("Unit");
  u->layer = layer;
  u->setPosition(at);
  Rigidbody& rb = u->add<Rigidbody>();
  rb.solidRadius = 0.5f;
  rb.triggerRadius = 0.1f;
  if (lines) u->add<ContactLog>().lines = lines;
  return u;
}

}  // namespace tavuli::testing
