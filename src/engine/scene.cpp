#include "engine/scene.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

namespace tavuli {

namespace {

glm::mat4 localMatrix(const Node& n) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), n.localPosition);
  m *= glm::mat4_cast(n.localRotation);
  return glm::scale(m, n.localScale);
}

glm::vec3 safeDivide(const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 r;
  for (int i = 0; i < 3; ++i) r[i] = b[i] != 0.0f ? a[i] / b[i] : a[i];
  return r;
}

}  // namespace

// ---------------------------------------------------------------- Component

Engine& Component::engine() const {
  return scene_->engine();
}

// ---------------------------------------------------------------- GameObject

void GameObject::setLayer(const std::string& newLayer) {
  if (layer == newLayer) return;
  layer = newLayer;
  ++scene_->layersVersion_;
}

ObjectRef GameObject::ref() const {
  return ObjectRef(scene_, id_);
}

bool GameObject::parentsActive() const {
  bool active = true;
  for (const GameObject* g = scene_->resolveAny(node_.parent); g;
       g = g->node_.parent ? scene_->resolveAny(g->node_.parent) : nullptr) {
    if (!g->active_) {
      active = false;
      break;
    }
  }
  parentsActive_ = {scene_->activityVersion_, active};
  return active;
}

void GameObject::SetActive(bool active) {
  if (active_ == active || destroyed_) return;
  const bool was = activeInHierarchy();
  active_ = active;
  ++scene_->activityVersion_;
  if (scene_->subtreeHas(*this, 1u << Scene::kTrackCollider)) ++scene_->collidersVersion_;
  if (!was && activeInHierarchy()) {
    scene_->startsDue_ = true;
    scene_->callShown(id_);
  }
}

glm::vec3 GameObject::positionUnderParents() const {
  glm::vec3 p = node_.localPosition;
  for (const GameObject* g = scene_->resolveAny(node_.parent); g;
       g = scene_->resolveAny(g->node_.parent))
    p = g->node_.localRotation * (g->node_.localScale * p) + g->node_.localPosition;
  return p;
}

glm::quat GameObject::rotation() const {
  glm::quat q = node_.localRotation;
  for (const GameObject* g = scene_->resolveAny(node_.parent); g;
       g = scene_->resolveAny(g->node_.parent))
    q = g->node_.localRotation * q;
  return q;
}

namespace {

glm::mat4 worldMatrix(const Scene& scene, const GameObject& g) {
  const GameObject* parent = scene.resolve(g.node().parent);
  const glm::mat4 local = localMatrix(g.node());
  return parent ? worldMatrix(scene, *parent) * local : local;
}

}  // namespace

void GameObject::setPositionUnderParents(const glm::vec3& p) {
  const GameObject* par = scene_->resolveAny(node_.parent);
  if (!par) {
    node_.localPosition = p;
    return;
  }
  node_.localPosition = glm::vec3(glm::inverse(worldMatrix(*scene_, *par)) * glm::vec4(p, 1.0f));
}

void GameObject::setRotation(const glm::quat& q) {
  const GameObject* par = scene_->resolveAny(node_.parent);
  node_.localRotation = par ? glm::normalize(glm::inverse(par->rotation()) * q) : q;
}

glm::vec3 GameObject::forward() const {
  return rotation() * glm::vec3(0, 0, 1);
}

void GameObject::LookAt(const glm::vec3& target, const glm::vec3& up) {
  // One walk up the parents gives both the world position (as position()) and the parent's
  // world rotation (as setRotation() asks of it): labels turn to the camera every frame.
  glm::vec3 here = node_.localPosition;
  glm::quat parentRotation{1.0f, 0.0f, 0.0f, 0.0f};
  const GameObject* par = scene_->resolveAny(node_.parent);
  for (const GameObject* g = par; g; g = scene_->resolveAny(g->node_.parent)) {
    here = g->node_.localRotation * (g->node_.localScale * here) + g->node_.localPosition;
    parentRotation = g == par ? g->node_.localRotation : g->node_.localRotation * parentRotation;
  }
  glm::vec3 dir = target - here;
  const float len = glm::length(dir);
  if (len < 1e-6f) return;
  dir /= len;
  glm::vec3 u = up;
  if (glm::length(glm::cross(dir, u)) < 1e-5f)
    u = std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
  // Left-handed look-at: the node's +z ends up along `dir`.
  const glm::quat q = glm::quatLookAtLH(dir, glm::normalize(u));
  node_.localRotation = par ? glm::normalize(glm::inverse(parentRotation) * q) : q;
}

namespace {

glm::vec3 lossyScale(const Scene& scene, const GameObject& obj) {
  glm::vec3 s = obj.node().localScale;
  for (const GameObject* g = scene.resolve(obj.node().parent); g;
       g = scene.resolve(g->node().parent))
    s *= g->node().localScale;
  return s;
}

}  // namespace

void GameObject::setParent(ObjectRef parent, bool keepWorld) {
  if (destroyed_) return;
  GameObject* np = parent.get();
  // Refuse cycles: the new parent may not be this object or one of its descendants.
  for (GameObject* g = np; g; g = scene_->resolveAny(g->node_.parent))
    if (g == this) return;
  const glm::vec3 wp = position();
  const glm::quat wr = rotation();
  const glm::vec3 ws = lossyScale(*scene_, *this);
  if (GameObject* old = scene_->resolveAny(node_.parent)) {
    auto& ch = old->node_.children;
    ch.erase(std::remove(ch.begin(), ch.end(), id_), ch.end());
  }
  node_.parent = np ? np->id_ : ObjectId{};
  if (np) np->node_.children.push_back(id_);
  ++scene_->activityVersion_;
  scene_->startsDue_ = true;  // it may have come out from under an inactive parent
  scene_->noteMovedToShow(*this);
  if (keepWorld) {
    node_.localScale = np ? safeDivide(ws, lossyScale(*scene_, *np)) : ws;
    setRotation(wr);
    setPosition(wp);
  }
  if (scene_->subtreeHas(*this, 1u << Scene::kTrackCollider)) ++scene_->collidersVersion_;
}

ObjectRef GameObject::parent() const {
  return scene_->resolve(node_.parent) ? ObjectRef(scene_, node_.parent) : ObjectRef();
}

std::vector<ObjectRef> GameObject::children() const {
  std::vector<ObjectRef> out;
  out.reserve(node_.children.size());
  for (ObjectId c : node_.children)
    if (scene_->resolve(c)) out.emplace_back(scene_, c);
  return out;
}

ObjectRef GameObject::findChild(const std::string& nameOrPath) const {
  const GameObject* cur = this;
  size_t start = 0;
  while (cur) {
    const size_t slash = nameOrPath.find('/', start);
    const std::string part =
        nameOrPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const GameObject* next = nullptr;
    for (ObjectId c : cur->node_.children) {
      const GameObject* g = scene_->resolve(c);
      if (g && g->name == part) {
        next = g;
        break;
      }
    }
    if (!next) return {};
    if (slash == std::string::npos) return next->ref();
    cur = next;
    start = slash + 1;
  }
  return {};
}

void GameObject::attach(std::unique_ptr<Component> c) {
  c->scene_ = scene_;
  c->owner_ = id_;
  c->started_ = false;
  Component& ref = *c;
  components_.push_back(std::move(c));
  lookups_.clear();
  scene_->onAttach(*this, ref);
}

// ---------------------------------------------------------------- Scene

Scene::Scene() = default;

Scene::~Scene() {
  // Objects go one by one while the slot table still stands, so a destructor that resolves a
  // handle finds nothing rather than freed memory.
  for (Slot& s : slots_) {
    if (s.obj) s.obj->destroyed_ = true;
    ++s.generation;
  }
  for (Slot& s : slots_) {
    std::unique_ptr<GameObject> gone = std::move(s.obj);
    gone.reset();
  }
}

ObjectId Scene::newObject(std::string name, ObjectId parent) {
  uint32_t index;
  if (!freeList_.empty()) {
    index = freeList_.back();
    freeList_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.obj = std::make_unique<GameObject>();
  GameObject& g = *s.obj;
  g.name = std::move(name);
  g.scene_ = this;
  g.id_ = ObjectId{index, s.generation};
  g.serial_ = nextSerial_++;
  if (GameObject* p = resolve(parent)) {
    g.node_.parent = parent;
    p->node_.children.push_back(g.id_);
  }
  return g.id_;
}

ObjectRef Scene::create(const std::string& name, ObjectRef parent) {
  return ObjectRef(this, newObject(name, parent.id()));
}

void Scene::onAttach(GameObject& obj, Component& c) {
  if (c.hooks_ != kHookNone) {
    if (!obj.hookSeq_) {
      obj.hookSeq_ = nextHookSeq_++;
      hooked_.push_back(obj.id_);
    }
    for (int b = 0; b < kHookBits; ++b) {
      const uint32_t bit = 1u << b;
      if (!(c.hooks_ & bit) || (obj.hookMask_ & bit)) continue;
      auto& list = hookLists_[b];
      ++listsVersion_;
      const HookedEntry e{obj.id_, obj.hookSeq_};
      if (list.empty() || list.back().seq < e.seq) {
        list.push_back(e);
      } else {
        auto at = std::upper_bound(list.begin(), list.end(), e.seq,
                                   [](uint64_t seq, const HookedEntry& x) { return seq < x.seq; });
        list.insert(at, e);
      }
    }
    obj.hookMask_ |= c.hooks_;
  }
  // Not twice in a row on the waiting list (read as the checked part, then the rest); during
  // startPending's pass only what joined since it began counts.
  const ObjectId* last = !unstarted_.empty()                        ? &unstarted_.back()
                         : !startingPass_ && !startChecked_.empty() ? &startChecked_.back().id
                                                                    : nullptr;
  if (!last || *last != obj.id_) unstarted_.push_back(obj.id_);
  startsDue_ = true;
  auto track = [&](Track t) {
    const uint8_t bit = uint8_t(1u << t);
    if (!(obj.tracked_ & bit)) {
      obj.tracked_ |= bit;
      lists_[t].push_back(obj.id_);
      ++listsVersion_;
    }
  };
  switch (c.engineList_) {
    case Component::EngineList::None: break;
    case Component::EngineList::Body: track(kTrackBody); break;
    case Component::EngineList::Collider:
      track(kTrackCollider);
      ++collidersVersion_;
      break;
    case Component::EngineList::Animator: track(kTrackAnimator); break;
    case Component::EngineList::Loop: track(kTrackLoop); break;
  }
}

bool Scene::subtreeHas(const GameObject& obj, uint8_t trackBits) const {
  if (obj.tracked_ & trackBits) return true;
  for (ObjectId c : obj.node_.children)
    if (const GameObject* g = resolveAny(c))
      if (subtreeHas(*g, trackBits)) return true;
  return false;
}

void Scene::callShown(ObjectId id) {
  GameObject* g = resolve(id);
  if (!g || !g->activeInHierarchy()) return;
  noteShown(*g);
  for (size_t i = 0; i < g->components_.size(); ++i) {
    g->components_[i]->OnShown();
    g = resolve(id);
    if (!g || !g->activeInHierarchy()) return;
  }
  // The children as they are now, on one stack shared by every level: a handler may change the
  // list, and a copy per object made a thousand props cost a thousand allocations more.
  const size_t first = shownKids_.size();
  shownKids_.insert(shownKids_.end(), g->node_.children.begin(), g->node_.children.end());
  const size_t last = shownKids_.size();
  for (size_t i = first; i < last; ++i) callShown(shownKids_[i]);
  shownKids_.resize(first);
}

ObjectRef Scene::instantiate(ObjectRef source, ObjectRef parent, bool active) {
  GameObject* src = source.get();
  if (!src) return {};
  const ObjectId root = copyTree(*src, parent.id(), active);
  if (GameObject* g = resolve(root); g && g->activeInHierarchy()) callShown(root);
  return ObjectRef(this, root);
}

ObjectId Scene::copyTree(GameObject& src, ObjectId parent, bool active) {
  // The lists are the scene's own, kept from copy to copy: start-up makes about a thousand props.
  // Only a component's copy and its remapRefs run here; should one of them copy a tree, that copy
  // takes lists of its own.
  CloneWork local;
  CloneWork& w = cloning_ ? local : cloneWork_;
  struct Busy {
    bool& flag;
    bool was;
    ~Busy() { flag = was; }
  } busy{cloning_, cloning_};
  cloning_ = true;
  w.items.clear();
  w.copied.clear();
  w.map.clear();

  // The source tree is listed before anything is created, so a parent inside the source tree
  // cannot make the copy copy itself.
  w.items.push_back({&src, -1, {}});
  for (size_t i = 0; i < w.items.size(); ++i)
    for (ObjectId c : w.items[i].src->node_.children)
      if (GameObject* g = resolve(c)) w.items.push_back({g, int(i), {}});

  const bool underParent = resolve(parent) != nullptr;
  for (size_t i = 0; i < w.items.size(); ++i) {
    const GameObject& from = *w.items[i].src;
    const int parentItem = w.items[i].parentItem;
    const ObjectId parentId = parentItem < 0 ? parent : w.items[size_t(parentItem)].copy;
    const ObjectId id = newObject(i == 0 ? from.name + "(Clone)" : from.name, parentId);
    w.items[i].copy = id;
    w.map.add(from.id_, id);
    GameObject& to = *resolveAny(id);
    to.layer = from.layer;
    to.active_ = i == 0 ? active : from.active_;
    to.node_.localPosition = from.node_.localPosition;
    to.node_.localRotation = from.node_.localRotation;
    to.node_.localScale = from.node_.localScale;
    to.node_.children.reserve(from.node_.children.size());
    if (i == 0 && !underParent) {
      to.node_.localPosition = from.position();
      to.node_.localRotation = from.rotation();
      to.node_.localScale = lossyScale(*this, from);
    }
    to.components_.reserve(from.components_.size());
    for (const auto& c : from.components_) {
      std::unique_ptr<Component> copy = c->clone();
      w.copied.push_back(copy.get());
      to.attach(std::move(copy));
    }
  }
  w.map.sort();
  for (Component* c : w.copied) c->remapRefs(w.map);
  return w.items[0].copy;
}

void Scene::markDestroyed(GameObject& obj) {
  obj.destroyed_ = true;
  pendingFree_.push_back(obj.id_);
  if (obj.tracked_ & (1u << kTrackCollider)) ++collidersVersion_;
  for (ObjectId c : obj.node_.children)
    if (GameObject* g = resolve(c)) markDestroyed(*g);
}

void Scene::destroy(ObjectRef obj) {
  if (obj.scene() != this) return;
  GameObject* g = resolve(obj.id());
  if (!g) return;
  if (GameObject* p = resolve(g->node_.parent)) {
    auto& ch = p->node_.children;
    ch.erase(std::remove(ch.begin(), ch.end(), g->id_), ch.end());
  }
  markDestroyed(*g);
}

void Scene::destroyAfter(ObjectRef obj, double seconds) {
  if (!obj.get()) return;
  delayed_.push_back({obj, now_ + seconds});
}

void Scene::freeDestroyedNow() {
  // By index: a destructor may destroy more, which joins the list.
  for (; freedEarly_ < pendingFree_.size(); ++freedEarly_) {
    const ObjectId id = pendingFree_[freedEarly_];
    if (id.index >= slots_.size()) continue;
    Slot& s = slots_[id.index];
    if (s.generation != id.generation) continue;
    std::unique_ptr<GameObject> gone = std::move(s.obj);
    ++activityVersion_;
    if (gone) freedFrom_.note(gone->tracked_, gone->hookMask_, gone->waitsToStart_);
    gone.reset();
  }
}

void Scene::flushDestroyed() {
  if (pendingFree_.empty()) return;
  freedEarly_ = 0;
  std::vector<ObjectId> batch;
  while (!pendingFree_.empty()) {
    batch.swap(pendingFree_);
    // Room for the whole batch at once: the first frame frees some 20,000 objects.
    freeList_.reserve(freeList_.size() + batch.size());
    for (ObjectId id : batch) {
      if (id.index >= slots_.size()) continue;
      Slot& s = slots_[id.index];
      if (s.generation != id.generation) continue;  // its object may be gone already
      std::unique_ptr<GameObject> gone = std::move(s.obj);
      if (++s.generation == 0) s.generation = 1;
      ++activityVersion_;
      if (gone) freedFrom_.note(gone->tracked_, gone->hookMask_, gone->waitsToStart_);
      freeList_.push_back(id.index);
      gone.reset();  // component destructors may destroy more: the outer loop takes them
    }
    batch.clear();
  }
  // The emptied buffer goes back, room and all: the next frame that frees objects allocates
  // nothing.
  pendingFree_.swap(batch);
  // Every destroyed object is freed by now, so the ids that read empty are the freed ones, and a
  // list none of them was on has none.
  const FreedFrom freed = freedFrom_;
  freedFrom_ = {};
  ++listsVersion_;
  auto stale = [this](ObjectId id) { return resolve(id) == nullptr; };
  if (freed.hooks)
    hooked_.erase(std::remove_if(hooked_.begin(), hooked_.end(), stale), hooked_.end());
  for (int b = 0; b < kHookBits; ++b) {
    if (!(freed.hooks & (1u << b))) continue;
    auto& list = hookLists_[b];
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const HookedEntry& e) { return stale(e.id); }),
        list.end());
  }
  if (freed.waiting)
    startChecked_.erase(std::remove_if(startChecked_.begin(), startChecked_.end(),
                                       [&](const WaitingStart& w) { return stale(w.id); }),
                        startChecked_.end());
  unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), stale), unstarted_.end());
  for (int t = 0; t < kTrackCount; ++t) {
    if (!(freed.tracks & (1u << t))) continue;
    auto& list = lists_[t];
    list.erase(std::remove_if(list.begin(), list.end(), stale), list.end());
  }
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                [](const DelayedDestroy& d) { return !d.obj.get(); }),
                 delayed_.end());
}

void Scene::clear() {
  for (Slot& s : slots_)
    if (s.obj && !s.obj->destroyed_) markDestroyed(*s.obj);
  flushDestroyed();
  delayed_.clear();
}

std::vector<ObjectRef> Scene::findAll(const std::string& name) const {
  std::vector<const GameObject*> found;
  for (const Slot& s : slots_)
    if (s.obj && !s.obj->destroyed_ && s.obj->name == name) found.push_back(s.obj.get());
  std::sort(found.begin(), found.end(),
            [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
  std::vector<ObjectRef> out;
  out.reserve(found.size());
  for (const GameObject* g : found) out.push_back(g->ref());
  return out;
}

ObjectRef Scene::find(const std::string& name) const {
  const GameObject* best = nullptr;
  for (const Slot& s : slots_)
    if (s.obj && !s.obj->destroyed_ && s.obj->name == name &&
        (!best || s.obj->serial_ < best->serial_))
      best = s.obj.get();
  return best ? best->ref() : ObjectRef();
}

void Scene::rebuildWalk(WalkCache& cache, const HookedEntry* hooked, const ObjectId* ids, size_t n,
                        uint32_t hook) {
  cache.entries.clear();
  for (size_t i = 0; i < n; ++i) {
    const ObjectId id = hooked ? hooked[i].id : ids[i];
    GameObject* g = resolve(id);
    uint32_t first = 0;
    if (g && hook)
      while (first < g->components_.size() && !(g->components_[first]->hooks_ & hook)) ++first;
    cache.entries.push_back({id, g, g && g->activeInHierarchy(), first});
  }
  cache.activity = activityVersion_;
  cache.lists = listsVersion_;
}

std::vector<ObjectId>& Scene::hookSnapshot(Hook hook, std::vector<ObjectId>& local) {
  // The outermost walk reuses one buffer; nested walks take their own copy.
  std::vector<ObjectId>& snap = walkDepth_ == 0 ? snapshot_ : local;
  int bit = -1;
  for (int b = 0; b < kHookBits; ++b)
    if (hook == (1u << b)) bit = b;
  if (bit < 0) {
    snap.assign(hooked_.begin(), hooked_.end());
  } else {
    snap.clear();
    for (const HookedEntry& e : hookLists_[bit]) snap.push_back(e.id);
  }
  return snap;
}

void Scene::noteMovedToShow(GameObject& moved) {
  // Whatever lies under it may have come out from under an inactive parent.
  noteShown(moved);
  for (ObjectId c : moved.node_.children)
    if (GameObject* g = resolve(c)) noteMovedToShow(*g);
}

void Scene::startPending() {
  if (!startsDue_ || (unstarted_.empty() && startChecked_.empty())) return;
  startsDue_ = false;
  // The checked ones were inactive when last looked at, and only being shown (callShown) or
  // moved to another parent brings an object into view: with neither since, all of them would
  // be kept as they are. Start-up leaves a few thousand hidden prop parts here, and signs are
  // made every few frames.
  const bool anyShown = shownSerial_ != lookedAtSerial_;
  if (!anyShown && unstarted_.empty()) return;
  // The lists trade buffers and keep them: a frame that shows a sign allocates nothing.
  std::vector<WaitingStart>& checked = startCheckedBatch_;
  std::vector<ObjectId>& batch = startBatch_;
  checked.clear();
  batch.clear();
  batch.swap(unstarted_);
  if (anyShown) checked.swap(startChecked_);
  lookedAtSerial_ = shownSerial_;
  startingPass_ = true;
  // Each entry in the order of the one list they were before: the checked ones, then the rest.
  // An entry is looked at as before unless it is a checked one not shown since it was checked.
  auto take = [&](ObjectId id, const uint64_t* checkedAt) {
    GameObject* g = resolve(id);
    if (!g) return;
    if (checkedAt && g->shownAt_ <= *checkedAt) {
      startChecked_.push_back({id, *checkedAt});
      return;
    }
    if (!g->activeInHierarchy()) {
      g->waitsToStart_ = true;
      startChecked_.push_back({id, shownSerial_});
      return;
    }
    g->waitsToStart_ = false;
    for (size_t i = 0;; ++i) {
      g = resolve(id);
      if (!g || i >= g->components_.size()) break;
      Component& c = *g->components_[i];
      if (c.started_) continue;
      c.started_ = true;
      c.Start();
    }
  };
  for (const WaitingStart& w : checked) take(w.id, &w.checkedAt);
  for (ObjectId id : batch) take(id, nullptr);
  startingPass_ = false;
  // Objects that attached components during the Starts above are on unstarted_ again, behind the
  // ones still waiting.
}

size_t Scene::liveCount() const {
  size_t n = 0;
  for (const Slot& s : slots_)
    if (s.obj && !s.obj->destroyed_) ++n;
  return n;
}

}  // namespace tavuli
