#pragma once
// What the daily reward pop-up tells its owner.

class ExperienceVIew;

class ExperienceViewDelegate {
 public:
  virtual ~ExperienceViewDelegate() = default;
  // The user takes the reward.
  virtual void userPickReward(ExperienceVIew& view) {}
};
