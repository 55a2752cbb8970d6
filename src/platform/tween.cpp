/*
 * Runs timed changes on scene objects. Each starter method appends an entry to one shared vector,
 * and each update reads the starting value on an entry's first step, writes the blended value,
 * then fires the completion handler at the end. Handles and the methods here reach an entry by id,
 * since the vector may move its entries as it grows. Killing only marks an entry dead; the sweep
 * that closes an update is what removes it, so indexes hold while the loop runs.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/constants.hpp>

#include "platform/ui_model.h"

namespace tavuli {

namespace {

// Frame lengths add up with rounding; a tween within this of its end is done.
constexpr double kEpsilon = 1e-9;

// Maps the share of time passed to the share of the change made. At t = 0.25 InOutQuad gives
// 0.125, and at 0.75 it gives 0.875; OutQuad is already at 0.75 by half time.
float eased(Ease e, float t) {
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::OutQuad: break;
  }
  return 1 - (1 - t) * (1 - t);
}

}  // namespace

bool TweenHandle::active() const {
  // Id 0 means no tween, so a default handle, or one from a refused start, is simply inactive.
  if (!sys_ || id_ == 0) return false;
  const auto* t = sys_->find(id_);
  return t && !t->dead;
}

void TweenHandle::Kill() {
  if (!sys_) return;
  if (auto* t = sys_->find(id_)) {
    t->dead = true;
    // Dropping the handler at once frees whatever it captured, without waiting for the sweep.
    t->onComplete = nullptr;
  }
}

void TweenSystem::KillAll(const ObjectRef& obj, TweenKind kind) {
  for (Tween& t : tweens_) {
    if (t.dead || t.kind != kind || t.obj.id() != obj.id()) continue;
    t.dead = true;
    t.onComplete = nullptr;
  }
}

TweenSystem::Tween* TweenSystem::find(uint32_t id) {
  for (Tween& t : tweens_)
    if (t.id == id) return &t;
  return nullptr;
}

TweenHandle TweenSystem::add(TweenKind kind, ObjectRef obj, glm::vec3 to, double seconds,
                             Ease ease) {
  // Ids are later resolved in this scene, so an object of another scene is refused. The empty
  // handle returned can still be passed to OnComplete, which ignores it.
  if (!obj || obj.scene() != &scene_) return {};
  Tween t{};
  t.id = nextId_++;
  // After 4294967295 the counter wraps to 0, which is kept for "no tween", so it moves on to 1.
  if (nextId_ == 0) nextId_ = 1;
  t.kind = kind;
  t.obj = obj;
  t.from = glm::vec3(0.0f);
  t.to = to;
  t.fromRotation = glm::quat(1, 0, 0, 0);
  t.target = nullptr;
  t.jumpPower = 0;
  t.jumps = 0;
  // Zero, negative and nan lengths all become 0, and such a tween completes at its next update.
  t.duration = seconds > 0 ? seconds : 0.0;
  t.elapsed = 0;
  t.ease = ease;
  t.started = false;
  t.dead = false;
  tweens_.push_back(std::move(t));
  return TweenHandle(this, tweens_.back().id);
}

TweenHandle TweenSystem::DOMove(ObjectRef obj, glm::vec3 to, double seconds, Ease ease) {
  return add(TweenKind::Move, obj, to, seconds, ease);
}
TweenHandle TweenSystem::DORotateBy(ObjectRef obj, glm::vec3 degrees, double seconds, Ease ease) {
  return add(TweenKind::RotateBy, obj, degrees, seconds, ease);
}
TweenHandle TweenSystem::DOScale(ObjectRef obj, glm::vec3 to, double seconds, Ease ease) {
  return add(TweenKind::Scale, obj, to, seconds, ease);
}
TweenHandle TweenSystem::DOLocalJump(ObjectRef obj, glm::vec3 to, float jumpPower, int jumps,
                                     double seconds, Ease ease) {
  TweenHandle h = add(TweenKind::Jump, obj, to, seconds, ease);
  if (Tween* t = find(h.id())) {
    t->jumpPower = jumpPower;
    // At least one hop, so a count of 0 or less still gives an arc.
    t->jumps = std::max(jumps, 1);
  }
  return h;
}
TweenHandle TweenSystem::DOAnchorPos(ObjectRef rect, glm::vec2 to, double seconds, Ease ease) {
  return add(TweenKind::AnchorMove, rect, glm::vec3(to, 0.0f), seconds, ease);
}
TweenHandle TweenSystem::DOFade(ObjectRef image, float toAlpha, double seconds, Ease ease) {
  return add(TweenKind::Fade, image, glm::vec3(toAlpha, 0.0f, 0.0f), seconds, ease);
}

// Holds one handler per tween: a second call replaces the first, and a finished or killed tween
// takes none.
void TweenSystem::OnComplete(TweenHandle h, std::function<void()> fn) {
  if (Tween* t = find(h.id()); t && !t->dead) t->onComplete = std::move(fn);
}

namespace {

// The value a tween changes: read when it starts, written every update. False when the object
// has lost what the tween needs (then the tween ends quietly).
float* alphaOf(GameObject& g) {
  if (auto* img = g.get<UiImage>()) return &img->color.a;
  if (auto* txt = g.get<UiText>()) return &txt->color.a;
  return nullptr;
}

}  // namespace

void TweenSystem::update(double dt) {
  // Indexes, not references: OnComplete handlers may start new tweens (they wait a frame).
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween* t = &tweens_[i];
    if (t->dead) continue;
    // Looked up afresh on each update, because the object may have been destroyed since the last
    // one.
    GameObject* g = scene_.resolve(t->obj.id());
    if (!g) {
      t->dead = true;  // its object is gone: end without a word
      continue;
    }
    Node& n = g->node();
    if (!t->started) {
      // Components are never removed from a live object, so what is found now stays valid.
      if (t->kind == TweenKind::AnchorMove) t->target = g->get<RectTransform>();
      if (t->kind == TweenKind::Fade) t->target = alphaOf(*g);
      // Without the component there is nothing to write to, so the tween ends here and its handler
      // does not run.
      if ((t->kind == TweenKind::AnchorMove || t->kind == TweenKind::Fade) && !t->target) {
        t->dead = true;
        continue;
      }
    }
    RectTransform* rect =
        t->kind == TweenKind::AnchorMove ? static_cast<RectTransform*>(t->target) : nullptr;
    float* alpha = t->kind == TweenKind::Fade ? static_cast<float*>(t->target) : nullptr;
    if (!t->started) {
      t->started = true;
      switch (t->kind) {
        case TweenKind::Move: t->from = g->position(); break;
        case TweenKind::RotateBy: t->fromRotation = n.localRotation; break;
        case TweenKind::Scale: t->from = n.localScale; break;
        case TweenKind::Jump: t->from = n.localPosition; break;
        case TweenKind::AnchorMove: t->from = glm::vec3(rect->anchoredPosition, 0.0f); break;
        case TweenKind::Fade: t->from = glm::vec3(*alpha, 0.0f, 0.0f); break;
      }
    }
    t->elapsed += dt;
    // Ten steps of 0.1 add up to just under 1.0; the margin lets the tenth step finish a
    // one-second tween instead of needing an eleventh.
    const bool done = t->duration <= 0 || t->elapsed + kEpsilon >= t->duration;
    // Forced to 1 at the end, so a long frame can't overshoot the target and a zero length is
    // never divided by.
    const float raw = done ? 1.0f : float(t->elapsed / t->duration);
    const float e = done ? 1.0f : eased(t->ease, raw);
    switch (t->kind) {
      case TweenKind::Move: g->setPosition(glm::mix(t->from, t->to, e)); break;
      case TweenKind::RotateBy:
        // Multiplying on the right turns about the object's own axes. Starting from the captured
        // rotation each time keeps rounding from building up.
        n.localRotation = glm::normalize(t->fromRotation * glm::quat(glm::radians(t->to * e)));
        break;
      case TweenKind::Scale: n.localScale = glm::mix(t->from, t->to, e); break;
      case TweenKind::Jump: {
        glm::vec3 p = glm::mix(t->from, t->to, e);
        // Each hop is an arc over an equal share of the time, landing exactly at its end.
        if (!done) {
          // With 2 jumps, raw 0.25 gives phase 0.5 and f 0.5, so the arc is at its full jumpPower;
          // raw 0.5 gives f 0, a landing. It follows raw time, not the eased value, so hops last
          // equally long.
          const float phase = raw * float(t->jumps);
          const float f = phase - std::floor(phase);
          p.y += t->jumpPower * 4.0f * f * (1.0f - f);
        }
        n.localPosition = p;
        break;
      }
      case TweenKind::AnchorMove:
        rect->anchoredPosition = glm::mix(glm::vec2(t->from), glm::vec2(t->to), e);
        break;
      case TweenKind::Fade: *alpha = glm::mix(t->from.x, t->to.x, e); break;
    }
    if (done) {
      t->dead = true;
      // Moved out before the call: a handler that adds a tween may make the vector reallocate,
      // which would destroy the function while it runs.
      std::function<void()> fn = std::move(t->onComplete);
      t->onComplete = nullptr;
      if (fn) fn();  // may add tweens: `t` is not used after this
    }
  }
  tweens_.erase(
      std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.dead; }),
      tweens_.end());
}

size_t TweenSystem::running() const {
  size_t n = 0;
  for (const Tween& t : tweens_)
    if (!t.dead) ++n;
  return n;
}

}  // namespace tavuli
