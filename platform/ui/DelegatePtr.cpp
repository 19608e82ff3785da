/*
 * Each target heads an intrusive doubly linked list of the links naming it, so attaching and
 * detaching take constant time and allocate nothing.
 */
#include "ui/DelegatePtr.h"

namespace ui {

DelegateTarget::~DelegateTarget() {
  for (DelegateLink* link = links_; link != nullptr;) {
    // Read before the link is cleared, or the walk would stop there.
    DelegateLink* next = link->next_;
    link->target_ = nullptr;
    link->previous_ = nullptr;
    link->next_ = nullptr;
    link = next;
  }
  links_ = nullptr;
}

void DelegateLink::attach(DelegateTarget* target) noexcept {
  if (target == target_) return;
  detach();
  if (target == nullptr) return;
  target_ = target;
  next_ = target->links_;
  if (next_ != nullptr) next_->previous_ = this;
  target->links_ = this;
}

void DelegateLink::detach() noexcept {
  if (target_ == nullptr) return;
  if (previous_ != nullptr) {
    previous_->next_ = next_;
  } else {
    // Without a previous link, this one is the head.
    target_->links_ = next_;
  }
  if (next_ != nullptr) next_->previous_ = previous_;
  target_ = nullptr;
  previous_ = nullptr;
  next_ = nullptr;
}

}  // namespace ui
