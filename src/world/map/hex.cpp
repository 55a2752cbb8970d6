/*
 * Derives a tile's material, prop, ground class and height from its terrain code and stage, and
 * picks out neighbouring tiles that fit a named condition. Callers set the code and stage first
 * and then run Setビジュアル, which looks up the matching table row and applies it. That call also
 * updates the manager's cold-tile list and sacred flag, and a cold tile then has the map recheck
 * straits and glaciers against that list. Check周囲 reads the results back: the class written as the
 * object's layer and the based unit decide whether a neighbour qualifies.
 */
#include "world/map/hex.h"

#include <algorithm>

#include "world/gamestate/manager.h"
#include "world/gamestate/vocabulary.h"
#include "world/map/grid.h"
#include "world/map/map.h"
#include "world/map/tile_table.h"
#include "world/units/unit.h"

namespace tavuli {

namespace {

using namespace vocab;

using tile_table::kAnyStage;
constexpr float kKeep = 1e9f;  // the row leaves the tile's height as it is

// The stage table: what a tile of each code and stage shows and what class of ground it is.
struct StageLook {
  const char* code;
  int stage;  // kAnyStage: every stage
  // A pointer to member, because the table is constant while the materials belong to a Map object;
  // Setビジュアル resolves it against the manager's map.
  MaterialPtr Map::*material;
  const char* prop;  // nullptr: no prop
  const char* terrainClass;
  // A code that raises a tile at one stage needs an explicit height at the others too: the sacred
  // place stands at 0.5 in stages 0 and 1, and stage 2 writes 0.0 because kKeep would leave it
  // raised.
  float height;  // world y; kKeep: unchanged
};

// clang-format off
constexpr StageLook kStageLooks[] = {
    // code           stage      material               prop               class             height
    {kCode海,         kAnyStage, &Map::MaterialBlue,    nullptr,           kClass海,         -0.5f},
    {kCode荒野,       0,         &Map::MaterialBrown,   nullptr,           kClassPass,       kKeep},
    {kCode荒野,       1,         &Map::MaterialGreen,   kProp草,           kClass緑地,       kKeep},
    {kCode荒野,       2,         &Map::MaterialGreen,   kProp樹木,         kClass緑地,       kKeep},
    {kCode荒野,       3,         &Map::MaterialBrown,   kProp焚き火,       kClass焚き火,     kKeep},
    {kCode緑地,       0,         &Map::HexGreenPlain,   nullptr,           kClass緑地,       kKeep},
    {kCode緑地,       1,         &Map::MaterialGreen,   kProp穀物,         kClass緑地,       kKeep},
    {kCode緑地,       2,         &Map::MaterialGreen,   kProp草,           kClass緑地,       kKeep},
    {kCode緑地,       3,         &Map::HexGreenPlain,   kProp焚き火,       kClass焚き火,     kKeep},
    {kCode緑地,       4,         &Map::MaterialGreen,   kProp樹木,         kClass緑地,       kKeep},
    {kCode緑地,       5,         &Map::HexGreenPlain,   kProp屋根,         kClass焚き火,     kKeep},
    {kCode緑地,       6,         &Map::HexGreenPlain,   kProp屋根マンモス, kClass焚き火,     kKeep},
    {kCode砂漠,       0,         &Map::MaterialYellow,  kProp砂漠,         kClassImpassable, kKeep},
    {kCode砂漠,       1,         &Map::MaterialYellow,  kPropオアシス,     kClassオアシス,   kKeep},
    {kCode密林,       0,         &Map::Material密林,    kProp密林,         kClassImpassable, 0.5f},
    {kCode高地,       0,         &Map::HexGreenPlain,   kProp高地,         kClassImpassable, kKeep},
    {kCode高地,       1,         &Map::HexGreenPlain,   kProp高地温暖,     kClassImpassable, kKeep},
    {kCode寒冷地,     0,         &Map::MaterialWhite,   kProp極寒,         kClass極寒地,     kKeep},
    {kCode寒冷地,     1,         &Map::MaterialCold,    nullptr,           kClass寒冷地,     kKeep},
    {kCode寒冷地,     2,         &Map::MaterialCold,    kProp草,           kClass寒冷地_草,  kKeep},
    {kCode寒冷地,     3,         &Map::MaterialCold,    kProp樹木,         kClass寒冷地_草,  kKeep},
    {kCode氷河,       0,         &Map::Material氷河,    kProp極寒,         kClassImpassable, 0.5f},
    {kCode氷河,       1,         &Map::Material氷河,    kProp極寒,         kClass極寒地,     0.0f},
    {kCode岬,         0,         &Map::MaterialSpecial, nullptr,           kClass緑地,       kKeep},
    {kCode岬,         1,         &Map::MaterialSpecial, kProp焚き火,       kClass焚き火,     kKeep},
    {kCode神聖な場所, 0,         &Map::MaterialSpecial, kProp密林,         kClassImpassable, 0.5f},
    {kCode神聖な場所, 1,         &Map::MaterialSpecial, kProp神聖な場所,   kClassImpassable, 0.5f},
    {kCode神聖な場所, 2,         &Map::HexGreenPlain,   nullptr,           kClass緑地,       0.0f},
    {kCode発祥,       kAnyStage, &Map::MaterialSpecial, kProp樹木,         kClass緑地,       kKeep},
};
// clang-format on

// Query names: the neighbour's based unit must be of this kind, state and grade.
struct Query {
  const char* name;
  const char* kind;
  // Compared with int一時変化, where 0 is a real state (kHuman素手), so "any" has to be negative.
  int state;  // -1: any
  // Compared with the unit's int外見.
  int grade;  // -1: any
};
// clang-format off
constexpr Query kQueries[] = {
    // name          kind           state     grade
    {kQueryマンモス, kKindマンモス, -1,       -1},
    {kQuery人類斧,   kKind人類,     kHuman斧, -1},
    {kQuery人類槍,   kKind人類,     kHuman槍, -1},
    {kQuery人類3槍,  kKind人類,     kHuman槍, 3},
};
// clang-format on

// Escape names: a free neighbour (no based unit, not the origin) whose ground is one of these.
struct Escape {
  const char* name;
  // Accepted before the classes are looked at, so it admits stages whose class is not listed:
  // kEscape人類2 takes green land at stage 3 although its class is then 焚き火.
  const char* code;  // any stage of this code qualifies; nullptr: none
  const char* classes[3];
};
// clang-format off
constexpr Escape kEscapes[] = {
    // name              code           classes
    {kEscape草食動物0,   nullptr,       {kClass緑地, nullptr, nullptr}},
    {kEscape草食動物1,   kCode寒冷地,   {kClass緑地, nullptr, nullptr}},
    {kEscape肉食動物,    kCode寒冷地,   {kClass緑地, nullptr, nullptr}},
    {kEscapeマンモス0,   nullptr,       {kClass緑地, nullptr, nullptr}},
    {kEscapeマンモス1,   kCode寒冷地,   {kClass緑地, nullptr, nullptr}},
    {kEscape人類0,       nullptr,       {kClass緑地, nullptr, nullptr}},
    {kEscape人類1,       nullptr,       {kClass緑地, kClassPass, kClassオアシス}},
    {kEscape人類2,       kCode緑地,     {kClass緑地, kClassPass, kClassオアシス}},
};
// clang-format on

bool matchesQuery(const Query& q, const Hex& tile) {
  // Only a based unit counts; a unit that has merely entered the tile is not seen here.
  const Unit* u = tile.SlotUnit拠点済.get();
  if (!u || u->kind() != q.kind) return false;
  if (q.state >= 0 && u->int一時変化 != q.state) return false;
  if (q.grade >= 0 && u->int外見 != q.grade) return false;
  return true;
}

bool matchesEscape(const Escape& e, const Hex& tile) {
  // These exclusions come first, so neither a matching code nor a matching class can offer an
  // occupied tile or the origin, whose class 緑地 would otherwise qualify.
  if (tile.SlotUnit拠点済 || tile.stringMapNum == kCode発祥) return false;
  if (e.code && tile.stringMapNum == e.code) return true;
  const std::string& cls = tile.terrainClass();
  for (const char* c : e.classes)
    if (c && cls == c) return true;
  return false;
}

}  // namespace

GameObject& Hex::node() const {
  GameObject* n = ThisTransform.get();
  return n ? *n : gameObject();
}

void Hex::Setビジュアル() {
  GameObject& self = gameObject();
  tavuli::Manager* mgr = Manager.get();
  tavuli::Map* map = mgr ? mgr->Map.get() : nullptr;

  // The old prop goes, whatever comes next.
  if (SlotTransform追加OBJ) scene().destroy(SlotTransform追加OBJ);
  // Cleared here because a stage without a prop assigns nothing below, and the slot would go on
  // naming the destroyed object.
  SlotTransform追加OBJ.reset();

  const bool cold = stringMapNum == kCode寒冷地;
  const bool sacred = stringMapNum == kCode神聖な場所;
  // Cold land keeps the cold-tile list in step.
  if (cold && mgr) {
    auto& list = mgr->slotHexList寒冷地;
    const Ref<Hex> me(this);
    // Removing the tile before the possible re-adding keeps it from being listed twice when
    // Setビジュアル runs again at the same stage.
    list.erase(std::remove(list.begin(), list.end(), me), list.end());
    // Stage 0 stays out of the list. Check海峡 thaws the straits as soon as the list holds one tile,
    // so a single cold tile going from stage 0 to 1 is enough.
    if (int段階 >= 1 && int段階 <= 3) list.push_back(me);
  }
  // The sacred power lasts while the sacred place is revealed.
  if (sacred && mgr) mgr->bool神聖な力 = int段階 == 1;

  // The look of this code at this stage.
  if (const StageLook* row = tile_table::Find(kStageLooks, stringMapNum, int段階)) {
    // Without a map the material and prop are skipped, but the class and height below are still
    // applied.
    if (ThisRenderer && map) ThisRenderer->material = map->*(row->material);
    if (row->prop && map) SlotTransform追加OBJ = map->Obj追加Hex(row->prop, Ref<Hex>(this));
    self.setLayer(row->terrainClass);
    // Exact comparison is sound here, since the table stores the very same constant.
    if (row->height != kKeep) {
      GameObject& n = node();
      glm::vec3 p = n.position();
      p.y = row->height;
      n.setPosition(p);
    }
  }

  // Runs last so that Check海峡 sees the updated list. It calls Setビジュアル on the glaciers, but their
  // code is not the cold one, so the calls do not recurse further. During construction it is
  // skipped, as Map配置 runs the check itself once all tiles stand.
  if (cold && map && !map->building()) map->Check海峡();
}

// An unknown name or an absent manager gives an empty result, the same as when no neighbour
// qualifies.
std::vector<Ref<Hex>> Hex::Check周囲(const std::string& CASE) const {
  std::vector<Ref<Hex>> result;
  const tavuli::Manager* mgr = Manager.get();
  if (!mgr) return result;
  const Query* query = nullptr;
  const Escape* escape = nullptr;
  for (const Query& q : kQueries)
    if (CASE == q.name) query = &q;
  for (const Escape& e : kEscapes)
    if (CASE == e.name) escape = &e;
  if (!query && !escape) return result;

  // Positions come from node(), the object that Map配置 places and Setビジュアル raises or lowers.
  const glm::vec3 here = node().position();
  for (const Ref<Hex>& ref : mgr->SlotHexList) {
    const Hex* tile = ref.get();
    if (!tile || tile == this) continue;
    const glm::vec3 d = tile->node().position() - here;
    // Height counts too but cannot push a neighbour out: the stage heights run from -0.5 to 0.5,
    // adding at most 1 to a squared distance of 13 or 16, well below 25. The next ring starts at
    // 36.
    if (d.x * d.x + d.y * d.y + d.z * d.z >= grid::kNeighbourDistanceSquared) continue;
    if (query ? matchesQuery(*query, *tile) : matchesEscape(*escape, *tile)) result.push_back(ref);
  }
  return result;
}

// Straits have no row in the stage table; their class is written to the layer by Map::Check海峡.
const std::string& Hex::terrainClass() const {
  return gameObject().layer;
}

// The prop slot is not bound, since Setビジュアル fills it from code and stage.
void Hex::bind(Binder& b) {
  b.field("stringMapNum", stringMapNum, true);
  b.field("intユニーク", intユニーク, true);
  b.field("int段階", int段階, true);
  b.field("ThisCollider", ThisCollider);
  b.field("ThisTransform", ThisTransform);
  b.field("ThisRenderer", ThisRenderer);
  b.field("Manager", Manager);
}

// Map配置 clones every tile from one template, so a copy's references go through the clone map to
// reach its own renderer and node. Manager is left unchanged, which lets all copies share one.
void Hex::remapRefs(const CloneMap& m) {
  ThisCollider = ThisCollider.remapped(m);
  ThisTransform = ThisTransform.remapped(m);
  ThisRenderer = ThisRenderer.remapped(m);
  SlotTransform追加OBJ = SlotTransform追加OBJ.remapped(m);
}

}  // namespace tavuli
