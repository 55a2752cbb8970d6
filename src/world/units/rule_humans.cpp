// Humans: fell trees and harvest grain empty-handed; trade wood for meat; light bonfires and make
// weapons with wood; hunt and fight with weapons (alone, or together with a neighbouring group);
// bring meat and harvest home to found new groups and build huts. Rows are tried in this order:
// empty-handed, the trade, wood, weapons, meat, harvest, mammoth meat.
#include "world/gamestate/manager.h"
#include "world/gamestate/outside.h"
#include "world/gamestate/vocabulary.h"
#include "world/map/hex.h"
#include "world/units/rules_sets.h"
#include "world/units/unit.h"

namespace tavuli::rules {

using namespace vocab;

namespace {

Cond Carrying() {
  return !State(kHuman素手);
}
Cond Armed() {
  return {[](const Entry& e) { return isHumanWeapon(e.unit.int一時変化); }};
}

// X1, the based side: drops its load, becomes drought-resistant and turns to its partner.
Step BasedGainsDroughtResistance() {
  return [](Entry& e) {
    Unit* o = e.O.get();
    if (!o) return;
    o->bool獲得 = true;
    o->int外見 = 1;
    o->int一時変化 = kHuman素手;
    o->Setビジュアル();
    if (o->ThisTransform && e.unit.ThisTransform)
      o->ThisTransform->LookAt(e.unit.ThisTransform->position());
  };
}

// D2, D4, D5: the wood becomes a weapon at a fire or a hut.
Steps MakeWeapon(int weapon, const char* mission) {
  return {Acquire(),
          SetStateOnly(weapon),
          Effect(ItemNode, TileNode),
          Visual(),
          Effect(TileNode, ItemNode),
          Mission(mission),
          Message("木材使用武器"),
          SoundName(),
          Sound("作成")};
}

// ---- the group hunt (F4)

Step SetGradeOnly(int n) {
  return [n](Entry& e) { e.unit.int外見 = n; };
}

ObjectRef SacredPlaceNode(const Entry& e) {
  Hex* sacred = e.manager.slotHex神聖な場所.get();
  if (!sacred) return {};
  return sacred->ThisTransform ? sacred->ThisTransform : sacred->object();
}

Step ClearSacredPlace() {
  return [](Entry& e) {
    e.manager.bool神聖なマンモス = false;
    if (Hex* sacred = e.manager.slotHex神聖な場所.get()) {
      sacred->int段階 = 2;
      sacred->Setビジュアル();
    }
  };
}

// What the hunt gives, by the hunter's grade and the prey's grade; first match. kAny: any grade.
constexpr int kAny = -1;
struct HuntOutcome {
  int hunter;
  int prey;
  Steps then;
};
const std::vector<HuntOutcome>& HuntOutcomes() {
  static const std::vector<HuntOutcome> kOutcomes = {
      // The sacred mammoth: its meat, and the sacred place cleared to green land.
      {3,
       2,
       {ClearSacredPlace(), Effect(BasedNode, SacredPlaceNode), SetStateOnly(kHumanマンモス肉)}},
      {2, 0, {SetStateOnly(kHumanマンモス肉), Message("狩り成功")}},
      {2, 1, {SetStateOnly(kHuman素手), SetGradeOnly(3), Mission("極寒耐性"), Sound("進化")}},
      {kAny, kAny, {SetStateOnly(kHuman素手), SetGradeOnly(2), Mission("寒冷耐性"), Sound("進化")}},
  };
  return kOutcomes;
}

// The partner is found by the same query that admitted the hunt.
const char* PartnerQuery(int preyGrade) {
  if (preyGrade == 2) return "人類3槍";
  if (preyGrade == 1) return "人類槍";
  return "人類斧";
}

Step GroupHunt() {
  return [](Entry& e) {
    Unit* prey = e.O.get();
    if (!prey) return;
    const int preyGrade = prey->int外見;
    Attack()(e);
    Acquire()(e);
    for (const HuntOutcome& row : HuntOutcomes()) {
      if ((row.hunter != kAny && row.hunter != e.unit.int外見) ||
          (row.prey != kAny && row.prey != preyGrade))
        continue;
      for (const Step& step : row.then) step(e);
      break;
    }
    Visual()(e);
    Effect(SelfNode, BasedNode)(e);

    const std::vector<Ref<Hex>> partners = e.tile.Check周囲(PartnerQuery(preyGrade));
    Unit* partner =
        partners.empty() || !partners.front() ? nullptr : partners.front()->SlotUnit拠点済.get();
    ObjectRef preyNode = BasedNode(e);
    if (partner) {
      partner->bool攻撃 = true;
      partner->int一時変化 = kHuman素手;  // its weapon is spent as well
      partner->Setビジュアル();
      if (partner->ThisTransform && preyNode) partner->ThisTransform->LookAt(preyNode->position());
    }
    Icon("ヒット", BasedNode)(e);
    if (partner && e.outside()) {
      ObjectRef partnerNode = partner->ThisTransform ? partner->ThisTransform : partner->object();
      e.outside()->effectArrow(partnerNode, preyNode);
    }
    BasedDies()(e);
    Sound("打撃")(e);
    SoundName()(e);
    Sound("マンモス")(e);
  };
}

}  // namespace

const RuleSet& HumanRules() {
  static const RuleSet kRules = {
      // --- empty-handed
      {"E1",
       State(kHuman素手) && At("20", 2),
       {SetState(kHuman木材), Effect(TileNode, ItemNode), SetStage(1), Icon("破壊"),
        Message("樹木伐採"), Sound("打撃"), SoundName(), Sound("作成")}},
      {"E2",
       State(kHuman素手) && At("21", 1),
       {SetState(kHuman収穫), SetStage(0), Icon("破壊"), Message("獲得"), Sound("草")}},
      {"E3",
       State(kHuman素手) && At("21", 4),
       {SetState(kHuman木材), SetStage(2), Icon("破壊"), Message("樹木伐採"), Sound("打撃"),
        SoundName(), Sound("作成")}},

      // --- carrying anything: the trade comes first
      {"X1",
       Carrying() && BasedKind("人類") && BasedGrade(0) &&
           ((BasedState(kHuman肉) && State(kHuman木材)) ||
            (BasedState(kHuman木材) && State(kHuman肉))),
       {SetStateOnly(kHuman素手), Effect(ItemNode, BasedNode), Effect(BasedItemNode, SelfNode),
        Visual(), BasedGainsDroughtResistance(), Mission("乾燥耐性"), MessageAboutBased("耐性獲得"),
        SoundName(), Sound("進化")}},

      // --- wood
      {"D1",
       State(kHuman木材) && At("20", 0) && Free(),
       {SetStateOnly(kHuman素手), Effect(ItemNode, TileNode), Visual(), SetStage(3),
        Mission("焚き火"), Message("木材使用"), SoundName(), Sound("作成")}},
      {"D2", State(kHuman木材) && (At("20", 3) || At("21", 3)), MakeWeapon(kHumanこん棒, "こん棒")},
      {"D3",
       State(kHuman木材) && At("21", 0) && Free(),
       {SetState(kHuman素手), SetStage(3), Message("木材使用"), SoundName(), Sound("作成")}},
      {"D4", State(kHuman木材) && At("21", 5), MakeWeapon(kHuman斧, "斧")},
      {"D5", State(kHuman木材) && At("21", 6), MakeWeapon(kHuman槍, "槍")},
      {"D6",
       State(kHuman木材) && At("90", 0),
       {SetState(kHuman素手), SetStage(1), Mission("岬"), Message("木材使用"), SoundName(),
        Sound("作成")}},
      {"D7", State(kHuman木材) && Code("30"), {Vanish()}},

      // --- club, axe or spear
      {"F1a",
       Armed() && BasedKind("人類") && State(kHuman槍),
       {Attack(), SetState(kHuman素手), Icon("ヒット", BasedNode), BasedDies(), Message("争い"),
        SoundName(), Sound("打撃")}},
      {"F1b", Armed() && BasedKind("人類") && StateIn({kHumanこん棒, kHuman斧}), {Flee()}},
      {"F2",
       Armed() && UnitsAtLeast(&Manager::slotUnitList草食動物, 3) && BasedKind("草食動物"),
       {Attack(), SetStateOnly(kHuman肉), Effect(ItemNode, BasedNode), Visual(),
        Effect(BasedNode, ItemNode), Icon("ヒット", BasedNode), BasedDies(), Message("狩り成功"),
        Sound("打撃"), SoundName(), Sound("草食動物")}},
      // A spear brings down a plain mammoth alone, quietly.
      {"F3",
       Armed() && State(kHuman槍) && BasedKind("マンモス") && BasedGrade(0),
       {SetStateOnly(kHumanマンモス肉), Effect(ItemNode, BasedNode), Visual(),
        Effect(BasedNode, ItemNode), Icon("ヒット", BasedNode), BasedDies()}},
      {"F4",
       Armed() && BasedKind("マンモス") &&
           ((State(kHuman斧) && BasedGrade(0) && NeighbourQuery("人類斧")) ||
            (State(kHuman槍) && BasedGrade(1) && NeighbourQuery("人類槍")) ||
            (State(kHuman槍) && Grade(3) && BasedGrade(2) && NeighbourQuery("人類3槍"))),
       {GroupHunt()}},
      {"F5", Armed() && (BasedKind("マンモス") || BasedKind("草食動物")), {Flee()}},

      // --- meat
      {"G1",
       State(kHuman肉) && At("20", 3) && Free(),
       {SetStateOnly(kHuman素手), Effect(ItemNode, TileNode), Visual(), Place("人類"),
        Mission("人類"), Message("肉使用"), SoundName()}},
      {"G2",
       State(kHuman肉) && CodeAtStages("21", {3, 5, 6}),
       {SetState(kHuman素手), If(Free(), {PlaceByStage({{6, "人類2"}}, "人類1")})}},
      {"G3", State(kHuman肉) && Code("30"), {Vanish()}},

      // --- harvest
      {"K1", State(kHuman収穫) && At("20", 3) && Free(), {SetState(kHuman素手), Place("人類1")}},
      {"K2",
       State(kHuman収穫) && At("21", 6),
       {SetState(kHuman素手), If(Free(), {Place("人類2")})}},
      {"K3",
       State(kHuman収穫) && At("21", 5),
       {SetState(kHuman素手), If(Free(), {Place("人類1")})}},
      {"K4",
       State(kHuman収穫) && At("21", 3),
       {SetState(kHuman素手), SetStage(5), Mission("草の家")}},
      {"K5", State(kHuman収穫) && Code("30"), {Vanish()}},

      // --- mammoth meat (lost in the desert without a word)
      {"L1",
       State(kHumanマンモス肉) && At("21", 5),
       {SetState(kHuman素手), SetStage(6), Mission("マンモスハウス")}},
      {"L2", State(kHumanマンモス肉) && Code("30"), {AppearAtHand(), SetState(kHuman素手)}},
  };
  return kRules;
}

}  // namespace tavuli::rules
