// Tweens: time-based changes of a node or UI element, with out-quad easing by default.
// A handle can kill a tween without completing it; a tween whose object is destroyed ends quietly.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/scene.h"

namespace tavuli {

enum class Ease { OutQuad, Linear, InOutQuad };

enum class TweenKind {
  Move,        // world position to a target
  RotateBy,    // add an angle (degrees, per local axis) to the local rotation
  Scale,       // local scale to a target
  Jump,        // local position to a target, with an up-and-down arc of `jumpPower`
  AnchorMove,  // anchored position of a UI rectangle to a target
  Fade,        // alpha of a UI image to a target
};

class TweenSystem;

class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(TweenSystem* sys, uint32_t id) : sys_(sys), id_(id) {}
  bool active() const;  // running (not finished, not killed)
  void Kill();          // stops where it is, without completing
  explicit operator bool() const { return active(); }
  uint32_t id() const { return id_; }

 private:
  TweenSystem* sys_ = nullptr;
  uint32_t id_ = 0;
};

class TweenSystem {
 public:
  explicit TweenSystem(Scene& scene) : scene_(scene) {}

  TweenHandle DOMove(ObjectRef obj, glm::vec3 to, double seconds, Ease ease = Ease::OutQuad);
  TweenHandle DORotateBy(ObjectRef obj, glm::vec3 degrees, double seconds,
                         Ease ease = Ease::OutQuad);
  TweenHandle DOScale(ObjectRef obj, glm::vec3 to, double seconds, Ease ease = Ease::OutQuad);
  TweenHandle DOLocalJump(ObjectRef obj, glm::vec3 to, float jumpPower, int jumps, double seconds,
                          Ease ease = Ease::OutQuad);
  TweenHandle DOAnchorPos(ObjectRef rect, glm::vec2 to, double seconds, Ease ease = Ease::OutQuad);
  TweenHandle DOFade(ObjectRef image, float toAlpha, double seconds, Ease ease = Ease::OutQuad);
  // Runs `fn` when the tween completes (not when it is killed).
  void OnComplete(TweenHandle h, std::function<void()> fn);
  // Kills every running tween of `kind` on `obj` where it stands, without completing it: for a
  // caller that moves the object somewhere else, which the tween would overwrite.
  void KillAll(const ObjectRef& obj, TweenKind kind);

  // Advances every running tween by dt; called once per frame by the engine.
  void update(double dt);
  size_t running() const;

 private:
  friend class TweenHandle;
  struct Tween {
    uint32_t id;
    TweenKind kind;
    ObjectRef obj;
    glm::vec3 from, to;      // vec2 and float kinds use the leading components
    glm::quat fromRotation;  // RotateBy: the local rotation at the first update
    void* target;            // AnchorMove/Fade: the field's owner, found at the first update
    float jumpPower;
    int jumps;
    double duration, elapsed;
    Ease ease;
    bool started;  // `from` is captured at the first update, as the value is then
    bool dead;
    std::function<void()> onComplete;
  };
  TweenHandle add(TweenKind kind, ObjectRef obj, glm::vec3 to, double seconds, Ease ease);
  Tween* find(uint32_t id);
  Scene& scene_;
  std::vector<Tween> tweens_;
  uint32_t nextId_ = 1;
};

}  // namespace tavuli
