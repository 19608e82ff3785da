#pragma once
// Animates one property (a key path such as "position" or "transform.rotation.z") between two
// values. A missing from value starts at what the layer shows; a missing to value ends at the
// layer's model value; a by value is added to whichever end is given.

#include <memory>
#include <string>

#include "ui/Animation.h"
#include "ui/Layer.h"

namespace ui {

class BasicAnimation : public Animation {
 public:
  static std::shared_ptr<BasicAnimation> create(std::string keyPath) {
    auto animation = std::make_shared<BasicAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
  }

  const std::string& keyPath() const { return keyPath_; }
  void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }
  // Unset values are std::monostate.
  const LayerValue& fromValue() const { return fromValue_; }
  void setFromValue(LayerValue value) { fromValue_ = std::move(value); }
  const LayerValue& toValue() const { return toValue_; }
  void setToValue(LayerValue value) { toValue_ = std::move(value); }
  const LayerValue& byValue() const { return byValue_; }
  void setByValue(LayerValue value) { byValue_ = std::move(value); }

  // The value at a paced fraction over `underlying`, the value the layer shows without this
  // animation.
  LayerValue valueAt(double progress, const LayerValue& underlying) const;

  std::shared_ptr<Animation> copy() const override;
  void applyTo(Layer& presentation, double progress) const override;

 private:
  std::string keyPath_;
  LayerValue fromValue_;
  LayerValue toValue_;
  LayerValue byValue_;
};

}  // namespace ui
