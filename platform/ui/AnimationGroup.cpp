/*
 * Plays child animations on the group's timeline by converting the group's progress into seconds
 * for each child.
 */
#include "ui/AnimationGroup.h"

namespace ui {

std::shared_ptr<Animation> AnimationGroup::copy() const {
  auto copy = std::make_shared<AnimationGroup>();
  copyTimingTo(*copy);
  copy->animations_.reserve(animations_.size());
  for (const auto& animation : animations_) {
    if (animation) copy->animations_.push_back(animation->copy());
  }
  return copy;
}

void AnimationGroup::applyTo(Layer& presentation, double progress) const {
  const double groupDuration = duration() > 0 ? duration() : kDefaultDuration;
  // The group's pacing therefore bends its children's time too. Progress 0.5 of 2 seconds is 1
  // second, or 0.6 for a child beginning at 0.4.
  const double groupTime = progress * groupDuration;
  for (const auto& animation : animations_) {
    if (!animation) continue;
    // A child does not outlast the group.
    const double childTime = groupTime - animation->beginTime();
    if (auto childProgress = animation->progressAt(childTime, groupDuration)) {
      animation->applyTo(presentation, *childProgress);
    }
  }
}

}  // namespace ui
