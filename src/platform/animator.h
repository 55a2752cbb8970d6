// Animation controller: named triggers and states with lengths from data. Locomotion states
// ("Idle", "Walk", "Run") follow their triggers; other states play once for their length and
// return to "Idle" unless they hold (a state of length <= 0 holds, e.g. "死亡").
// Also holds the IK values that IKController writes and the renderer reads.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/scene.h"

namespace tavuli {

enum class AvatarIKGoal { RightHand = 0, LeftHand = 1 };

class Animator : public ComponentOf<Animator> {
 public:
  Animator() { engineList_ = EngineList::Animator; }
  // state name -> length in seconds (<= 0: loops or holds)
  std::map<std::string, double> stateLengths{{"Idle", 0.0}, {"Walk", 0.0}, {"Run", 0.0}};

  // Names are taken as views: units set and reset the same few every step, and a string made
  // from a literal each time was a good part of a step.
  void SetTrigger(std::string_view name) {
    auto at = std::lower_bound(triggers_.begin(), triggers_.end(), name);
    if (at == triggers_.end() || *at != name) triggers_.insert(at, std::string(name));
  }
  void ResetTrigger(std::string_view name) {
    if (triggers_.empty()) return;
    auto at = std::find(triggers_.begin(), triggers_.end(), name);
    if (at != triggers_.end()) triggers_.erase(at);
  }
  bool triggerSet(std::string_view name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
  }
  const std::string& currentState() const { return state_; }
  double stateTime() const { return stateTime_; }
  // Advances the state machine by dt (engine, once per frame).
  void update(double dt);

  // IK, written during IKPass
  struct HandIK {
    float positionWeight = 0, rotationWeight = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
  };
  HandIK hands[2];
  float lookAtWeight = 0, lookAtBody = 0, lookAtHead = 0, lookAtEyes = 0, lookAtClamp = 0;
  glm::vec3 lookAtPosition{0.0f};
  void SetIKPositionWeight(AvatarIKGoal g, float w) { hands[int(g)].positionWeight = w; }
  void SetIKRotationWeight(AvatarIKGoal g, float w) { hands[int(g)].rotationWeight = w; }
  void SetIKPosition(AvatarIKGoal g, const glm::vec3& p) { hands[int(g)].position = p; }
  void SetIKRotation(AvatarIKGoal g, const glm::quat& q) { hands[int(g)].rotation = q; }
  void SetLookAtWeight(float w, float body, float head, float eyes, float clamp) {
    lookAtWeight = w;
    lookAtBody = body;
    lookAtHead = head;
    lookAtEyes = eyes;
    lookAtClamp = clamp;
  }
  void SetLookAtPosition(const glm::vec3& p) { lookAtPosition = p; }
  void clearIK() {
    hands[0] = hands[1] = HandIK{};
    lookAtWeight = 0;
  }

 private:
  // Set triggers, sorted by name (a few at a time: a short vector beats a tree here).
  std::vector<std::string> triggers_;
  std::string state_ = "Idle";
  double stateTime_ = 0.0;
};

// Particle effect state (the dash puffs); the renderer draws while emitting.
class ParticleEffect : public ComponentOf<ParticleEffect> {
 public:
  void Play() { emitting_ = true; }
  void Stop() { emitting_ = false; }
  bool isEmitting() const { return emitting_; }

 private:
  bool emitting_ = false;
};

}  // namespace tavuli
