#include "world/map/map.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/engine.h"
#include "world/gamestate/manager.h"
#include "world/gamestate/outside.h"
#include "world/gamestate/saved_world.h"
#include "world/gamestate/vocabulary.h"
#include "world/map/grid.h"
#include "world/map/hex.h"
#include "world/units/unit.h"

namespace tavuli {

namespace {

using namespace vocab;

// A saved controlled position further out than this, on either axis, is no place in play: the
// tiles lie within x -80..-2 and z 3..60, and a unit never strays far past their edge.
constexpr int kFarOff = 200;

// The names of the objects from `root` down to `target` ("" when target is root), or nothing
// when target is not in root's tree.
std::optional<std::string> pathBelow(const GameObject& root, const GameObject& target) {
  std::string path;
  const GameObject* o = &target;
  while (o && o->id() != root.id()) {
    path = path.empty() ? o->name : o->name + "/" + path;
    const ObjectRef parent = o->parent();
    o = parent.get();
  }
  if (!o) return std::nullopt;
  return path;
}

}  // namespace

// --- templates by name ---

Ref<Unit> Map::templateOf(const std::string& kind) const {
  const std::pair<const char*, const Ref<Unit>*> kTemplates[] = {
      {kKind人類, &Unit人類},         {kKind草食動物, &Unit草食動物},
      {kKind肉食動物, &Unit肉食動物}, {kKindマンモス, &Unitマンモス},
      {kKind天候, &Unit天候},
  };
  for (const auto& [name, ref] : kTemplates)
    if (kind == name) return *ref;
  return {};
}

ObjectRef Map::Obj追加Hex(const std::string& CASE, Ref<Hex> HEX) {
  // The props a tile can show, by prop name.
  const std::pair<const char*, const ObjectRef*> kProps[] = {
      {kProp焚き火, &Obj_焚き火},
      {kProp屋根, &Obj_屋根},
      {kProp屋根マンモス, &Obj_屋根マンモス},
      {kProp樹木, &Obj_樹木},
      {kProp草, &Obj_草},
      {kProp穀物, &Obj_穀物},
      {kProp密林, &Obj_密林},
      {kProp神聖な場所, &Obj_神聖な場所},
      {kProp高地, &Obj_高地},
      {kProp高地温暖, &Obj_高地温暖},
      {kProp砂漠, &Obj_砂漠},
      {kProp極寒, &Obj_極寒},
      {kPropオアシス, &Obj_オアシス},
  };
  const ObjectRef* source = nullptr;
  for (const auto& [name, ref] : kProps)
    if (CASE == name) source = ref;
  Hex* hex = HEX.get();
  if (!source || !*source || !hex) return {};

  ObjectRef copy = scene().instantiate(*source, hex->node().ref(), false);
  copy->SetActive(true);
  if (tavuli::Manager* mgr = Manager.get()) {
    if (CASE == kProp草) mgr->slotHexList草原.push_back(HEX);
    if (CASE == kProp樹木 && hex->stringMapNum == kCode荒野) mgr->slotHexList樹木.push_back(HEX);
    if (Outside* out = mgr->outside()) out->appearanceSign(copy);
  }
  return copy;
}

// --- construction and restore ---

void Map::Map配置(const SavedWorld& saved) {
  tavuli::Manager* mgr = Manager.get();
  Hex* tileTemplate = HexTile.get();
  if (!mgr || !tileTemplate) return;
  Engine& eng = engine();

  // The terrain codes of the 400 cells.
  mgr->csvSet("map");

  // A saved game's stages, one per tile in creation order.
  const std::vector<int>* stages = saved.stages ? &*saved.stages : nullptr;

  // Where the label sits inside the tile template, to find it again in each copy.
  std::optional<std::string> labelPath;
  if (TextHEXTile) labelPath = pathBelow(tileTemplate->gameObject(), TextHEXTile->gameObject());

  // The tiles, column by column.
  const ObjectRef folder = FolderMAP;
  building_ = true;
  for (int c = 0; c < grid::kColumns; ++c) {
    for (int r = 0; r < grid::kRows; ++r) {
      const grid::Cell cell{c, r};
      const int k = grid::creationIndex(cell);
      ObjectRef obj = scene().instantiate(HexTile.object(), folder, true);
      Hex* hex = obj->get<Hex>();
      const std::string name = grid::name(cell);
      obj->name = name;
      hex->stringMapNum =
          size_t(c) < DataMapArray.size() && size_t(r) < DataMapArray[size_t(c)].size()
              ? DataMapArray[size_t(c)][size_t(r)]
              : std::string();
      if (labelPath) {
        const ObjectRef labelObj = labelPath->empty() ? obj : obj->findChild(*labelPath);
        if (labelObj)
          if (auto* label = labelObj->get<TextLabel>()) label->text = name;
      }
      hex->node().setPosition(grid::centre(cell));
      const Ref<Hex> ref(obj);
      mgr->SlotHexList.push_back(ref);
      hex->intユニーク = k + 1;
      if (stages) hex->int段階 = size_t(k) < stages->size() ? (*stages)[size_t(k)] : 0;
      // A glacier's stage and look are the Check海峡 below's to set; laying them here too would
      // copy a prop only to replace it.
      if (hex->stringMapNum != kCode氷河) hex->Setビジュアル();
      // The props this tile's looks replaced (at a cold tile, every glacier's so far) go now
      // rather than with the first frame, so the next tile's take their memory; their slots
      // still wait for that frame, and every object keeps the id it had.
      scene().freeDestroyedNow();
      if (hex->stringMapNum == kCode海峡) mgr->SlotHexList海峡.push_back(ref);
      if (hex->stringMapNum == kCode氷河) mgr->SlotHexList氷河.push_back(ref);
      if (hex->stringMapNum == kCode神聖な場所) mgr->slotHex神聖な場所 = ref;
      if (hex->stringMapNum == kCode発祥) mgr->slotHex発祥 = ref;
    }
  }

  building_ = false;

  // A saved game's units.
  std::vector<Ref<Unit>> toBase;
  if (saved.units) toBase = restoreUnits(*saved.units, saved.selected);

  // Straits freeze or thaw with the glaciers now standing, the restored units not yet based: a
  // based glacier would keep the look its unit had found.
  Check海峡();
  // Based at once, not at their first contact a frame later: a save made before that contact
  // would have no tile to write for them, and they would be gone at the next start.
  for (const Ref<Unit>& unit : toBase) mgr->Set拠点(unit);
  eng.physics.markStaticDirty();
  routes.build(mgr->SlotHexList);
}

std::vector<Ref<Unit>> Map::restoreUnits(const std::vector<SavedUnit>& units, int selected) {
  tavuli::Manager& mgr = *Manager;
  Engine& eng = engine();
  std::vector<Ref<Unit>> toBase;

  const size_t n = units.size();
  for (size_t i = 0; i < n; ++i) {
    const SavedUnit& saved = units[i];
    const int X = saved.x, Z = saved.z;
    if (X == 0 || Z == 0) continue;
    const bool controlled = int(i) == selected;
    // A base written by the game is always a tile; anything else would strand the unit.
    if (!controlled && (X < 1 || X > grid::kColumns || Z < 1 || Z > grid::kRows)) {
      eng.log.warn("saved unit " + std::to_string(i) + " names no tile (" + std::to_string(X) +
                   "," + std::to_string(Z) + "); it is not restored");
      continue;
    }
    const std::string& kind = saved.kind;
    const Ref<Unit> tmpl = templateOf(kind);
    if (!tmpl) continue;
    std::vector<Ref<Unit>>* registry = mgr.registryOf(kind);
    if (!registry) continue;

    ObjectRef obj = scene().instantiate(tmpl.object(), {}, true);
    const Ref<Unit> unit(obj);
    registry->push_back(unit);
    obj->name = kind;
    if (saved.damagedChange)
      eng.log.warn("saved unit " + std::to_string(i) +
                   " has a damaged change string; bad digits read 0");
    unit->int一時変化 = saved.change;
    unit->int外見 = saved.look;
    unit->Setビジュアル();
    GameObject& node = unit->ThisTransform ? *unit->ThisTransform : *obj;
    if (controlled) {
      glm::vec3 at{float(X), 0.0f, float(Z)};
      if (std::abs(X) > kFarOff || std::abs(Z) > kFarOff) {
        // Far past every tile: no step could bring it back, and the camera would lose the map.
        const Hex* origin = mgr.slotHex発祥.get();
        at = origin ? origin->gameObject().position() : glm::vec3(0.0f);
        at.y = 0.0f;
        eng.log.warn("saved controlled unit " + std::to_string(i) + " stands far off the map (" +
                     std::to_string(X) + "," + std::to_string(Z) + "); it is put on " +
                     (origin ? "the origin tile" : "the world's origin"));
      }
      node.setPosition(at);
      // The player had entered the tile it stands on; without this its first contact after the
      // load would run that tile's rule again (and could, say, start a fight on load).
      if (const auto cell = grid::cellAt(node.position())) {
        const size_t k = size_t(grid::creationIndex(*cell));
        if (k < mgr.SlotHexList.size()) unit->SlotHexEnter = mgr.SlotHexList[k];
      }
      if (Outside* out = mgr.outside()) {
        out->cameraFollow(node.ref());
        out->cameraJump(node.position());
      }
      mgr.slotUnit選択 = unit;
    } else {
      const grid::Cell cell{X - 1, Z - 1};
      node.setPosition(grid::centre(cell));
      const size_t k = size_t(grid::creationIndex(cell));
      if (k < mgr.SlotHexList.size() && mgr.SlotHexList[k]) {
        unit->SlotHexEnter = mgr.SlotHexList[k];
        toBase.push_back(unit);
      }
    }
  }
  return toBase;
}

// --- straits and glaciers ---

void Map::Check海峡() {
  tavuli::Manager* mgr = Manager.get();
  if (!mgr) return;
  // Any cold land thaws the straits into sea and opens the glaciers; none freezes the straits
  // into land bridges and raises the glaciers into walls. Based tiles keep what they are.
  const bool thaw = !mgr->slotHexList寒冷地.empty();
  struct StraitLook {
    int stage;
    MaterialPtr Map::*material;
    const char* terrainClass;
    float height;
  };
  static constexpr StraitLook kSea{0, &Map::MaterialBlue, kClass海, -0.5f};
  static constexpr StraitLook kBridge{1, &Map::MaterialCold, kClass寒冷地, 0.0f};
  const StraitLook& strait = thaw ? kSea : kBridge;

  for (const Ref<Hex>& ref : mgr->SlotHexList海峡) {
    Hex* h = ref.get();
    if (!h || h->SlotUnit拠点済) continue;
    h->int段階 = strait.stage;
    if (h->ThisRenderer) h->ThisRenderer->material = this->*(strait.material);
    h->gameObject().setLayer(strait.terrainClass);
    GameObject& n = h->node();
    glm::vec3 p = n.position();
    p.y = strait.height;
    n.setPosition(p);
  }
  for (const Ref<Hex>& ref : mgr->SlotHexList氷河) {
    Hex* h = ref.get();
    if (!h) continue;
    const bool based = bool(h->SlotUnit拠点済);
    h->int段階 = thaw ? (based ? 0 : 1) : (based ? 1 : 0);
    h->Setビジュアル();
  }
}

void Map::bind(Binder& b) {
  b.field("FolderMAP", FolderMAP);
  b.field("SignEnterHex", SignEnterHex);
  b.field("TextSignEnterHex", TextSignEnterHex);
  b.field("HexTile", HexTile);
  b.field("TextHEXTile", TextHEXTile);
  b.field("MaterialGreen", MaterialGreen);
  b.field("Material密林", Material密林);
  b.field("HexGreenPlain", HexGreenPlain);
  b.field("MaterialBrown", MaterialBrown);
  b.field("MaterialBlue", MaterialBlue);
  b.field("MaterialYellow", MaterialYellow);
  b.field("MaterialWhite", MaterialWhite);
  b.field("MaterialCold", MaterialCold);
  b.field("Material氷河", Material氷河);
  b.field("MaterialSpecial", MaterialSpecial);
  b.field("Material人類", Material人類);
  b.field("Material草食動物", Material草食動物);
  b.field("Materialマンモス", Materialマンモス);
  b.field("Obj_焚き火", Obj_焚き火);
  b.field("Obj_屋根", Obj_屋根);
  b.field("Obj_屋根マンモス", Obj_屋根マンモス);
  b.field("Obj_樹木", Obj_樹木);
  b.field("Obj_草", Obj_草);
  b.field("Obj_穀物", Obj_穀物);
  b.field("Obj_密林", Obj_密林);
  b.field("Obj_神聖な場所", Obj_神聖な場所);
  b.field("Obj_高地", Obj_高地);
  b.field("Obj_高地温暖", Obj_高地温暖);
  b.field("Obj_雨", Obj_雨);
  b.field("Obj_砂漠", Obj_砂漠);
  b.field("Obj_極寒", Obj_極寒);
  b.field("Obj_熱波", Obj_熱波, true);  // no rule copies it
  b.field("Obj_オアシス", Obj_オアシス);
  b.field("Obj天候乾燥", Obj天候乾燥);
  b.field("Obj天候熱波", Obj天候熱波);
  b.field("Obj天候寒波", Obj天候寒波);
  b.field("Obj_オーラ", Obj_オーラ);
  b.field("Obj_木材", Obj_木材);
  b.field("Obj_肉", Obj_肉);
  b.field("Obj_マンモス肉", Obj_マンモス肉);
  b.field("Obj_収穫", Obj_収穫);
  b.field("Objこん棒", Objこん棒);
  b.field("Obj斧", Obj斧);
  b.field("Obj槍", Obj槍);
  b.field("Unit人類", Unit人類);
  b.field("Unit草食動物", Unit草食動物);
  b.field("Unit肉食動物", Unit肉食動物);
  b.field("Unitマンモス", Unitマンモス);
  b.field("Unit天候", Unit天候);
  b.field("Manager", Manager);
}

}  // namespace tavuli
