#pragma once
// Hands every movement of the on-screen keyboard to the registered observers as one transition
// (where it was, where it goes, how it moves), so that a bar can ride on the keyboard. The
// observers are not owned: one that goes is no longer told.

#include <vector>

#include "ui/DelegatePtr.h"
#include "ui/Geometry.h"

namespace base {
struct Notification;
}

namespace ui {

class View;

struct KeyboardTransition {
  bool fromVisible = false;
  bool toVisible = false;
  // In screen coordinates.
  Rect fromFrame;
  Rect toFrame;
  double animationDuration = 0;
  int animationCurve = 0;
};

class KeyboardObserverDelegate : public virtual DelegateTarget {
 public:
  virtual ~KeyboardObserverDelegate() = default;
  virtual void keyboardChangedWithTransition(const KeyboardTransition& transition) = 0;
};

class KeyboardObserver {
 public:
  // The process's observer (main thread).
  static KeyboardObserver& defaultManager();

  void addObserver(KeyboardObserverDelegate* observer);
  void removeObserver(KeyboardObserverDelegate* observer);
  bool hasObserver(const KeyboardObserverDelegate* observer) const;

  // A rectangle of the screen in a view's coordinates (the screen itself for none).
  static Rect convertRect(const Rect& rect, const View* view);

 private:
  KeyboardObserver();
  void frameWillChange(const base::Notification& notification);

  std::vector<DelegatePtr<KeyboardObserverDelegate>> observers_;
};

}  // namespace ui
