#include "feed/base/AlbumOperationView.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Layer.h"

AlbumOperationView::AlbumOperationView() : ui::View(ui::Rect::make(0, 0, 0, kHeight)) {
  setBackgroundColor(ui::Color::rgb255(70, 74, 77));
  layer()->setCornerRadius(5);
  setClipsToBounds(true);
  setHidden(true);
  auto make = [this](const char* title, int64_t index, double x) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(x, 0, kWidth / 2, kHeight));
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
    button->addTarget([this, index](ui::Control&) { select(index); }, ui::ControlEvents::TouchUpInside);
    addSubview(button);
    return button;
  };
  likeButton = make("赞", 1, 0);
  replyButton = make("评论", 0, kWidth / 2);
}

void AlbumOperationView::showAtView(const ui::Rect& targetRect, bool isZan) {
  likeButton->setTitle(isZan ? "取消" : "赞", ui::ControlState::Normal);
  shouldShowed_ = true;
  setHidden(false);
  setFrame(ui::Rect::make(targetRect.x() - kWidth - 5, targetRect.midY() - kHeight / 2, kWidth, kHeight));
  if (auto* parent = superview()) parent->bringSubviewToFront(this);
}

void AlbumOperationView::dismiss() {
  shouldShowed_ = false;
  setHidden(true);
}

void AlbumOperationView::select(int64_t index) {
  if (!shouldShowed_) return;
  dismiss();
  if (didSelectedOperationCompletion) didSelectedOperationCompletion(index);
}
