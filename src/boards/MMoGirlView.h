#pragma once
// The board's photo wall with its header of entries. For now it answers the entries that lead
// elsewhere: the friend circle opens through the board's screen; the wall itself comes with the
// board.

#include <memory>

#include "app/BaseView.h"
#include "base/Json.h"

namespace ui {
class ViewController;
}

class NewMoGirlViewDelegate {
 public:
  virtual ~NewMoGirlViewDelegate() = default;
  // A screen the wall opens; the board's screen shows it.
  virtual void didEnterNextPageWithController(std::shared_ptr<ui::ViewController> controller) {}
};

class MMoGirlView : public BaseView {
 public:
  explicit MMoGirlView(const ui::Rect& frame);

  // Not owned: the board's screen clears it before it goes.
  NewMoGirlViewDelegate* delegate() const { return delegate_; }
  void setDelegate(NewMoGirlViewDelegate* delegate) { delegate_ = delegate; }

  // A header entry was tapped; its "tagName" says what it opens.
  void cellIsClicked(const base::Json& entry);

 private:
  NewMoGirlViewDelegate* delegate_ = nullptr;
};
