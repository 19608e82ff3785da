/*
 * Builds the views of one content row and turns taps on them into delegate calls. The constructor
 * lays out what does not depend on the item; frames made with a width or height of 0 wait for the
 * screen that fills the row. The praise pictures go through one helper, which the constructor uses
 * for the starting state and countHealth for the item's level. Taps on links inside the text are
 * handled here and do not reach the delegate. Without a delegate the other taps are dropped.
 */
#include "channels/ChannelDetailTableViewCell.h"

#include <algorithm>

#include "app/WebLinkOpener.h"
#include "base/Log.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

ChannelDetailTableViewCell::ChannelDetailTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  // Frames are computed from the screen's width and not from the cell's, so the layout expects a
  // table as wide as the screen.
  const double W = ui::Screen::main().bounds().width();
  bgView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 0));
  bgView_->setBackgroundColor(ui::Color::whiteColor());
  addSubview(bgView_);

  photoImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 30, 30));
  // Half of the 30 by 30 frame, which makes the picture a circle; the clipping set next cuts off
  // its corners.
  photoImageView_->layer()->setCornerRadius(15);
  photoImageView_->setClipsToBounds(true);
  photoImageView_->setUserInteractionEnabled(true);
  // The closure holds a bare this, as do those of the buttons below, so the views must not deliver
  // taps after the cell is gone.
  photoImageView_->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { clicked(); }));
  bgView_->addSubview(photoImageView_);

  nameLable_ = std::make_shared<ui::Label>(ui::Rect::make(54, 10, 0, 20));
  nameLable_->setFont(ui::Font::systemFont(15));
  nameLable_->setTextColor(ui::Color::rgb255(53, 53, 53));
  bgView_->addSubview(nameLable_);

  dashenLable_ = std::make_shared<ui::Label>(ui::Rect::make(0, 0, 0, 15));
  dashenLable_->setFont(ui::Font::systemFont(9));
  dashenLable_->setTextAlignment(ui::TextAlignment::Center);
  dashenLable_->setTextColor(ui::Color::whiteColor());
  dashenLable_->setBackgroundColor(ui::Color::rgb255(1, 185, 249));
  dashenLable_->layer()->setCornerRadius(2);
  dashenLable_->setClipsToBounds(true);
  bgView_->addSubview(dashenLable_);

  // Starts at 54 and is W - 110 wide, so it ends at W - 56, 6 points before the delete button.
  titleLable_ = std::make_shared<ui::Label>(ui::Rect::make(54, 28, W - 110, 15));
  titleLable_->setFont(ui::Font::systemFont(12));
  titleLable_->setTextColor(ui::Color::rgb255(178, 178, 178));
  bgView_->addSubview(titleLable_);

  deleteButton_ = std::make_shared<ui::Button>(ui::Rect::make(W - 50, 0, 40, 36));
  deleteButton_->setImage(ui::Image::named("channel-11"), ui::ControlState::Normal);
  deleteButton_->addTarget([this](ui::Control&) { deleteButtonAction(); }, ui::ControlEvents::TouchUpInside);
  bgView_->addSubview(deleteButton_);

  contentImage_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 50, 0, 0));
  contentImage_->setExclusiveTouch(true);
  contentImage_->setUserInteractionEnabled(true);
  contentImage_->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { lookBigImageTapAction(); }));
  bgView_->addSubview(contentImage_);

  contentLable_ = std::make_shared<ui::LinkTextLabel>(ui::Rect::make(10, 50, W - 20, 0));
  contentLable_->setFont(ui::Font::systemFont(15));
  contentLable_->setTextColor(ui::Color::rgb255(78, 78, 78));
  // 0 lifts the limit on lines; the screen cuts long text through the height of the frame instead.
  contentLable_->setNumberOfLines(0);
  contentLable_->setDetectsLinks(true);
  contentLable_->setDetectsPhoneNumbers(true);
  contentLable_->setDetectsEmails(true);
  contentLable_->setDelegate(this);
  bgView_->addSubview(contentLable_);

  isSpread_ = std::make_shared<ui::Button>(ui::Rect::make(10, 0, 28, 0));
  isSpread_->setTitle("全文", ui::ControlState::Normal);
  isSpread_->titleLabel()->setFont(ui::Font::systemFont(13));
  isSpread_->setTitleColor(ui::Color::rgb255(178, 178, 178), ui::ControlState::Normal);
  isSpread_->addTarget([this](ui::Control&) { isSpreadAction(); }, ui::ControlEvents::TouchUpInside);
  bgView_->addSubview(isSpread_);

  commentAndSkimBackView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 50));
  bgView_->addSubview(commentAndSkimBackView_);
  skimImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 15, 15, 15));
  skimImageView_->setImage(ui::Image::named("channel-15"));
  commentAndSkimBackView_->addSubview(skimImageView_);
  skimCount_ = std::make_shared<ui::Label>(ui::Rect::make(33, 15, 100, 15));
  skimCount_->setFont(ui::Font::systemFont(12));
  skimCount_->setTextColor(ui::Color::rgb255(179, 179, 179));
  commentAndSkimBackView_->addSubview(skimCount_);
  praseButton_ = std::make_shared<ui::Button>(ui::Rect::make(W - 54, 0, 44, 44));
  praseButton_->addTarget([this](ui::Control&) { praseButtonAction(); }, ui::ControlEvents::TouchUpInside);
  commentAndSkimBackView_->addSubview(praseButton_);
  // Has to come after praseButton_ is made, because the helper dereferences it.
  setPraseImages("zan-a", "zan-ab");
  commemtButton_ = std::make_shared<ui::Button>(ui::Rect::make(W - 108, 0, 44, 44));
  commemtButton_->setBackgroundImage(ui::Image::named("comment-a1"), ui::ControlState::Normal);
  commemtButton_->setBackgroundImage(ui::Image::named("comment-b1"), ui::ControlState::Highlighted);
  commemtButton_->addTarget([this](ui::Control&) { skimButtonAction(); }, ui::ControlEvents::TouchUpInside);
  commentAndSkimBackView_->addSubview(commemtButton_);
  // A child of the comment button, so it moves along when the screen shifts that button for vote
  // channels.
  commentCount_ = std::make_shared<ui::Label>(ui::Rect::make(22, 5, 20, 15));
  commentCount_->setFont(ui::Font::systemFont(10));
  commentCount_->setTextAlignment(ui::TextAlignment::Center);
  commentCount_->setTextColor(ui::Color::whiteColor());
  commentCount_->setBackgroundColor(ui::Color::rgb255(1, 155, 249));
  commentCount_->layer()->setCornerRadius(5);
  commentCount_->setClipsToBounds(true);
  // Lets a tap on the badge go to the comment button beneath it.
  commentCount_->setUserInteractionEnabled(false);
  commemtButton_->addSubview(commentCount_);
  // Fills the last half point of the 50 point strip. The strip keeps the view alive once this
  // local pointer ends.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 49.5, W, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  commentAndSkimBackView_->addSubview(line);

  // Added to the cell itself and after bgView_, so the bars are drawn over the white panel.
  // bgView_ starts at the cell's origin, so frames in both views share the same coordinates.
  voteOptionsView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 0));
  voteOptionsView_->setBackgroundColor(ui::Color::clear());
  addSubview(voteOptionsView_);
}

// Records the names together with the pictures. Changing the button's pictures elsewhere would
// leave praseImageName and prasePressedImageName out of date.
void ChannelDetailTableViewCell::setPraseImages(const std::string& normal, const std::string& pressed) {
  praseImageName_ = normal;
  prasePressedImageName_ = pressed;
  praseButton_->setImage(ui::Image::named(normal), ui::ControlState::Normal);
  praseButton_->setImage(ui::Image::named(pressed), ui::ControlState::Highlighted);
}

// Praised pictures start at level 1, hence the index level - 1: health 0 becomes level 1 and
// "zan-b1", health 9 becomes level 4 and "zan-b4". The same picture serves both button states.
void ChannelDetailTableViewCell::countHealth(int64_t health, bool isZan) {
  if (isZan) {
    const int64_t level = std::clamp<int64_t>(health, 1, 4);
    setPraseImages(zanImages_[static_cast<size_t>(level - 1)], zanImages_[static_cast<size_t>(level - 1)]);
    return;
  }
  // Here level 0 has a picture of its own, so the level is the index: health 2 gives "zan-a2" and
  // "zan-ab2", a negative health gives "zan-a" and "zan-ab".
  const auto level = static_cast<size_t>(std::clamp<int64_t>(health, 0, 4));
  setPraseImages(noZanImages_[level], noZanPressedImages_[level]);
}

// Of the kinds of link only Link leads to an action; the others are just written to the log.
void ChannelDetailTableViewCell::linkTextLabelDidSelectLink(ui::LinkTextLabel&, const std::string& text,
                                                            ui::LinkTextKind kind) {
  switch (kind) {
    case ui::LinkTextKind::Link:
      base::log::debug("点击了链接" + text);
      // Only web pages open: in the system's browser, else in the program's own page.
      WebLinkOpener::open(text);
      break;
    case ui::LinkTextKind::Email:
      base::log::debug("点击了邮箱" + text);
      break;
    case ui::LinkTextKind::PhoneNumber:
      base::log::debug("点击了电话" + text);
      break;
    case ui::LinkTextKind::User:
      base::log::debug("点击了用户" + text);
      break;
    case ui::LinkTextKind::Topic:
      base::log::debug("点击了话题" + text);
      break;
    default:
      base::log::debug("点击了不知道啥" + text);
      break;
  }
}

void ChannelDetailTableViewCell::skimButtonAction() {
  if (delegate) delegate->lookForComments(*this);
}
void ChannelDetailTableViewCell::deleteButtonAction() {
  if (delegate) delegate->deleteOrReport(*this);
}
void ChannelDetailTableViewCell::praseButtonAction() {
  if (delegate) delegate->praseContent(*this);
}
void ChannelDetailTableViewCell::lookBigImageTapAction() {
  if (delegate) delegate->lookBigImage(*this);
}
void ChannelDetailTableViewCell::isSpreadAction() {
  if (delegate) delegate->spreadContent(*this);
}
void ChannelDetailTableViewCell::clicked() {
  if (delegate) delegate->lookUserInfo(*this);
}
