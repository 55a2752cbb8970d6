/*
 * Exercises the scene's object tree: copying, destroying, showing, hook walks, transforms and
 * lookup by name. Small components defined at the top record what the scene does to them, by
 * counting calls or holding references that a copy has to remap. Destroying works in two stages
 * that many tests rely on: handles read empty at once, while slots return for reuse at the flush.
 * Several tests change the scene from inside its own walks, since components do the same during a
 * frame.
 */
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/engine.h"

namespace tavuli {
namespace {

// Points at a part of its own tree and at something outside it.
class Parts : public ComponentOf<Parts> {
 public:
  ObjectRef inside, outside;
  int shown = 0;
  // Only inside is remapped. outside is left as it was copied, so the copy keeps pointing at the
  // object the template pointed at.
  void remapRefs(const CloneMap& m) override { inside = inside.remapped(m); }
  void OnShown() override { ++shown; }
};

// Points at every part of a tree, and follows each into a copy.
class Pointers : public ComponentOf<Pointers> {
 public:
  std::vector<ObjectRef> to;
  void remapRefs(const CloneMap& m) override {
    // References to objects outside the copied tree go through remapped too, and must come back
    // unchanged.
    for (ObjectRef& r : to) r = r.remapped(m);
  }
};

// Shows another tree when it is shown itself.
class Shows : public ComponentOf<Shows> {
 public:
  ObjectRef other;
  int shown = 0;
  void OnShown() override {
    ++shown;
    // Runs inside the walk that is showing this object, so a second showing starts before the
    // first is done.
    if (other) other->SetActive(true);
  }
};

// A component that knows its place in attach order.
class Tagged : public ComponentOf<Tagged> {
 public:
  int tag = 0;
};

// Counts its frame steps and, when told, destroys something from inside the walk.
class Stepper : public ComponentOf<Stepper> {
 public:
  // The bit enters the component in the walks for that hook. Set in the constructor, it is in
  // place before the component can be attached.
  Stepper() { hooks_ = kHookFrameStep; }
  // Must point at a counter that outlives the component before the first walk reaches it, as
  // FrameStep writes through it without a check.
  int* calls = nullptr;
  std::vector<ObjectRef> toDestroy;
  void FrameStep() override {
    ++*calls;
    // The list may name this component's own object. The loop and the clear below still use the
    // member afterwards, so destroy has to leave the component in memory until the walk has moved
    // on.
    for (ObjectRef& o : toDestroy) scene().destroy(o);
    toDestroy.clear();
  }
};

// Compares each axis within 1e-4, because world positions pass through float rotations and scales
// and seldom come out exact.
void expectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

struct SceneTest : ::testing::Test {
  Engine engine;
  // Refers into engine, so it is declared after it.
  Scene& s = engine.scene;
};

TEST_F(SceneTest, InstantiatedTreeKeepsLocalOffsetsNamesAndOwnParts) {
  ObjectRef other = s.create("Other");
  ObjectRef tmpl = s.create("Unit");
  // Hidden before Parts is attached, so that the template's own count stays 0 and the one showing
  // counted later can only come from making the copy active.
  tmpl->SetActive(false);
  tmpl->node().localPosition = {5, 0, 5};
  ObjectRef hand = s.create("Hand", tmpl);
  hand->node().localPosition = {1, 2, 3};
  ObjectRef finger = s.create("Finger", hand);
  finger->node().localPosition = {0, 0.5f, 0};
  // Sets only Finger's own flag. The copy is asked to be active, and that request must reach its
  // root alone.
  finger->SetActive(false);
  Parts& parts = tmpl->add<Parts>();
  parts.inside = finger;
  parts.outside = other;

  ObjectRef parent = s.create("Folder");
  parent->node().localPosition = {10, 0, 0};
  parent->node().localScale = glm::vec3(2.0f);
  // The third argument is the copy root's own active flag, whatever the template's is. With a
  // parent given, local offsets are kept and the world position follows from the parent.
  ObjectRef copy = s.instantiate(tmpl, parent, true);

  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name, "Unit(Clone)");
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_EQ(copy->parent(), parent);
  ObjectRef copyHand = copy->findChild("Hand");
  ObjectRef copyFinger = copy->findChild("Hand/Finger");
  // Fatal, since both handles are dereferenced below.
  ASSERT_TRUE(copyHand && copyFinger);
  EXPECT_NE(copyHand, hand);
  EXPECT_FALSE(copyFinger->activeSelf()) << "children keep their own active flag";
  expectNear(copy->node().localPosition, {5, 0, 5});
  expectNear(copyHand->node().localPosition, {1, 2, 3});
  // The folder stands at x = 10 with scale 2, and the local offsets add up to {5+1, 0+2, 5+3} =
  // {6, 2, 8}. Doubled and moved, that is {22, 4, 16}.
  expectNear(copyHand->position(), {10 + 2 * 6, 4, 16});
  const Parts* cp = copy->get<Parts>();
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->inside, copyFinger) << "references into the tree point at the copy";
  EXPECT_EQ(cp->outside, other) << "references elsewhere stay";
  EXPECT_EQ(cp->shown, 1) << "an active copy is shown once";
  EXPECT_EQ(parts.shown, 0);
  EXPECT_FALSE(tmpl->activeSelf());
}

TEST_F(SceneTest, ReferencesFollowTheCopyWhateverOrderTheSlotsCameIn) {
  // Freed slots come back last freed first, so this template's parts sit in falling slots, the
  // root in the highest; two copies are made, the second from lists the first left behind.
  std::vector<ObjectRef> used;
  for (int i = 0; i < 6; ++i) used.push_back(s.create("Used"));
  // Numbering the six slots 0 to 5 as they are freed, Other takes 5, Tree 4, A 3, B 2, C 1 and D
  // 0.
  for (ObjectRef& u : used) s.destroy(u);
  s.flushDestroyed();
  ObjectRef other = s.create("Other");
  ObjectRef tmpl = s.create("Tree");
  ObjectRef a = s.create("A", tmpl);
  ObjectRef b = s.create("B", tmpl);
  ObjectRef c = s.create("C", a);
  ObjectRef d = s.create("D", c);
  // Guards the setup: if slots were handed out in rising order, the rest would pass without trying
  // the case this test is for.
  ASSERT_GT(tmpl.id().index, d.id().index);
  Pointers& p = tmpl->add<Pointers>();
  // Mixes depths, the root itself and an outsider, in an order matching neither the tree nor the
  // slots.
  p.to = {d, other, tmpl, b, c, a};
  // Where each entry of p.to should lead in the copy: a path below its root, "" for the root
  // itself, and nullptr for the object outside, which stays the same.
  const char* paths[] = {"A/C/D", nullptr, "", "B", "A/C", "A"};
  for (int n = 0; n < 2; ++n) {
    ObjectRef copy = s.instantiate(tmpl, {}, true);
    const Pointers* cp = copy->get<Pointers>();
    ASSERT_NE(cp, nullptr);
    ASSERT_EQ(cp->to.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
      const ObjectRef want = !paths[i] ? other : *paths[i] ? copy->findChild(paths[i]) : copy;
      EXPECT_TRUE(want) << i;
      EXPECT_EQ(cp->to[i], want) << "copy " << n << ", reference " << i;
    }
  }
}

TEST_F(SceneTest, ComponentsKeepAttachOrderPastTheTwoHeldInTheObject) {
  // Two components fit in the object itself, so 2 and 3 lie on either side of the limit, 0 is the
  // empty list and 5 goes well past it.
  for (int n : {0, 1, 2, 3, 5}) {
    ObjectRef o = s.create("Holder");
    for (int i = 0; i < n; ++i) o->add<Tagged>().tag = i;
    ObjectRef copy = s.instantiate(o);
    ObjectRef later = s.create("Later");
    for (int i = 0; i < n; ++i) later->add<Tagged>().tag = i;
    // Read only once all three objects are filled, so that a list disturbed by filling another
    // object would show here.
    for (ObjectRef obj : {o, copy, later}) {
      ASSERT_EQ(obj->components().size(), size_t(n)) << obj->name << " of " << n;
      int want = 0;
      for (const auto& c : obj->components()) {
        const auto* t = dynamic_cast<const Tagged*>(c.get());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->tag, want++) << obj->name << " of " << n;
      }
      const auto* first = obj->get<Tagged>();
      // get gives the first attached of several, and null when there is none. The -1 stands for
      // null on both sides.
      EXPECT_EQ(first ? first->tag : -1, n ? 0 : -1);
    }
  }
}

TEST_F(SceneTest, CopyAtTheRootTakesTheWorldTransformAndTheGivenFlag) {
  ObjectRef folder = s.create("Folder");
  folder->node().localPosition = {1, 0, 1};
  ObjectRef tmpl = s.create("Sign", folder);
  tmpl->node().localPosition = {0, 3, 0};
  // With no parent the copy takes the template's world place: {1, 0, 1} from the folder plus {0,
  // 3, 0} gives {1, 3, 1}. The flag is false here although the template is active.
  ObjectRef copy = s.instantiate(tmpl, {}, false);
  EXPECT_FALSE(copy->parent());
  EXPECT_FALSE(copy->activeSelf());
  expectNear(copy->position(), {1, 3, 1});
}

TEST_F(SceneTest, HandlesReadEmptyAfterDestroyEvenWhenTheSlotIsReused) {
  ObjectRef root = s.create("Root");
  ObjectRef child = s.create("Child", root);
  Ref<Parts> parts = Ref<Parts>(&child->add<Parts>());
  ObjectRef keep = s.create("Keep");
  ASSERT_TRUE(parts);
  s.destroy(root);
  // Checked before the flush: handles to the object, its children and their components read empty
  // as soon as destroy returns.
  EXPECT_FALSE(root);
  EXPECT_FALSE(child) << "the subtree goes with it";
  EXPECT_FALSE(parts);
  EXPECT_FALSE(s.find("Child"));
  s.flushDestroyed();
  // Root and Child gave back two slots, so two objects are made to take both. The old handles must
  // then tell the new objects from the old ones in the same slots.
  ObjectRef fresh = s.create("Fresh");
  ObjectRef fresh2 = s.create("Fresh2");
  EXPECT_TRUE(fresh && fresh2);
  EXPECT_FALSE(root) << "a reused slot does not revive an old handle";
  EXPECT_FALSE(child);
  EXPECT_TRUE(keep);
  // Keep, Fresh and Fresh2.
  EXPECT_EQ(s.liveCount(), 3u);
}

TEST(SceneFreeEarly, ObjectsFreedBeforeTheFlushLeaveEveryIdAsIfTheyHadWaited) {
  // The same making and unmaking in two scenes, one freeing what it destroyed as it goes.
  auto play = [](Scene& s, bool early, std::vector<ObjectRef>& gone) {
    std::vector<ObjectId> ids;
    ObjectRef keep = s.create("Keep");
    for (int round = 0; round < 3; ++round) {
      ObjectRef tree = s.create("Tree", keep);
      // The inner create runs first, so this makes Branch and then a Leaf under it. With the next
      // line each tree has four objects.
      s.create("Leaf", s.create("Branch", tree));
      s.create("Leaf", tree);
      // The copy hangs under Keep and is not destroyed, so its id records which slots were handed
      // out while earlier trees were gone but not yet flushed.
      ids.push_back(s.instantiate(tree, keep).id());
      gone.push_back(tree);
      s.destroy(tree);
      // Frees the objects early, yet their slots must not be reused before the flush, or the next
      // round's ids would differ from those of the waiting scene.
      if (early) s.freeDestroyedNow();
    }
    s.flushDestroyed();
    // Three rounds destroyed 3 * 4 = 12 objects. Fourteen new ones use up all the returned slots,
    // which shows their order, and then take two more.
    for (int i = 0; i < 14; ++i) ids.push_back(s.create("After").id());
    return ids;
  };
  Scene waited, early;
  std::vector<ObjectRef> goneWaited, goneEarly;
  const std::vector<ObjectId> a = play(waited, false, goneWaited);
  const std::vector<ObjectId> b = play(early, true, goneEarly);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].index, b[i].index) << i;
    EXPECT_EQ(a[i].generation, b[i].generation) << i;
  }
  // Both hold 27: Keep, three copies of four objects, and fourteen named After.
  EXPECT_EQ(waited.liveCount(), early.liveCount());
  for (const ObjectRef& r : goneEarly) EXPECT_FALSE(r) << "a freed object reads empty";
}

// A flush sweeps only the lists its freed objects were on; each way of freeing must say which.
class FreedListsTest : public ::testing::TestWithParam<bool> {};

TEST_P(FreedListsTest, FreedObjectsLeaveEveryListTheyWereOn) {
  const bool early = GetParam();
  Engine engine;
  Scene& s = engine.scene;
  int calls = 0;
  ObjectRef keep = s.create("Keep");
  keep->add<Animator>();
  ObjectRef tree = s.create("Tree");
  ObjectRef branch = s.create("Branch", tree);
  branch->add<Animator>();
  // branch is on the animators list and in the frame-step walk, while its parent tree is on
  // neither. Freeing the subtree has to clear the lists of its descendants as well.
  branch->add<Stepper>().calls = &calls;
  s.create("Plain");
  s.destroy(tree);
  if (early) s.freeDestroyedNow();
  // In the early case the objects are already freed by now, and the flush must still know which
  // lists to sweep.
  s.flushDestroyed();
  ASSERT_EQ(s.animators().size(), 1u);
  EXPECT_EQ(s.animators()[0], keep.id());
  ObjectRef after = s.create("After");  // takes a freed slot: a stale id must not name it
  after->add<Animator>();
  EXPECT_EQ(s.animators().size(), 2u);
  // After has an Animator but no Stepper, so nothing may be called. A leftover entry from branch
  // would be the only way to reach a counter.
  s.forEachHooked(kHookFrameStep, [](Component& c) { c.FrameStep(); });
  EXPECT_EQ(calls, 0);
}

INSTANTIATE_TEST_SUITE_P(Frees, FreedListsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Early" : "AtTheFlush"; });

TEST_F(SceneTest, DestroyedChildLeavesItsParentsList) {
  ObjectRef root = s.create("Root");
  ObjectRef a = s.create("A", root);
  s.create("B", root);
  s.destroy(a);
  // Read without a flush: the parent's list drops the child at destroy. Fatal, because the next
  // line takes the first entry.
  ASSERT_EQ(root->children().size(), 1u);
  EXPECT_EQ(root->children()[0]->name, "B");
  EXPECT_FALSE(root->findChild("A"));
}

// What an object's parents were found to be is remembered: every change that may alter it must be
// seen. Each case reads the leaf's answer first, so that it is remembered when the change comes.
struct ActiveCase {
  const char* name;
  // A plain function pointer, so the cases can only be lambdas without captures. They get each
  // object as an argument, whether they use it or not.
  void (*change)(ObjectRef top, ObjectRef mid, ObjectRef leaf, ObjectRef hidden);
  bool active;
};

class ParentsActiveTest : public ::testing::TestWithParam<ActiveCase> {};

TEST_P(ParentsActiveTest, SeesEveryChangeAboveTheObject) {
  Engine engine;
  Scene& s = engine.scene;
  // Stands outside the chain of top, mid and leaf, so its state matters to leaf only when a case
  // moves something under it.
  ObjectRef hidden = s.create("Hidden");
  hidden->SetActive(false);
  ObjectRef top = s.create("Top");
  ObjectRef mid = s.create("Mid", top);
  ObjectRef leaf = s.create("Leaf", mid);
  ASSERT_TRUE(leaf->activeInHierarchy());
  GetParam().change(top, mid, leaf, hidden);
  EXPECT_EQ(leaf->activeInHierarchy(), GetParam().active);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParentsActiveTest,
    ::testing::Values(
        ActiveCase{"TopHidden",
                   [](ObjectRef t, ObjectRef, ObjectRef, ObjectRef) { t->SetActive(false); },
                   false},
        ActiveCase{"MidHidden",
                   [](ObjectRef, ObjectRef m, ObjectRef, ObjectRef) { m->SetActive(false); },
                   false},
        ActiveCase{"TopHiddenAndShownAgain",
                   [](ObjectRef t, ObjectRef, ObjectRef l, ObjectRef) {
                     t->SetActive(false);
                     // This read makes the false answer the remembered one, so showing top again
                     // has to drop it as well.
                     EXPECT_FALSE(l->activeInHierarchy());
                     t->SetActive(true);
                   },
                   true},
        ActiveCase{"MidMovedUnderAHiddenObject",
                   [](ObjectRef, ObjectRef m, ObjectRef, ObjectRef h) { m->setParent(h); }, false},
        ActiveCase{"LeafMovedOutFromUnderAHiddenTop",
                   [](ObjectRef t, ObjectRef, ObjectRef l, ObjectRef) {
                     t->SetActive(false);
                     EXPECT_FALSE(l->activeInHierarchy());
                     // An empty parent makes leaf a root, so top's hidden state no longer reaches
                     // it.
                     l->setParent({});
                   },
                   true},
        ActiveCase{"HiddenOtherwiseShown",
                   [](ObjectRef, ObjectRef, ObjectRef, ObjectRef h) { h->SetActive(true); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct DelayCase {
  double delay, frame;
  // One less than the frame in which the delay runs out: 0.5 s at 0.1 s a frame is due in the
  // fifth, so 4. With a delay of 0 the object is gone after the first frame, so 0.
  int framesAlive;  // frames after which the handle still reads alive
};

class DelayedDestroyTest : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayedDestroyTest, FiresAtItsTimeAndNotBefore) {
  const DelayCase c = GetParam();
  Engine engine;
  ObjectRef obj = engine.scene.create("Sign");
  engine.scene.destroyAfter(obj, c.delay);
  for (int i = 0; i < c.framesAlive; ++i) {
    engine.frame(c.frame);
    ASSERT_TRUE(obj) << "frame " << i + 1;
  }
  engine.frame(c.frame);
  EXPECT_FALSE(obj);
  // A request that has fired must leave the waiting list too, not just find its object gone.
  EXPECT_TRUE(engine.scene.delayedDestroys().empty());
}

INSTANTIATE_TEST_SUITE_P(Delays, DelayedDestroyTest,
                         ::testing::Values(DelayCase{0.5, 1.0 / 60, 29}, DelayCase{0.5, 0.1, 4},
                                           DelayCase{0.0, 1.0 / 60, 0}, DelayCase{2.0, 0.25, 7}));

TEST_F(SceneTest, DestroyingInsideAHookWalkIsSafe) {
  int callsA = 0, callsB = 0, callsC = 0;
  ObjectRef a = s.create("A"), b = s.create("B"), c = s.create("C");
  Stepper& sa = a->add<Stepper>();
  sa.calls = &callsA;
  b->add<Stepper>().calls = &callsB;
  c->add<Stepper>().calls = &callsC;
  sa.toDestroy = {b, a};  // the next in the walk, and itself
  engine.frame(1.0 / 60);
  EXPECT_EQ(callsA, 1);
  EXPECT_EQ(callsB, 0) << "a destroyed object is not called later in the same walk";
  EXPECT_EQ(callsC, 1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  // A second frame shows that the walk still finds C after the two entries before it have gone.
  engine.frame(1.0 / 60);
  EXPECT_EQ(callsC, 2);
  EXPECT_EQ(s.liveCount(), 1u);
}

TEST_F(SceneTest, HookWalkSkipsInactiveAndWaitsForNewObjects) {
  int calls = 0, late = 0;
  ObjectRef folder = s.create("Folder");
  ObjectRef a = s.create("A", folder);
  a->add<Stepper>().calls = &calls;
  // Hides A through its parent while A's own flag stays set, so the walk has to look at the whole
  // chain above.
  folder->SetActive(false);
  engine.frame(0.1);
  EXPECT_EQ(calls, 0);
  folder->SetActive(true);
  bool made = false;
  // Walks the hook directly rather than through engine.frame, so that the test can create an
  // object between two steps of the walk.
  s.forEachHooked(kHookFrameStep, [&](Component& comp) {
    comp.FrameStep();
    // Makes one object only. Without this, a walk that did reach the new object would go on making
    // more.
    if (made) return;
    made = true;
    s.create("Late")->add<Stepper>().calls = &late;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(late, 0) << "an object made during the walk waits for the next one";
  engine.frame(0.1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(late, 1);
}

TEST_F(SceneTest, ShowingCallsOnShownDownTheActiveTree) {
  ObjectRef root = s.create("Root");
  ObjectRef on = s.create("On", root);
  ObjectRef off = s.create("Off", root);
  off->SetActive(false);
  Parts& pr = root->add<Parts>();
  Parts& pon = on->add<Parts>();
  Parts& poff = off->add<Parts>();
  // Attaching a component to an active object does not call OnShown, so the counts of 1 below come
  // from this hiding and showing. Off keeps its own flag cleared and stays out of it.
  root->SetActive(false);
  root->SetActive(true);
  root->SetActive(true);  // already shown: nothing more
  EXPECT_EQ(pr.shown, 1);
  EXPECT_EQ(pon.shown, 1);
  EXPECT_EQ(poff.shown, 0);
  EXPECT_FALSE(off->activeInHierarchy());
}

TEST_F(SceneTest, AShowingInsideAShowingLeavesNoneOutAndNoneTwice) {
  // Root's children A, B, C; A's showing shows the tree X (X1, X2 under it) from inside the walk.
  ObjectRef x = s.create("X");
  x->SetActive(false);
  ObjectRef root = s.create("Root");
  // Hidden before the others are made. A, B and C keep their own flags set, so one SetActive on
  // root shows all four.
  root->SetActive(false);
  std::vector<ObjectRef> all{root, s.create("A", root), s.create("B", root), s.create("C", root),
                             x,    s.create("X1", x),   s.create("X2", x)};
  std::vector<Shows*> shows;
  // Runs parallel to all, so shows[1] belongs to A.
  for (ObjectRef& o : all) shows.push_back(&o->add<Shows>());
  shows[1]->other = x;
  // Expected course: Root, then A, whose OnShown shows X, X1 and X2 before returning, then B and
  // C. If the inner walk upset the outer one's place, B or C would be missed or called twice.
  root->SetActive(true);
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(shows[i]->shown, 1) << all[i]->name;
}

TEST_F(SceneTest, WorldTransformsFollowTheParentChain) {
  ObjectRef root = s.create("Root");
  root->node().localPosition = {10, 0, 0};
  root->node().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  root->node().localScale = glm::vec3(2.0f);
  ObjectRef child = s.create("Child", root);
  child->node().localPosition = {0, 0, 1};
  expectNear(child->position(), {12, 0, 0});  // +z turned a quarter about y is +x
  // The inverse way: {10, 4, 0} less the root's position is {0, 4, 0}, the turn about y leaves
  // that alone, and halving for the scale gives {0, 2, 0}.
  child->setPosition({10, 4, 0});
  expectNear(child->node().localPosition, {0, 2, 0});
  expectNear(child->position(), {10, 4, 0});

  ObjectRef loose = s.create("Loose");
  loose->node().localPosition = {3, 3, 3};
  // With true the world position is kept, so the local one has to be worked out anew against
  // root's turn and scale, and back again on leaving.
  loose->setParent(root, true);
  expectNear(loose->position(), {3, 3, 3});
  loose->setParent({}, true);
  expectNear(loose->position(), {3, 3, 3});
  EXPECT_FALSE(loose->parent());

  root->setParent(child);  // a cycle is refused
  EXPECT_FALSE(root->parent());

  ObjectRef eye = s.create("Eye");
  // Straight behind the resting direction +z: a half turn, where the two directions alone do not
  // settle an axis to turn about.
  eye->LookAt({0, 0, -5});
  expectNear(eye->forward(), {0, 0, -1});
  // Aims from the object's position afresh. The turn made by the first call must not add to this
  // one.
  eye->LookAt({4, 0, 0});
  expectNear(eye->forward(), {1, 0, 0});
}

TEST_F(SceneTest, FindsByNameInCreationOrderAndByPath) {
  ObjectRef a = s.create("Map");
  ObjectRef folder = s.create("FolderMAP", a);
  ObjectRef tile = s.create("1,1", folder);
  ObjectRef b = s.create("Map");
  // Takes FolderMAP and its tile along, which frees slots older than b's.
  s.destroy(a);
  s.flushDestroyed();
  ObjectRef c = s.create("Map");  // reuses a slot, still comes later
  ObjectRef d = s.create("Root");
  ObjectRef e = s.create("X", d);
  ObjectRef f = s.create("Y", e);
  EXPECT_FALSE(tile);
  const auto all = s.findAll("Map");
  ASSERT_EQ(all.size(), 2u);
  // c sits in a slot from before b was made, so going by slot order would put it first.
  EXPECT_EQ(all[0], b);
  EXPECT_EQ(all[1], c);
  EXPECT_EQ(s.find("Map"), b);
  EXPECT_EQ(d->findChild("X/Y"), f);
  EXPECT_FALSE(d->findChild("X/Z"));
  // Each path step looks at direct children only. Y is a grandchild and is not found by its bare
  // name.
  EXPECT_FALSE(d->findChild("Y"));
}

}  // namespace
}  // namespace tavuli
