#include "world/units/ik_controller.h"

namespace tavuli {

void IKController::Start() {
  animator = Ref<Animator>(object());
}

void IKController::IKPass() {
  Animator* a = animator.get();
  if (!a) return;
  // Every pass starts from no IK, as the animation system's own pass does: a hand whose anchor
  // was cleared goes back to its animation instead of holding a stale pose.
  a->clearIK();
  if (GameObject* t = targetAnchor.get()) {
    // Look mostly with the head, a little with the body, never rolling the eyes.
    a->SetLookAtWeight(1.0f, 0.25f, 0.75f, 0.0f, 0.5f);
    a->SetLookAtPosition(t->position());
  }
  struct Hand {
    AvatarIKGoal goal;
    const ObjectRef& anchor;
  };
  for (const Hand& h : {Hand{AvatarIKGoal::RightHand, rightHandAnchor},
                        Hand{AvatarIKGoal::LeftHand, leftHandAnchor}}) {
    GameObject* anchor = h.anchor.get();
    if (!anchor) continue;  // this hand follows its animation
    a->SetIKPositionWeight(h.goal, 1.0f);
    a->SetIKRotationWeight(h.goal, 1.0f);
    a->SetIKPosition(h.goal, anchor->position());
    a->SetIKRotation(h.goal, anchor->rotation());
  }
}

void IKController::bind(Binder& b) {
  b.field("rightHandAnchor", rightHandAnchor, true);
  b.field("leftHandAnchor", leftHandAnchor, true);
  b.field("targetAnchor", targetAnchor, true);
}

void IKController::remapRefs(const CloneMap& m) {
  rightHandAnchor = rightHandAnchor.remapped(m);
  leftHandAnchor = leftHandAnchor.remapped(m);
  targetAnchor = targetAnchor.remapped(m);
  animator = animator.remapped(m);
}

}  // namespace tavuli
