/*
 * Drives the highlight through the main queue, around the base button's own touch handling. A
 * touch that ends or is cancelled clears it in two hops: the kClearDelay timer, then the block
 * queued by setDefault. Queued blocks hold the button weakly, so they do nothing once it is gone.
 */
#include "widgets/ZVButton.h"

#include "base/Queue.h"

ZVButton::ZVButton(const ui::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {}

ZVButton::~ZVButton() = default;

void ZVButton::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
  ui::Button::touchesBegan(touches, event);
  std::weak_ptr<ui::View> weak = weak_from_this();
  // Queued rather than set here, so it runs after the base class has dealt with the touch.
  base::Queue::main().async([weak] {
    if (auto self = weak.lock()) static_cast<ZVButton&>(*self).setHighlighted(true);
  });
}

void ZVButton::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
  ui::Button::touchesEnded(touches, event);
  clearSoon();
}

void ZVButton::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) {
  ui::Button::touchesCancelled(touches, event);
  clearSoon();
}

void ZVButton::clearSoon() {
  std::weak_ptr<ui::View> weak = weak_from_this();
  base::Queue::main().after(kClearDelay, [weak] {
    if (auto self = weak.lock()) static_cast<ZVButton&>(*self).setDefault();
  });
}

void ZVButton::setDefault() {
  std::weak_ptr<ui::View> weak = weak_from_this();
  base::Queue::main().async([weak] {
    if (auto self = weak.lock()) static_cast<ZVButton&>(*self).setHighlighted(false);
  });
}
