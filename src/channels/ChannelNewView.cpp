/*
 * Builds a dimmed cover with a card holding a picture, a text and a button. The button and the
 * back key both end in buttonClicked, which takes the cover off its parent.
 */
#include "channels/ChannelNewView.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

ChannelNewView::ChannelNewView(const ui::Rect& frame) : ui::View(frame) {
  const double W = ui::Screen::main().bounds().width();
  setBackgroundColor(ui::Color::black().withAlpha(0.5));
  auto card = std::make_shared<ui::View>(ui::Rect::make(0, 0, W - 20, 275));
  card->setBackgroundColor(ui::Color::whiteColor());
  card->layer()->setCornerRadius(5);
  card->setClipsToBounds(true);
  // The card is centred in the given frame, though its width comes from the screen.
  card->setCenter({frame.width() / 2, frame.height() / 2});
  addSubview(card);

  // Centred in the card (the card is 20 points narrower than the screen).
  auto picture = std::make_shared<ui::ImageView>(ui::Rect::make((card->frame().width() - 300) / 2, 0, 300, 139));
  picture->setImage(ui::Image::named("channel-nick1.jpg"));
  card->addSubview(picture);
  auto label = std::make_shared<ui::Label>(ui::Rect::make(30, 162, W - 80, 0));
  label->setFont(ui::Font::systemFont(12));
  label->setTextColor(ui::Color::black());
  label->setNumberOfLines(0);
  label->setText("我累个擦~现在频道主和频道成员都可以定制昵称了？我滴亲爹啊！您还不快来一发？");
  // The text wraps freely, so its height is measured at the final width before the frame is set;
  // 62 points lie between its top and the button.
  label->setFrame(ui::Rect::make(30, 162, W - 80, label->sizeThatFits({W - 80, 1000}).height));
  card->addSubview(label);

  // Leaves 10 points at each side of the card: 10 + (W - 40) + 10 is its width, W - 20.
  okButton_ = std::make_shared<ui::Button>(ui::Rect::make(10, 224, W - 40, 36));
  okButton_->layer()->setCornerRadius(5);
  okButton_->setClipsToBounds(true);
  okButton_->setBackgroundColor(ui::Color::rgb255(1, 186, 248));
  okButton_->titleLabel()->setFont(ui::Font::systemFont(15));
  okButton_->setTitle("确定", ui::ControlState::Normal);
  okButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  okButton_->addTarget([this](ui::Control&) { buttonClicked(); }, ui::ControlEvents::TouchUpInside);
  card->addSubview(okButton_);
}

void ChannelNewView::buttonClicked() {
  // The parent may hold the last reference, and this runs from a button inside the view; keep
  // holds the view until the method returns.
  auto keep = shared_from_this();
  removeFromSuperview();
}

// Returns true to report the key as used, so it goes no further.
bool ChannelNewView::dismissForBackKey() {
  buttonClicked();
  return true;
}
