// The scene: objects with a name, a layer, an active flag, a node (transform) and components.
// Objects live in generational slots; every reference to an object or component is a handle that
// reads as empty once the object is destroyed, so game code can always ask "does it still exist?".
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace tavuli {

class Scene;
class GameObject;
class Component;
class Engine;

// Slot index plus generation: a stale id (slot reused or freed) resolves to nothing.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  bool operator==(const ObjectId& o) const {
    return index == o.index && generation == o.generation;
  }
  bool operator!=(const ObjectId& o) const { return !(*this == o); }
  explicit operator bool() const { return generation != 0; }
};

// Maps ids of a template tree to the ids of its copy, so that copied components can point at
// parts of their own copy instead of the template's. A sorted list rather than a hash map: a
// prop's copy maps a few dozen ids, start-up makes about a thousand, and a node per id cost more
// than the copy itself.
class CloneMap {
 public:
  void clear() { pairs_.clear(); }
  void add(ObjectId from, ObjectId to) { pairs_.push_back({key(from), to}); }
  // After the last add and before the first remap; each source id is added once.
  void sort() {
    std::sort(pairs_.begin(), pairs_.end(),
              [](const Pair& a, const Pair& b) { return a.from < b.from; });
  }
  // The copy of `id` if it was part of the copied tree, else `id` unchanged.
  ObjectId remap(ObjectId id) const {
    const uint64_t k = key(id);
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), k,
                               [](const Pair& p, uint64_t v) { return p.from < v; });
    return it != pairs_.end() && it->from == k ? it->to : id;
  }

 private:
  struct Pair {
    uint64_t from;
    ObjectId to;
  };
  static uint64_t key(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }
  std::vector<Pair> pairs_;
};

// Handle to a scene object. Empty when default-constructed or once the object is destroyed.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(Scene* scene, ObjectId id) : scene_(scene), id_(id) {}
  GameObject* get() const;
  GameObject* operator->() const { return get(); }
  GameObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return id_ == o.id_; }
  bool operator!=(const ObjectRef& o) const { return !(id_ == o.id_); }
  ObjectId id() const { return id_; }
  Scene* scene() const { return scene_; }
  void reset() { id_ = {}; }
  ObjectRef remapped(const CloneMap& m) const { return ObjectRef(scene_, m.remap(id_)); }

 private:
  Scene* scene_ = nullptr;
  ObjectId id_{};
};

// Handle to a component of type T on a scene object; empty once the object is destroyed.
// The component found is kept with the handle: a component is never taken off a live object and
// is the first of its type for good once attached, so while the object lives (its slot and
// generation) the same answer holds, and rules ask the same handles every step.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(ObjectRef obj)
      : obj_(obj) {}  // NOLINT: implicit on purpose, a ref is an object ref plus a type
  explicit Ref(const T* c);
  T* get() const;
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return obj_ == o.obj_; }
  bool operator!=(const Ref& o) const { return !(obj_ == o.obj_); }
  ObjectRef object() const { return obj_; }
  void reset() {
    obj_.reset();
    found_ = nullptr;
  }
  Ref remapped(const CloneMap& m) const { return Ref(obj_.remapped(m)); }

 private:
  T* find(const GameObject& o) const;
  ObjectRef obj_;
  mutable T* found_ = nullptr;  // obj_'s first T once found; only read while obj_ resolves
};

// Which engine hooks a component takes part in. A component sets these in its constructor so the
// scene can keep per-hook lists instead of calling every component every step.
enum Hook : uint32_t {
  kHookNone = 0,
  kHookPhysicsStep = 1u << 0,     // PhysicsStep(), at each fixed physics step
  kHookFrameStep = 1u << 1,       // FrameStep(), once per frame
  kHookLateFrameStep = 1u << 2,   // LateFrameStep(), after FrameStep and the frame's tweens
  kHookIKPass = 1u << 3,          // IKPass(), during the animation IK pass
  kHookContacts = 1u << 4,        // ContactBegin / ContactEnd / BumpBegin from physics
  kHookDrawnFrameStep = 1u << 5,  // DrawnFrameStep(), after FrameStep, in drawn engines only
};

// Base of every component. Handlers are virtual and default to nothing.
class Component {
 public:
  Component() = default;
  Component(const Component&) = default;
  Component& operator=(const Component&) = default;
  virtual ~Component() = default;

  // Deep copy for instantiation. Implemented by ComponentOf<T>.
  virtual std::unique_ptr<Component> clone() const = 0;
  // After a tree was copied, point references into the template's tree at the copy instead.
  virtual void remapRefs(const CloneMap&) {}

  virtual void Start() {}    // once, before the first step the object is active in
  virtual void OnShown() {}  // each time the object becomes active in the hierarchy
  virtual void PhysicsStep() {}
  virtual void FrameStep() {}
  virtual void LateFrameStep() {}
  virtual void IKPass() {}
  // Work only a renderer reads (a sign turned to the camera): runs once per frame after the
  // FrameSteps, and not at all in an engine nothing draws (Engine::drawn).
  virtual void DrawnFrameStep() {}
  // `other` is the object whose volume was touched: a trigger for ContactBegin/End, a solid
  // collider for BumpBegin.
  virtual void ContactBegin(GameObject& /*other*/) {}
  virtual void ContactEnd(GameObject& /*other*/) {}
  virtual void BumpBegin(GameObject& /*other*/) {}
  virtual void ButtonPush() {}

  GameObject& gameObject() const;
  ObjectRef object() const;
  Scene& scene() const { return *scene_; }
  Engine& engine() const;  // the facilities: clock, tweens, audio, prefs, random, services
  uint32_t hooks() const { return hooks_; }

  // The engine's own list a component puts its object on when attached, so that physics, the
  // animators and the looping sounds walk only the objects that have one.
  enum class EngineList : uint8_t { None, Body, Collider, Animator, Loop };

 protected:
  uint32_t hooks_ = kHookNone;
  EngineList engineList_ = EngineList::None;

 private:
  friend class Scene;
  friend class GameObject;
  Scene* scene_ = nullptr;
  ObjectId owner_{};
  bool started_ = false;
};

template <class T>
class ComponentOf : public Component {
 public:
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
};

// The components of one object, in attach order. Nearly every object carries one or two, and
// start-up makes some 25,000 objects (props by the thousand): those two sit inside the object
// instead of in a buffer of their own.
class ComponentList {
 public:
  using Ptr = std::unique_ptr<Component>;
  ComponentList() = default;
  ComponentList(const ComponentList&) = delete;
  ComponentList& operator=(const ComponentList&) = delete;
  ~ComponentList() {
    for (Ptr& p : inline_) p.reset();  // first attached, first gone, as from a vector
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Ptr& operator[](size_t i) const { return data()[i]; }
  const Ptr* begin() const { return data(); }
  const Ptr* end() const { return data() + size_; }

  void reserve(size_t n) {
    if (n > kInline) spill(n);
  }
  void push_back(Ptr c) {
    if (spilled_.empty() && size_ < kInline) {
      inline_[size_] = std::move(c);
    } else {
      spill(size_ + 1);
      spilled_.push_back(std::move(c));
      data_ = spilled_.data();
    }
    ++size_;
  }

 private:
  static constexpr size_t kInline = 2;
  // Hook walks index the list once per component every step: where it lives is kept, not asked.
  const Ptr* data() const { return data_; }
  // From then on every component lives in spilled_.
  void spill(size_t n) {
    spilled_.reserve(n);
    if (spilled_.empty())
      for (size_t i = 0; i < size_; ++i) spilled_.push_back(std::move(inline_[i]));
    data_ = spilled_.empty() ? inline_ : spilled_.data();
  }
  Ptr inline_[kInline];
  std::vector<Ptr> spilled_;
  const Ptr* data_ = inline_;  // inline_ until the first spill, then spilled_'s buffer
  size_t size_ = 0;
};

// Local transform plus the hierarchy. World values are derived through the parent chain.
struct Node {
  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};
  ObjectId parent{};
  std::vector<ObjectId> children;
};

// What GameObject::parentsActive() last found, good while the scene's activity count stands (see
// Scene::activityVersion_). Hook walks ask it of every hooked object every step, and walking up
// the parents through the slots each time was a good part of the walk.
struct ParentsActiveMemo {
  uint64_t version = 0;  // 0: not worked out yet
  bool active = false;
};

class GameObject {
 public:
  std::string name;
  std::string layer = "Default";

  // Changes `layer` and counts the change in Scene::layersVersion. A collider's object (a tile
  // changing class) must change its layer this way: the physics remembers which tiles block.
  void setLayer(const std::string& newLayer);

  ObjectId id() const { return id_; }
  ObjectRef ref() const;
  Scene& scene() const { return *scene_; }

  // Active flag of this object alone, and whether it and all its parents are active.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  // --- node ---
  Node& node() { return node_; }
  const Node& node() const { return node_; }
  // World position. An object at the root, as every unit is, is its own place: no walk up.
  glm::vec3 position() const { return node_.parent ? positionUnderParents() : node_.localPosition; }
  void setPosition(const glm::vec3& p) {
    if (node_.parent)
      setPositionUnderParents(p);
    else
      node_.localPosition = p;
  }
  glm::quat rotation() const;            // world rotation
  void setRotation(const glm::quat& q);  // world rotation
  glm::vec3 forward() const;             // world +z of this node
  void LookAt(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});
  // Re-parent keeping the world transform (keepWorld) or keeping the local offsets.
  void setParent(ObjectRef parent, bool keepWorld = false);
  ObjectRef parent() const;
  std::vector<ObjectRef> children() const;
  // Calls `fn(GameObject&)` for each live child in order, as children() lists them, without
  // making a list: walks that run every frame use it.
  template <class F>
  void forEachChild(F&& fn) const;
  // Direct child by name, or by a "a/b/c" path of names.
  ObjectRef findChild(const std::string& nameOrPath) const;

  // --- components ---
  // First component of type T. Game code asks the same few types of the same objects every
  // step, so each answer (found or not) is remembered until the next attach.
  template <class T>
  T* get() const {
    const void* key = &typeKey<T>;
    for (const Lookup& l : lookups_)
      if (l.type == key) return static_cast<T*>(const_cast<void*>(l.found));
    T* found = nullptr;
    for (auto& c : components_)
      if ((found = dynamic_cast<T*>(c.get()))) break;
    lookups_.push_back({key, found});
    return found;
  }
  // First component of type T in this object or its descendants.
  template <class T>
  T* getInChildren() const;
  template <class T, class... Args>
  T& add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  void attach(std::unique_ptr<Component> c);
  const ComponentList& components() const { return components_; }

 private:
  friend class Scene;
  bool parentsActive() const;  // every parent up to the root is active, worked out and remembered
  glm::vec3 positionUnderParents() const;
  void setPositionUnderParents(const glm::vec3& p);
  Scene* scene_ = nullptr;
  ObjectId id_{};
  bool active_ = true;
  bool destroyed_ = false;  // pending removal at the end of the current step
  uint8_t tracked_ = 0;     // which engine lists this object is on (Scene::Track bits)
  uint32_t hookMask_ = 0;   // union of its components' hooks, so walks skip it quickly
  uint64_t hookSeq_ = 0;    // when it joined the scene's hooked objects (0: not yet)
  uint64_t serial_ = 0;     // creation order, for find/findAll
  mutable ParentsActiveMemo parentsActive_;
  // Found inactive by Scene::startPending with components yet to start, and when it was last
  // shown or moved after that (Scene::shownSerial_): only such an object can have come into view.
  bool waitsToStart_ = false;
  uint64_t shownAt_ = 0;
  Node node_;
  // get<T>() answers: one distinct address per T names the type without comparing type names.
  template <class T>
  static constexpr char typeKey = 0;
  struct Lookup {
    const void* type;
    const void* found;
  };
  mutable std::vector<Lookup> lookups_;  // declared first so it outlives the components
  ComponentList components_;
};

// Owns every object. Creation and destruction inside a handler never break the loop that called
// it: hook lists are walked over a snapshot and destruction of the slot happens at a safe point.
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  ObjectRef create(const std::string& name, ObjectRef parent = {});
  GameObject* resolve(ObjectId id) const;

  // Deep-copies `source` and its subtree. The copy is named "NAME(Clone)", keeps its local
  // offsets under `parent` (or its world transform at the root if parent is empty), and is
  // active as the template was... except that the copy's root takes `active` as given.
  ObjectRef instantiate(ObjectRef source, ObjectRef parent = {}, bool active = true);

  // Destroys at once: handles read empty from now on; the slot is freed at a safe point.
  void destroy(ObjectRef obj);
  // Destroys after `seconds` of game time (handled by the Clock: see Engine).
  void destroyAfter(ObjectRef obj, double seconds);

  // All live objects with this exact name (creation order).
  std::vector<ObjectRef> findAll(const std::string& name) const;
  ObjectRef find(const std::string& name) const;

  // Calls `fn` for each live, active-in-hierarchy component taking part in `hook`,
  // over a snapshot taken at the call (objects created during the walk wait for the next one).
  // A template: the engine's walks run every frame, and a std::function call per component was
  // a good part of them.
  template <class F>
  void forEachHooked(Hook hook, F&& fn);

  // Frees slots of destroyed objects. Called by the engine between steps.
  void flushDestroyed();
  // Frees the objects destroyed since the last flush now, their slots staying taken until that
  // flush, so that ids are handed out as if they had waited. For a builder that replaces many
  // objects before the first frame; nothing may hold a pointer to a destroyed object.
  void freeDestroyedNow();

  // Pending delayed destructions are driven by the engine clock.
  struct DelayedDestroy {
    ObjectRef obj;
    double at;
  };
  std::vector<DelayedDestroy>& delayedDestroys() { return delayed_; }

  size_t liveCount() const;
  // How many objects this scene has ever made (for the benchmarks' counters).
  uint64_t madeCount() const { return nextSerial_ - 1; }
  // Calls `fn` for every live object in slot order (renderers walk the whole scene from its
  // roots). `fn` must not create or destroy objects.
  template <class F>
  void forEachObject(F&& fn) const {
    for (const Slot& s : slots_)
      if (s.obj && !s.obj->destroyed_) fn(*s.obj);
  }
  // The engine this scene belongs to (set by Engine; game code reaches its facilities here).
  Engine& engine() const { return *engine_; }
  void setEngine(Engine* e) { engine_ = e; }
  bool hasEngine() const { return engine_ != nullptr; }

  // Engine internals: objects carrying a Rigidbody, a HexCollider, an Animator or a LoopingSound
  // (attach order; may hold ids of destroyed objects until the next flush). The collider version
  // changes whenever the set of active colliders may have changed.
  const std::vector<ObjectId>& bodies() const { return lists_[kTrackBody]; }
  const std::vector<ObjectId>& colliders() const { return lists_[kTrackCollider]; }
  const std::vector<ObjectId>& animators() const { return lists_[kTrackAnimator]; }
  const std::vector<ObjectId>& loops() const { return lists_[kTrackLoop]; }
  uint64_t collidersVersion() const { return collidersVersion_; }
  // Counts layer changes made through GameObject::setLayer.
  uint64_t layersVersion() const { return layersVersion_; }
  // Calls `fn(GameObject&)` for each live object on the animator list that is active in the
  // hierarchy, in list order. `fn` must change no scene list (the animators' update does not).
  template <class F>
  void forEachActiveAnimated(F&& fn);
  // Calls Start() on components of active objects that have not started yet.
  void startPending();
  // Destroys every object now (engine shutdown, tests).
  void clear();

 private:
  friend class GameObject;
  friend class Component;
  enum Track : uint8_t { kTrackBody, kTrackCollider, kTrackAnimator, kTrackLoop, kTrackCount };
  GameObject* resolveAny(ObjectId id) const;  // also objects destroyed but not yet freed
  // forEachHooked's snapshot of the objects taking part in `hook`: the scene's own buffer for the
  // outermost walk, `local` for a nested one. A walk counts itself in walkDepth_ while it runs.
  std::vector<ObjectId>& hookSnapshot(Hook hook, std::vector<ObjectId>& local);
  ObjectId newObject(std::string name, ObjectId parent);
  void onAttach(GameObject& obj, Component& c);
  void markDestroyed(GameObject& obj);
  void callShown(ObjectId id);
  // instantiate's copy, before anything is shown: the new root.
  ObjectId copyTree(GameObject& src, ObjectId parent, bool active);
  bool subtreeHas(const GameObject& obj, uint8_t trackBits) const;
  struct Slot {
    std::unique_ptr<GameObject> obj;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeList_;
  std::vector<ObjectId> pendingFree_;
  size_t freedEarly_ = 0;  // how much of pendingFree_ freeDestroyedNow has gone through
  // Which of the scene's lists the objects freed since the last flush were on: the flush sweeps
  // only those of their ids out (the collider list alone holds every tile and prop part).
  struct FreedFrom {
    uint8_t tracks = 0;    // Track bits
    uint32_t hooks = 0;    // Hook bits; any at all: hooked_ too
    bool waiting = false;  // one was found waiting to start (startChecked_)
    void note(uint8_t objTracks, uint32_t objHooks, bool objWaiting) {
      tracks |= objTracks;
      hooks |= objHooks;
      waiting |= objWaiting;
    }
  };
  FreedFrom freedFrom_;
  std::vector<DelayedDestroy> delayed_;
  std::vector<ObjectId> snapshot_;
  // instantiate's lists: the source tree in copy order, the copies' components and their ids.
  struct CloneWork {
    struct Item {
      GameObject* src;
      int parentItem;
      ObjectId copy;
    };
    std::vector<Item> items;
    std::vector<Component*> copied;
    CloneMap map;
  };
  CloneWork cloneWork_;
  std::vector<ObjectId> shownKids_;  // callShown's children still to visit, deepest last
  bool cloning_ = false;
  std::vector<ObjectId> hooked_;  // objects with at least one hooked component
  // Per hook bit, the objects taking part in it, in the order they joined hooked_ (a walk over
  // one hook then visits the same objects in the same order without passing the others).
  static constexpr int kHookBits = 6;
  struct HookedEntry {
    ObjectId id;
    uint64_t seq;
  };
  std::vector<HookedEntry> hookLists_[kHookBits];
  // The outermost walk over one hook list (or the animator list) reads it from here: each object
  // with its address and whether it was active in the hierarchy, good while neither the
  // activity count nor the lists (listsVersion_) have moved. Most frames change neither, and the
  // lists hold the inactive templates too: those are passed over without a look-up.
  struct WalkEntry {
    ObjectId id;
    GameObject* obj;  // valid while the activity count stands: only a free moves it then
    bool active;
    // Its first component taking part in the hook: components are only ever added after the
    // others, with their hooks set as they are made, so the ones before never take part.
    uint32_t firstHooked;
  };
  struct WalkCache {
    uint64_t activity = 0;
    uint64_t lists = 0;
    std::vector<WalkEntry> entries;
    bool holds(const Scene& s) const {
      return activity == s.activityVersion_ && lists == s.listsVersion_;
    }
  };
  WalkCache hookWalks_[kHookBits];
  WalkCache animatedWalk_;
  uint64_t listsVersion_ = 1;  // counts changes of the hook lists and the engine lists
  void rebuildWalk(WalkCache& cache, const HookedEntry* hooked, const ObjectId* ids, size_t n,
                   uint32_t hook);
  static int hookBit(Hook hook) {
    for (int b = 0; b < kHookBits; ++b)
      if (hook == (1u << b)) return b;
    return -1;
  }
  uint64_t nextHookSeq_ = 1;
  // Objects with components whose Start() is due, in the order they are gone through: those
  // found inactive at a look (startChecked_, with shownSerial_ at that look), then the ones that
  // joined since (unstarted_).
  struct WaitingStart {
    ObjectId id;
    uint64_t checkedAt;
  };
  std::vector<WaitingStart> startChecked_, startCheckedBatch_;
  std::vector<ObjectId> unstarted_;
  std::vector<ObjectId> startBatch_;  // startPending's, kept between frames
  // Counts the times an object waiting to start was shown or moved (GameObject::shownAt_);
  // lookedAtSerial_ is what it was at startPending's last look at the checked ones.
  uint64_t shownSerial_ = 0;
  uint64_t lookedAtSerial_ = 0;
  bool startingPass_ = false;  // startPending is calling Starts
  void noteShown(GameObject& g) {
    if (g.waitsToStart_) g.shownAt_ = ++shownSerial_;
  }
  void noteMovedToShow(GameObject& moved);
  std::vector<ObjectId> lists_[kTrackCount];
  uint64_t collidersVersion_ = 1;
  uint64_t layersVersion_ = 1;
  // Counts what can change whether an object's parents are all active: an active flag changed,
  // an object moved to another parent, objects freed (their children's parent ids go dead).
  uint64_t activityVersion_ = 1;
  uint64_t nextSerial_ = 1;
  int walkDepth_ = 0;
  bool startsDue_ = false;  // something was attached or shown since the last startPending()
  double now_ = 0.0;        // set by the engine, used by destroyAfter
  Engine* engine_ = nullptr;

 public:
  void setNow(double t) { now_ = t; }
  double now() const { return now_; }
};

// ---- inline template parts ----

// Handles resolve all the time: these stay inline.
inline GameObject* Scene::resolveAny(ObjectId id) const {
  if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[id.index];
  return s.generation == id.generation ? s.obj.get() : nullptr;
}

inline GameObject* Scene::resolve(ObjectId id) const {
  GameObject* g = resolveAny(id);
  return g && !g->destroyed_ ? g : nullptr;
}

inline bool GameObject::activeInHierarchy() const {
  if (destroyed_ || !active_) return false;
  if (!node_.parent) return true;
  if (parentsActive_.version == scene_->activityVersion_) return parentsActive_.active;
  return parentsActive();
}

// Rules compare handles with their own component's every step: inline.
inline ObjectRef Component::object() const {
  return ObjectRef(scene_, owner_);
}

inline GameObject& Component::gameObject() const {
  return *scene_->resolveAny(owner_);
}

inline GameObject* ObjectRef::get() const {
  return scene_ ? scene_->resolve(id_) : nullptr;
}

template <class T>
Ref<T>::Ref(const T* c) : obj_(c ? c->object() : ObjectRef{}) {}

template <class T>
T* Ref<T>::get() const {
  GameObject* o = obj_.get();
  if (!o) return nullptr;
  return found_ ? found_ : find(*o);
}

// Out of line: inlined, its look-up made every get() save and restore registers.
template <class T>
__attribute__((noinline)) T* Ref<T>::find(const GameObject& o) const {
  return found_ = o.template get<T>();
}

template <class F>
void Scene::forEachHooked(Hook hook, F&& fn) {
  const int bit = hookBit(hook);
  if (walkDepth_ == 0 && bit >= 0) {
    // The same walk as below, over the kept list: while the activity count stands, an entry
    // found inactive is still inactive and an object's address still holds.
    WalkCache& cache = hookWalks_[bit];
    if (!cache.holds(*this))
      rebuildWalk(cache, hookLists_[bit].data(), nullptr, hookLists_[bit].size(), hook);
    const uint64_t activity = activityVersion_;
    ++walkDepth_;
    struct Depth {
      int& d;
      ~Depth() { --d; }
    } depth{walkDepth_};
    // Only the outermost walk reads the cache, and only a walk at depth 0 rebuilds it.
    for (const WalkEntry& e : cache.entries) {
      auto look = [&]() -> GameObject* {
        if (activityVersion_ != activity) return resolve(e.id);
        return e.obj && !e.obj->destroyed_ ? e.obj : nullptr;
      };
      if (activityVersion_ == activity && !e.active) continue;
      GameObject* g = look();
      if (!g || !(g->hookMask_ & hook)) continue;
      for (size_t i = e.firstHooked; i < g->components_.size(); ++i) {
        if (!(g->components_[i]->hooks_ & hook)) continue;
        if (!g->activeInHierarchy()) break;
        fn(*g->components_[i]);
        g = look();
        if (!g) break;
      }
    }
    return;
  }
  std::vector<ObjectId> local;
  const std::vector<ObjectId>& snap = hookSnapshot(hook, local);
  ++walkDepth_;
  struct Depth {
    int& d;
    ~Depth() { --d; }
  } depth{walkDepth_};
  for (ObjectId id : snap) {
    GameObject* g = resolve(id);
    if (!g || !(g->hookMask_ & hook)) continue;
    // Components without the hook run nothing, so checking the object before each one that has
    // it is the same as checking before every component.
    for (size_t i = 0; i < g->components_.size(); ++i) {
      if (!(g->components_[i]->hooks_ & hook)) continue;
      if (!g->activeInHierarchy()) break;
      fn(*g->components_[i]);
      g = resolve(id);
      if (!g) break;
    }
  }
}

template <class F>
void Scene::forEachActiveAnimated(F&& fn) {
  const std::vector<ObjectId>& list = lists_[kTrackAnimator];
  if (!animatedWalk_.holds(*this))
    rebuildWalk(animatedWalk_, nullptr, list.data(), list.size(), kHookNone);
  for (const WalkEntry& e : animatedWalk_.entries)
    if (e.active && !e.obj->destroyed_) fn(*e.obj);
}

template <class F>
void GameObject::forEachChild(F&& fn) const {
  for (ObjectId c : node_.children)
    if (GameObject* child = scene_->resolve(c)) fn(*child);
}

template <class T>
T* GameObject::getInChildren() const {
  if (T* t = get<T>()) return t;
  for (ObjectId c : node_.children)
    if (GameObject* child = scene_->resolve(c))
      if (T* t = child->template getInChildren<T>()) return t;
  return nullptr;
}

}  // namespace tavuli
