#pragma once
// The notice laid over the page of a banned user: the banned picture, a way back and a button
// that asks why.

#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
}

class FenghaoViewDelegate {
 public:
  virtual ~FenghaoViewDelegate() = default;
  virtual void didBackBtnAction() {}
  virtual void didWhyBtnAction() {}
};

class FenghaoView : public ui::View {
 public:
  explicit FenghaoView(const ui::Rect& frame);

  std::shared_ptr<ui::View> mainView;
  std::shared_ptr<ui::Button> backButton;
  std::shared_ptr<ui::Button> whyButton;
  FenghaoViewDelegate* delegate = nullptr;

 private:
  void buildView();
};
