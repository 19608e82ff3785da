/*
 * Builds two tabs side by side over a movable underline and keeps one of them chosen. A tap goes
 * through latesAction or hotAvtion, which first restyle the strip through moveLineImage and then
 * tell the listener; calling moveLineImage directly moves the choice without telling anyone. The
 * empty panel starts hidden and is not touched again here, so showing and hiding it is left to the
 * user of the view.
 */
#include "feed/topic/TopicHeadView.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

ui::Color topicHeadAccent() { return ui::Color::rgb255(0, 188, 251); }
ui::Color topicHeadDivider() { return ui::Color::rgb255(225, 225, 225, 0.8); }

std::shared_ptr<ui::Button> topicHeadTab(const ui::Rect& frame, const char* title) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setBackgroundColor(ui::Color::clear());
  button->setBackgroundImage(ui::Image::named("01.png"), ui::ControlState::Normal);
  button->setTitle(std::string(title), ui::ControlState::Normal);
  button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
  button->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
  button->titleLabel()->setBackgroundColor(ui::Color::clear());
  button->titleLabel()->setFont(ui::Font::boldSystemFont(15));
  return button;
}

}  // namespace

TopicHeadView::TopicHeadView(const ui::Rect& frame) : ui::View(frame) {
  const double W = frame.width();
  const double Hs = ui::Screen::main().size().height;
  auto top = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 0.5));
  top->setBackgroundColor(topicHeadDivider());
  addSubview(top);
  latestBtn = topicHeadTab(ui::Rect::make(0, 1, W / 2, 40), "最新");
  // The handlers hold a plain `this`, so the buttons must not stay in use after the view is gone.
  latestBtn->addTarget([this](ui::Control&) { latesAction(); }, ui::ControlEvents::TouchUpInside);
  addSubview(latestBtn);
  hotBtn = topicHeadTab(ui::Rect::make(W / 2, 1, W / 2, 40), "热门");
  hotBtn->addTarget([this](ui::Control&) { hotAvtion(); }, ui::ControlEvents::TouchUpInside);
  addSubview(hotBtn);
  // The tabs span 1 to 41 and the underline 41 to 45, where the lower divider starts; moving one
  // part means moving the others, and moveLineImage repeats these numbers.
  lineImageView = std::make_shared<ui::View>(ui::Rect::make(0, 41, W / 2, 4));
  lineImageView->setBackgroundColor(topicHeadAccent());
  addSubview(lineImageView);
  auto bottom = std::make_shared<ui::View>(ui::Rect::make(0, 45, W, 0.5));
  bottom->setBackgroundColor(topicHeadDivider());
  addSubview(bottom);
  bottomView = std::make_shared<ui::View>(ui::Rect::make(0, 45.5, W, Hs - 206));
  bottomView->setBackgroundColor(ui::Color::whiteColor());
  bottomView->setHidden(true);
  addSubview(bottomView);
  imageViewl = std::make_shared<ui::ImageView>(ui::Rect::make((W - 80) / 2, 50, 80, 80));
  imageViewl->setImage(ui::Image::named("hot_emty_image"));
  bottomView->addSubview(imageViewl);
  // Comes last because it needs both buttons and the underline to exist.
  moveLineImage(kLatestTab);
}

void TopicHeadView::moveLineImage(int tab) {
  const double W = frame().width();
  const bool latest = tab == kLatestTab;
  auto& chosen = latest ? latestBtn : hotBtn;
  auto& other = latest ? hotBtn : latestBtn;
  // The chosen tab is disabled below, so its colour has to be set for that state too.
  for (auto state : {ui::ControlState::Normal, ui::ControlState::Disabled})
    chosen->setTitleColor(topicHeadAccent(), state);
  other->setTitleColor(ui::Color::black(), ui::ControlState::Normal);
  other->setTitleColor(topicHeadAccent(), ui::ControlState::Highlighted);
  lineImageView->setFrame(ui::Rect::make(latest ? 0 : W / 2, 41, W / 2, 4));
  // A disabled tab takes no taps, so the listener is not told again about the tab already chosen.
  chosen->setEnabled(false);
  other->setEnabled(true);
}

void TopicHeadView::latesAction() {
  moveLineImage(kLatestTab);
  if (topicHeadViewDeletage_) topicHeadViewDeletage_->onClickLates(*this);
}

void TopicHeadView::hotAvtion() {
  moveLineImage(kHotTab);
  if (topicHeadViewDeletage_) topicHeadViewDeletage_->onClickHot(*this);
}
