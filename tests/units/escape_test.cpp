#include <gtest/gtest.h>

#include "unit_world.h"

namespace tavuli::test {
namespace {

using handworld::Through;

// O is based on T; the aggressor A has just entered T. Neighbours of T are given per test. What
// the world does beyond the board is read from the recording stand-in of its outside, unless a
// test asks for the game's interface.
struct EscapeWorld : UnitWorld {
  Ref<Hex> t = tile(5, 5, "21", "緑地");
  explicit EscapeWorld(Through through = Through::Recording) : UnitWorld(through) { startGame(); }
  Ref<Unit> based(const std::string& name) {
    Ref<Unit> o = place(name, t);
    o->SlotHexEnter = t;
    manager->Set拠点(o);
    o->bool定位置化 = true;
    return o;
  }
  Ref<Unit> aggressor(const std::string& name) {
    Ref<Unit> a = place(name, t);
    a->SlotHexEnter = t;
    control(a);
    return a;
  }
  // What reached the outside since the last look.
  std::vector<std::string> outsideCalls() {
    std::vector<std::string> calls = std::move(recorded->calls);
    recorded->calls.clear();
    return calls;
  }
};

TEST(Escape, FleesToTheOnlyRefugeWithSignMessageAndSounds) {
  EscapeWorld w;
  w.tile(4, 5, "10", "海");
  Ref<Hex> refuge = w.tile(6, 5, "21", "緑地");
  Ref<Unit> o = w.based("草食動物");
  Ref<Unit> a = w.aggressor("肉食動物");
  const ObjectRef oldSign = w.baseSignOn(w.t);
  ASSERT_TRUE(oldSign);
  w.outsideCalls();
  EXPECT_EQ(a->Check逃避先(), refuge);
  EXPECT_TRUE(a->bool攻撃);
  EXPECT_TRUE(o->bool逃避中);
  EXPECT_FALSE(o->bool定位置化);
  EXPECT_EQ(o->SlotHex拠点, refuge);
  EXPECT_EQ(refuge->SlotUnit拠点済, o);
  EXPECT_FALSE(w.t->SlotUnit拠点済);
  EXPECT_FALSE(oldSign);
  EXPECT_TRUE(w.baseSignOn(refuge));
  // The old sign is taken away through the outside too, before the refuge shows one.
  const std::vector<std::string> told = {"unbase " + w.t->gameObject().name,
                                         "base 草食動物 " + refuge->gameObject().name,
                                         "icon 逃避 " + o->gameObject().name,
                                         "message 逃避 草食動物",
                                         "sound 逃避",
                                         "sound 草食動物"};
  EXPECT_EQ(w.outsideCalls(), told);
}

TEST(Escape, NoRefugeMeansNoAttackAndNoMessage) {
  EscapeWorld w;
  w.tile(4, 5, "10", "海");
  w.tile(6, 5, "92", "緑地");  // never a refuge: the origin
  Ref<Unit> o = w.based("草食動物");
  Ref<Unit> a = w.aggressor("肉食動物");
  w.outsideCalls();
  EXPECT_FALSE(a->Check逃避先());
  EXPECT_FALSE(a->bool攻撃);
  EXPECT_FALSE(o->bool逃避中);
  EXPECT_EQ(o->SlotHex拠点, w.t);
  EXPECT_TRUE(w.baseSignOn(w.t));
  EXPECT_EQ(w.outsideCalls(), std::vector<std::string>{}) << "no sign, message or sound";
}

TEST(Escape, AUnitBackOnItsOwnBaseDoesNotChaseItselfOff) {
  EscapeWorld w;
  w.tile(6, 5, "21", "緑地");
  Ref<Unit> o = w.based("肉食動物");
  // The based unit is itself the controlled one. A refuge lies next door, so the empty result
  // cannot come from a lack of tiles.
  w.control(o);
  EXPECT_FALSE(o->Check逃避先());
  EXPECT_FALSE(o->bool攻撃);
  EXPECT_EQ(o->SlotHex拠点, w.t);
}

TEST(Escape, ACloudNeverFlees) {
  EscapeWorld w;
  // The neighbour would do as a refuge for another kind, so it is the cloud that makes the result
  // empty.
  w.tile(6, 5, "21", "緑地");
  Ref<Unit> o = w.based("天候");
  Ref<Unit> a = w.aggressor("肉食動物");
  EXPECT_FALSE(a->Check逃避先());
  EXPECT_FALSE(a->bool攻撃);
  EXPECT_EQ(o->SlotHex拠点, w.t);
}

TEST(Escape, EveryRefugeIsEquallyLikely) {
  EscapeWorld w;
  Ref<Hex> left = w.tile(4, 5, "21", "緑地");
  Ref<Hex> right = w.tile(6, 5, "21", "緑地");
  Ref<Unit> o = w.based("草食動物");
  Ref<Unit> a = w.aggressor("肉食動物");
  int toLeft = 0, toRight = 0;
  for (int i = 0; i < 400; ++i) {
    const Ref<Hex> d = a->Check逃避先();
    toLeft += d == left;
    toRight += d == right;
    // Both sides of the base link must be undone. Otherwise T would have no based unit on the next
    // try and the refuge would still count as taken.
    d->SlotUnit拠点済.reset();  // back onto T for the next try
    o->SlotHex拠点 = w.t;
    w.t->SlotUnit拠点済 = o;
  }
  EXPECT_EQ(toLeft + toRight, 400);
  // With equal chances each side expects 200 of 400, with a standard deviation of 10. The limit of
  // 140 lies six deviations below, so chance alone practically never fails the test.
  EXPECT_GT(toLeft, 140);
  EXPECT_GT(toRight, 140);
}

TEST(Escape, ATileStillNamingADestroyedUnitOffersNoOneToChase) {
  EscapeWorld w;
  w.tile(6, 5, "21", "緑地");
  Ref<Unit> o = w.based("草食動物");
  Ref<Hex> elsewhere = w.tile(2, 2, "21", "緑地");
  o->SlotHexEnter = elsewhere;
  w.manager->Set拠点(o);  // a new base; T still names it, as an earlier base does
  o->This死亡処理();
  // Runs just past the 4.0 s for which a dead 草食動物 lies there, so the unit is really destroyed
  // before the aggressor arrives.
  w.run(4.1);
  ASSERT_FALSE(o);
  EXPECT_FALSE(w.t->SlotUnit拠点済);  // reads empty once destroyed
  Ref<Unit> a = w.aggressor("肉食動物");
  EXPECT_FALSE(a->Check逃避先());
  EXPECT_FALSE(a->bool攻撃);
}

struct DeathCase {
  const char* name;
  double delay;
  bool leavesRegistry;
};

std::ostream& operator<<(std::ostream& o, const DeathCase& c) {
  return o << c.name;
}

class DeathTest : public ::testing::TestWithParam<DeathCase> {};

TEST_P(DeathTest, LiesForItsDelayOutOfItsRegistry) {
  const DeathCase& c = GetParam();
  EscapeWorld w;
  w.control(w.place("人類", w.tile(8, 8, "20", "pass")));
  Ref<Unit> u = w.based(c.name);
  w.run(2.0 / 60);  // it has stood there a while: its tile contact is old news
  const std::vector<Ref<Unit>>& all = *w.manager->registryOf(u->kind());
  const auto count = [&](const std::vector<Ref<Unit>>& r) {
    return std::count(r.begin(), r.end(), u);
  };
  ASSERT_TRUE(w.baseSignOn(w.t));
  w.outsideCalls();
  u->This死亡処理();
  // The outside keeps the sign, so it is the outside that is asked to take it away.
  EXPECT_EQ(w.outsideCalls(), std::vector<std::string>{"unbase " + w.t->gameObject().name});
  EXPECT_TRUE(u->bool死亡);
  EXPECT_EQ(count(all), c.leavesRegistry ? 0 : 1);
  EXPECT_FALSE(u->SlotHex拠点);
  EXPECT_FALSE(w.t->SlotUnit拠点済);
  EXPECT_FALSE(w.baseSignOn(w.t));
  EXPECT_TRUE(u->ThisAnimator->triggerSet("死亡"));
  const glm::vec3 fell = u->gameObject().position();
  w.run(c.delay - 0.1);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->gameObject().position(), fell);  // no base: it lies where it fell
  w.run(0.2);
  EXPECT_FALSE(u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeathTest,
                         ::testing::Values(DeathCase{"草食動物", 4.0, true},
                                           DeathCase{"マンモス", 6.0, true},
                                           DeathCase{"人類", 4.0, true},
                                           DeathCase{"肉食動物", 4.0, false}));

struct BumpCase {
  const char* unit;
  int item;
  const char* code;
  int stage;
  bool wallMessage;
  int stageAfter;
};

std::ostream& operator<<(std::ostream& o, const BumpCase& c) {
  return o << c.unit << " item " << c.item << " at " << c.code << "/" << c.stage;
}

class BumpTest : public ::testing::TestWithParam<BumpCase> {};

TEST_P(BumpTest, WallMessageOrTheSacredPlaceOpens) {
  const BumpCase& c = GetParam();
  EscapeWorld w;
  Ref<Hex> wall = w.tile(6, 5, c.code, "Impassable", c.stage);
  Ref<Unit> u = w.aggressor(c.unit);
  u->int一時変化 = c.item;
  u->Setビジュアル();
  w.outsideCalls();
  u->BumpBegin(wall->gameObject());
  EXPECT_EQ(wall->int段階, c.stageAfter);
  const bool opened = c.stageAfter != c.stage;
  EXPECT_EQ(u->bool攻撃, opened);
  std::vector<std::string> expected;
  if (c.wallMessage) expected = {std::string("message 通行不可 ") + c.unit, "sound 壁"};
  if (opened) {
    EXPECT_TRUE(w.manager->bool神聖な力);
    // The sacred place's new look shows with its sign; the hit and the arrow point at it.
    ASSERT_TRUE(wall->SlotTransform追加OBJ);
    const std::string look = wall->SlotTransform追加OBJ->name;
    expected = {"appear " + look, "icon ヒット " + look,
                "arrow " + u->gameObject().name + " -> " + look, "sound 進化"};
  }
  EXPECT_EQ(w.outsideCalls(), expected);
}

// Code 91 opens from stage 0 for 人類 with item 2, 5 or 7, and otherwise gives 人類 no response. The
// wall message belongs to other kinds at code 91 and to every kind listed here at codes 40 and 50.
INSTANTIATE_TEST_SUITE_P(
    Walls, BumpTest,
    ::testing::Values(BumpCase{"人類", 0, "91", 0, false, 0},  // bare hands: nothing at all
                      BumpCase{"人類", 1, "91", 0, false, 0},  // wood is no weapon
                      BumpCase{"人類", 2, "91", 0, false, 1},  // club
                      BumpCase{"人類", 5, "91", 0, false, 1},  // axe
                      BumpCase{"人類", 7, "91", 0, false, 1},  // spear
                      BumpCase{"人類", 7, "91", 1, false, 1},  // already open
                      BumpCase{"草食動物", 0, "91", 0, true, 0},
                      BumpCase{"人類", 7, "40", 0, true, 0},
                      BumpCase{"マンモス", 0, "50", 0, true, 0}));

TEST(Bump, OnlyTheControlledUnitAndOnlyImpassableTiles) {
  EscapeWorld w;
  Ref<Hex> sea = w.tile(6, 5, "10", "海");
  Ref<Hex> wall = w.tile(4, 5, "40", "Impassable");
  Ref<Unit> u = w.aggressor("草食動物");
  Ref<Unit> other = w.place("草食動物", w.t);
  w.outsideCalls();
  other->BumpBegin(wall->gameObject());
  u->BumpBegin(sea->gameObject());
  EXPECT_EQ(w.outsideCalls(), std::vector<std::string>{});
}

// Through the game's message line: the wall message the bump wrote is the one leaving clears.
TEST(ContactEnd, LeavingClearsOnlyTheWallMessage) {
  EscapeWorld w(Through::Game);
  Ref<Hex> wall = w.tile(6, 5, "40", "Impassable");
  Ref<Unit> u = w.aggressor("草食動物");
  Ref<Unit> other = w.place("草食動物", w.t);
  other->ContactEnd(w.t->gameObject());
  EXPECT_FALSE(w.manager->boolHexOut);
  u->BumpBegin(wall->gameObject());
  ASSERT_EQ(w.ui->TextMessage->text, "通行不可");
  u->ContactEnd(w.t->gameObject());
  EXPECT_TRUE(w.manager->boolHexOut);
  EXPECT_EQ(w.ui->TextMessage->text, "");
  w.ui->TextMessage->text = "逃避\nほか";
  u->ContactEnd(w.t->gameObject());
  EXPECT_EQ(w.ui->TextMessage->text, "逃避\nほか");
}

}  // namespace
}  // namespace tavuli::test
