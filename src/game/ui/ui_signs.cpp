// Signs over the scene: the appearance sign, the hit, destruction and flight icons, the effect
// sign that flies from source to target, the carried-item sign and the tile info sign.
#include <string>

#include <glm/vec3.hpp>

#include "engine/engine.h"
#include "game/ui/fade.h"
#include "game/ui/ui.h"
#include "world/gamestate/manager.h"
#include "world/gamestate/vocabulary.h"
#include "world/map/hex.h"
#include "world/map/map.h"
#include "world/map/tile_table.h"
#include "world/units/unit.h"

namespace tavuli {

namespace {

using namespace vocab;

constexpr double kAppearanceLife = 2.0;
constexpr double kEffectLife = 1.0;
constexpr float kCloudEffectHeight =
    3.0f;  // a cloud's effect leaves from its body, whatever its height
constexpr float kCarriedSignScale = 0.5f;
constexpr double kCarriedSignGrow = 0.5;
constexpr double kTileSignGlide = 0.5;

// The three icons: where each stands and how long it lives.
enum class IconHeight { Hit, Tile, Flight };
struct IconRow {
  const char* word;
  ObjectRef Ui::*templ;
  bool attached;  // travels with the unit
  IconHeight height;
  double life;
};
const IconRow kIcons[] = {
    {"ヒット", &Ui::Signヒット, false, IconHeight::Hit, 0.5},
    {"破壊", &Ui::Sign破壊, false, IconHeight::Tile, 2.0},
    {"逃避", &Ui::Sign逃避, true, IconHeight::Flight, 2.0},
};
constexpr float kHitHeight = 1.0f;
constexpr float kFlightHeight = 2.0f;

// Height of the tile info sign over the props that would hide it.
using tile_table::kAnyStage;
struct SignHeightRow {
  const char* code;
  int stage;
  float height;
};
constexpr SignHeightRow kTileSignHeights[] = {
    {kCode密林, kAnyStage, 2.0f},  // jungle
    {kCode高地, kAnyStage, 2.0f},  // highland
    {kCode神聖な場所, 0, 2.0f},    // sacred place, overgrown
    {kCode神聖な場所, 2, 2.5f},    // sacred place, cleared
    {kCode神聖な場所, 1, 3.5f},    // sacred place, revealed: the tall stone
    {kCode氷河, 0, 1.0f},          // glacier wall
};
constexpr float kTileSignDefaultHeight = 0.1f;

struct KindIconRow {
  const char* kind;
  SpritePtr Ui::*icon;
};
const KindIconRow kKindIcons[] = {
    {"草食動物", &Ui::Icon草食動物}, {"天候", &Ui::Icon天候},         {"人類", &Ui::Icon人類},
    {"マンモス", &Ui::Iconマンモス}, {"肉食動物", &Ui::Icon肉食動物},
};

}  // namespace

bool Ui::gameStarted() const {
  return Manager && Manager->boolゲーム開始;
}

void Ui::Sign出現表示(ObjectRef TRANS) {
  if (!gameStarted() || !Sign出現 || !TRANS) return;
  Scene& s = scene();
  ObjectRef sign = s.instantiate(Sign出現, {}, false);
  sign->setPosition(TRANS->position());
  sign->SetActive(true);
  s.destroyAfter(sign, kAppearanceLife);
}

void Ui::signIcon生成(const std::string& CASE, ObjectRef TRANSFORM) {
  if (!gameStarted() || !TRANSFORM) return;
  for (const IconRow& row : kIcons) {
    if (CASE != row.word) continue;
    const ObjectRef& templ = this->*(row.templ);
    if (!templ) return;
    const glm::vec3 p = TRANSFORM->position();
    Scene& s = scene();
    ObjectRef icon = s.instantiate(templ, {}, false);
    if (row.attached) icon->setParent(TRANSFORM, true);
    switch (row.height) {
      case IconHeight::Hit: icon->setPosition({p.x, kHitHeight, p.z}); break;
      case IconHeight::Tile: icon->setPosition(p); break;
      case IconHeight::Flight: icon->setPosition({p.x, kFlightHeight, p.z}); break;
    }
    icon->SetActive(true);
    s.destroyAfter(icon, row.life);
    return;
  }
}

void Ui::sign効果方向生成(ObjectRef TRANSFORM発生源, ObjectRef TRANSFORM対象) {
  if (!gameStarted() || !Sign効果方向 || !TRANSFORM発生源) return;
  Scene& s = scene();
  ObjectRef sign = s.instantiate(Sign効果方向, {}, false);
  ObjectRef target = TRANSFORM対象;
  if (target && target->name == vocab::kKind天候) {
    // A cloud is aimed at by its body, not by its group node on the ground.
    if (ObjectRef body = target->findChild("Cloud2")) target = body;
  }
  if (Fade* fade = sign->get<Fade>()) fade->slotTransform対象 = target;
  const glm::vec3 p = TRANSFORM発生源->position();
  const float height = TRANSFORM発生源->name == vocab::kKind天候 ? kCloudEffectHeight : p.y;
  sign->setPosition({p.x, height, p.z});
  sign->SetActive(true);
  s.destroyAfter(sign, kEffectLife);
}

void Ui::SetSign一時所有物(const std::string& CASE, Ref<Unit> UNIT) {
  if (IconSign一時所有物) {
    if (CASE == "種") {
      IconSign一時所有物->sprite = Icon種;
      IconSign一時所有物->color = Color種子;
    } else if (CASE == "穀物") {
      IconSign一時所有物->sprite = Icon穀物;
      IconSign一時所有物->color = Color種子;  // grain shares the seed's tint
    }
  }
  if (!UNIT || !Sign一時所有物) return;
  ObjectRef parent = UNIT->ThisTransform ? UNIT->ThisTransform : UNIT.object();
  Scene& s = scene();
  ObjectRef sign = s.instantiate(Sign一時所有物, parent, false);
  UNIT->SlotSign一時所有物 = sign;
  sign->SetActive(true);
  engine().tweens.DOScale(sign, glm::vec3(kCarriedSignScale), kCarriedSignGrow);
}

void Ui::SignHexEnter(Ref<Hex> HEX) {
  if (!HEX || !Manager || !Manager->Map) return;
  tavuli::Map& map = *Manager->Map;
  const glm::vec3 p = HEX.object()->position();
  if (map.TextSignEnterHex) map.TextSignEnterHex->text = CheckName("地形", Manager->slotUnit選択);

  const SignHeightRow* row = tile_table::Find(kTileSignHeights, HEX->stringMapNum, HEX->int段階);
  const float height = row ? row->height : kTileSignDefaultHeight;

  ObjectRef sign = map.SignEnterHex;
  if (!sign) return;
  // A stage with no name shows no empty pin: the pin stands only under a name.
  if (map.TextSignEnterHex) {
    const bool named = !map.TextSignEnterHex->text.empty();
    for (ObjectId c : sign->node().children)
      if (GameObject* part = scene().resolve(c))
        if (part != &map.TextSignEnterHex->gameObject()) part->SetActive(named);
  }
  const glm::vec3 to{p.x, height, p.z};
  if (sign->activeSelf()) {
    engine().tweens.DOMove(sign, to, kTileSignGlide);
  } else {
    sign->setPosition(to);
    sign->SetActive(true);
  }
}

SpritePtr Ui::SpriteIcon(const std::string& NAME) const {
  for (const KindIconRow& row : kKindIcons)
    if (NAME == row.kind) return this->*(row.icon);
  return nullptr;
}

}  // namespace tavuli
