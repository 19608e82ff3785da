#pragma once
// Runs several animations together on one timeline: each child's begin time counts from the
// group's start, and a child of duration 0 lasts as long as the group. Only the group's
// delegate is told of starts and stops.

#include <memory>
#include <vector>

#include "ui/Animation.h"

namespace ui {

class AnimationGroup : public Animation {
 public:
  static std::shared_ptr<AnimationGroup> create() { return std::make_shared<AnimationGroup>(); }

  const std::vector<std::shared_ptr<Animation>>& animations() const { return animations_; }
  void setAnimations(std::vector<std::shared_ptr<Animation>> animations) {
    animations_ = std::move(animations);
  }

  std::shared_ptr<Animation> copy() const override;
  void applyTo(Layer& presentation, double progress) const override;

 private:
  std::vector<std::shared_ptr<Animation>> animations_;
};

}  // namespace ui
