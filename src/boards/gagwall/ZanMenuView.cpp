/*
 * Builds two icon buttons with a count label each and places all four from a post's data. The
 * labels are not added as subviews here; they hold and measure the count texts, whose widths push
 * the icons left. The constructor's frames last only until setZanAndComment runs, and taps go
 * through zanAction and commentAction to the delegate.
 */
#include "boards/gagwall/ZanMenuView.h"

#include "app/GameCommon.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace {

std::shared_ptr<ui::Label> zanMenuCountLabel(double x) {
  auto label = std::make_shared<ui::Label>(ui::Rect::make(x, 0, 30, 10));
  label->setBackgroundColor(ui::Color::clear());
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setTextColor(ui::Color::rgb255(198, 198, 198));
  label->setFont(ui::Font::systemFont(10));
  label->setText("0");
  return label;
}

}  // namespace

ZanMenuView::ZanMenuView(const ui::Rect& frame) : ui::View(frame) {
  zanImage = std::make_shared<ui::Button>(ui::Rect::make(0, 0, 16.5, 16.5));
  zanImage->setImage(ui::Image::named("menu_zan_icon.png"), ui::ControlState::Normal);
  zanImage->addTarget([this](ui::Control&) { zanAction(); }, ui::ControlEvents::TouchUpInside);
  zanLabel = zanMenuCountLabel(16.5 + 5);
  commentImage = std::make_shared<ui::Button>(ui::Rect::make(51.5, 0, 16.5, 16.5));
  commentImage->setImage(ui::Image::named("menu_comment_icon.png"), ui::ControlState::Normal);
  commentImage->addTarget([this](ui::Control&) { commentAction(); }, ui::ControlEvents::TouchUpInside);
  commentLabel = zanMenuCountLabel(51.5 + 16.5 + 5);
  // The counts keep their room; they are not shown.
  addSubview(zanImage);
  addSubview(commentImage);
}

double ZanMenuView::widthForString(const std::string& text, double fontSize, double height) {
  return ui::TextLayout::measure(text, ui::Font::systemFont(fontSize), {ui::TextLayout::kUnlimited, height}).width;
}

void ZanMenuView::setZanAndComment(const base::Json& post) {
  zanLabel->setText(GameCommon::fieldText(post, "zanNum"));
  commentLabel->setText(GameCommon::fieldText(post, "commentNum"));
  // An empty text gets width 0 without being measured. The size 10 has to match the font set in
  // zanMenuCountLabel, or the room kept would not fit the text.
  const double wz = zanLabel->text().empty() ? 0 : widthForString(zanLabel->text(), 10, 10);
  const double wc = commentLabel->text().empty() ? 0 : widthForString(commentLabel->text(), 10, 10);
  // The frames are chained from right to left, so each needs the one before it. On a screen 320
  // points wide W is 300; with wc 12 and wz 6 the x values are 288, 255, 244 and 211.
  const double W = ui::Screen::main().size().width - 20;
  commentLabel->setFrame(ui::Rect::make(W - wc, 11.5, wc, 10));
  commentImage->setFrame(ui::Rect::make(W - wc - 33, 0, 33, 33));
  zanLabel->setFrame(ui::Rect::make(commentImage->frame().x() - 5 - wz, 11.5, wz, 10));
  zanImage->setFrame(ui::Rect::make(zanLabel->frame().x() - 33, 0, 33, 33));
}

void ZanMenuView::zanAction() {
  // Without a delegate the tap does nothing.
  if (delegate_) delegate_->zanBtnAction(*this);
}

void ZanMenuView::commentAction() {
  if (delegate_) delegate_->commentBtnAction(*this);
}
