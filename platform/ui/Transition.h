#pragma once
// A transition of a layer's contents: a fade shows the contents the layer had when the run loop
// turn began (picture, gravity and rectangle) dissolving into the ones it has now, over the
// animation's duration. Add it in the turn that changes the contents, under any key (a second
// one under the same key replaces the first).

#include <memory>

#include "ui/Animation.h"
#include "ui/Layer.h"

namespace ui {

enum class TransitionType { Fade };

class Transition : public Animation {
 public:
  static std::shared_ptr<Transition> create(TransitionType type = TransitionType::Fade) {
    auto transition = std::make_shared<Transition>();
    transition->setType(type);
    return transition;
  }

  TransitionType type() const { return type_; }
  void setType(TransitionType type) { type_ = type; }
  // The contents it starts from; set when the transition is added to a layer.
  const LayerContents& fromContents() const { return from_; }

  std::shared_ptr<Animation> copy() const override;
  void applyTo(Layer& presentation, double progress) const override;
  void prepareForLayer(const Layer& layer) override;

 private:
  TransitionType type_ = TransitionType::Fade;
  LayerContents from_;
};

}  // namespace ui
