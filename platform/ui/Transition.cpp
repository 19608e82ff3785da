/*
 * Keeps the contents a layer had before its change, then fades them out as the outgoing picture,
 * weighted by one minus the clamped progress.
 */
#include "ui/Transition.h"

#include <algorithm>

namespace ui {

std::shared_ptr<Animation> Transition::copy() const {
  auto copy = std::make_shared<Transition>();
  copyTimingTo(*copy);
  copy->type_ = type_;
  copy->from_ = from_;
  return copy;
}

void Transition::applyTo(Layer& presentation, double progress) const {
  presentation.setOutgoingContents(from_, 1 - std::clamp(progress, 0.0, 1.0));
}

void Transition::prepareForLayer(const Layer& layer) { from_ = layer.contentsBeforeChange(); }

}  // namespace ui
