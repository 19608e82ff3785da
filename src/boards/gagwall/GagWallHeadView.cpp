/*
 * Lays the bar and its separator across the full width of the screen, whatever width the frame
 * has, and passes a tapped button's tag to the delegate when one is set.
 */
#include "boards/gagwall/GagWallHeadView.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Screen.h"

GagWallHeadView::GagWallHeadView(const ui::Rect& frame) : ui::View(frame) {
  const double W = ui::Screen::main().size().width;
  barView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, kBarHeight));
  addSubview(barView_);
  lineView_ = std::make_shared<ui::View>(ui::Rect::make(0, frame.height(), W, 0.5));
  lineView_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(lineView_);
}

void GagWallHeadView::btnAction(ui::Button& button) {
  if (delegate_) delegate_->headBtnAction(*this, button.tag());
}
