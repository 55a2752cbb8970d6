// Hand IK on a unit's animated body: during the IK pass the hands are pulled onto anchor nodes,
// so carried wood or meat sits in them. The anchors are chosen by Unit::Setビジュアル.
#pragma once

#include "engine/animator.h"
#include "engine/binder.h"
#include "engine/scene.h"

namespace tavuli {

class IKController : public ComponentOf<IKController>, public Bindable {
 public:
  IKController() { hooks_ = kHookIKPass; }

  ObjectRef rightHandAnchor;
  ObjectRef leftHandAnchor;
  ObjectRef targetAnchor;  // a point for head and body to look at; normally empty
  Ref<Animator> animator;  // found at start on the same object

  void Start() override;
  void IKPass() override;

  void bind(Binder& b) override;
  void remapRefs(const CloneMap& m) override;
};

}  // namespace tavuli
