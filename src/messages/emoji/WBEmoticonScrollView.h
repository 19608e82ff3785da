#pragma once
// The paged emoticon grid that handles its own touches: a magnifier over the emoticon under the
// finger, a held delete key repeating, and the cell under the lifted finger reported.

#include <memory>

#include "ui/CollectionView.h"

namespace base {
class Timer;
}
namespace ui {
class ImageView;
}

class WBEmoticonCell;

class WBEmoticonScrollViewDelegate : public ui::CollectionViewDelegate {
 public:
  virtual void emoticonScrollViewDidTapCell(WBEmoticonCell& cell) = 0;
};

class WBEmoticonScrollView : public ui::CollectionView {
 public:
  // The hold before the delete key starts repeating, and the repeat.
  static constexpr double kBackspaceDelay = 0.5;
  static constexpr double kBackspaceRepeat = 0.1;

  WBEmoticonScrollView(const ui::Rect& frame, std::shared_ptr<ui::CollectionViewLayout> layout);
  ~WBEmoticonScrollView() override;

  void setEmoticonDelegate(WBEmoticonScrollViewDelegate* delegate);

  std::shared_ptr<ui::ImageView> magnifier;
  std::shared_ptr<ui::ImageView> magnifierContent;
  bool touchMoved = false;
  std::weak_ptr<WBEmoticonCell> currentMagnifierCell;
  const std::shared_ptr<base::Timer>& backspaceTimer() const { return backspaceTimer_; }

  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
  // The pages scroll sideways only: a finger sliding up or down across the keys stays a touch.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

 private:
  std::shared_ptr<WBEmoticonCell> cellForTouches(const ui::TouchSet& touches);
  void showMagnifierForCell(const std::shared_ptr<WBEmoticonCell>& cell);
  void hideMagnifier();
  void startBackspaceTimer();
  void endBackspaceTimer();

  WBEmoticonScrollViewDelegate* emoticonDelegate_ = nullptr;
  bool beganOnDelete_ = false;
  std::shared_ptr<base::Timer> backspaceStart_;
  std::shared_ptr<base::Timer> backspaceTimer_;
};
