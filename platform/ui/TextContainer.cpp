/*
 * Gives each copied container its own clone of the line rule, made through the rule's virtual
 * copy().
 */
#include "ui/TextContainer.h"

namespace ui {

TextContainer::TextContainer(const TextContainer& other)
    : size_(other.size_), maximumNumberOfRows_(other.maximumNumberOfRows_) {
  setLinePositionModifier(other.modifier_.get());
}

TextContainer& TextContainer::operator=(const TextContainer& other) {
  if (this == &other) return *this;
  size_ = other.size_;
  maximumNumberOfRows_ = other.maximumNumberOfRows_;
  setLinePositionModifier(other.modifier_.get());
  return *this;
}

void TextContainer::setLinePositionModifier(const TextLinePositionModifier* modifier) {
  // The clone is made before the old rule is released, so passing the container's own rule works.
  modifier_ = modifier ? modifier->copy() : nullptr;
}

}  // namespace ui
