// Animation controller: named triggers and states with lengths from data. Locomotion states
// ("Idle", "Walk", "Run") follow their triggers; other states play once for their length and
// return to "Idle" unless they hold (a state of length <= 0 holds, e.g. "死亡").
// Also holds the IK values that IKController writes and the renderer reads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene.h"

namespace tavuli {

enum class AvatarIKGoal { RightHand = 0, LeftHand = 1 };

class Animator : public ComponentOf<Animator> {
 public:
  Animator() { engineList_ = EngineList::Animator; }
  // state name -> length in seconds (<= 0: loops or holds)
  std::map<std::string, double> stateLengths{{"Idle", 0.0}, {"Walk", 0.0}, {"Run", 0.0}};

  // Names are taken as views: units set and reset the same few every step, and a string made
  // from a literal each time was a good part of a step. The locomotion part is inline, so a
  // literal name comes down to a bit.
  void SetTrigger(std::string_view name) {
    if (uint8_t bit = locomotionBit(name))
      locomotionTriggers_ |= bit;
    else
      setAction(name);
  }
  void ResetTrigger(std::string_view name) {
    if (uint8_t bit = locomotionBit(name))
      locomotionTriggers_ &= uint8_t(~bit);
    else if (!actionTriggers_.empty())
      resetAction(name);
  }
  // "Idle", "Walk" and "Run" set or reset at once, as every unit does every step.
  void SetLocomotionTriggers(bool idle, bool walk, bool run) {
    locomotionTriggers_ = uint8_t((idle ? kIdle : 0) | (walk ? kWalk : 0) | (run ? kRun : 0));
  }
  bool triggerSet(std::string_view name) const {
    if (uint8_t bit = locomotionBit(name)) return locomotionTriggers_ & bit;
    return std::find(actionTriggers_.begin(), actionTriggers_.end(), name) != actionTriggers_.end();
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
  // The locomotion triggers, which every unit sets every step, are bits; the action triggers
  // (a few at a time, by name) a short sorted vector. locomotionBit() also tells a locomotion
  // state from an action by its name, at the cost of a length check.
  enum : uint8_t { kIdle = 1, kWalk = 2, kRun = 4 };
  static uint8_t locomotionBit(std::string_view name) {
    if (name.size() == 3) return name == "Run" ? kRun : 0;
    if (name.size() == 4) return name == "Idle" ? kIdle : name == "Walk" ? kWalk : 0;
    return 0;
  }
  void setAction(std::string_view name);
  void resetAction(std::string_view name);
  uint8_t locomotionTriggers_ = 0;
  std::vector<std::string> actionTriggers_;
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
