/*
 * Places the views that all notice rows have in common and fills them from one notice. The
 * constructor lays everything out once, at positions partly derived from the screen width;
 * setMessInfo then runs for each notice a row shows and sets the texts, pictures and hidden flags
 * again. The subclasses call it first and then fill or move their own views. A tap on the head
 * goes through headImageClickAction to the delegate, which is handed the cell and not the notice.
 */
#include "channels/ChannelNotifyCell.h"

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "media/UIButtonNetImage.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

// Gives an empty object when the notice is no object, lacks the key or holds something else there,
// such as null, so callers can read fields from the result without checking it.
base::Json noticePart(const base::Json& notice, const char* key) {
  if (!notice.is_object()) return base::Json::object();
  const auto found = notice.find(key);
  return found != notice.end() && found->is_object() ? *found : base::Json::object();
}

}  // namespace

// The quotes are added even when the notice has no channel object; the name is then looked up in
// the empty object from noticePart.
std::string ChannelNotifyCell::timeAndChannelText(const base::Json& notice) {
  const std::string time =
      DateTimeManager::singleton().compareDynamicTime(base::Json(GameCommon::fieldText(notice, "createDate")));
  return time + "   \"" + GameCommon::fieldText(noticePart(notice, "channel"), "name") + "\"";
}

// nameWidthLess is taken off the screen width to get the nickname's width: on a 320-point screen
// 135 leaves 185, so the label runs from 65 to 250, where the picture begins.
ChannelNotifyCell::ChannelNotifyCell(ui::TableViewCellStyle style, std::string reuseIdentifier, double nameWidthLess)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  headImageView_ = std::make_shared<ui::Button>(ui::Rect::make(10, 10, 45, 45));
  headImageView_->layer()->setCornerRadius(5);
  headImageView_->setClipsToBounds(true);
  headImageView_->addTarget([this](ui::Control&) { headImageClickAction(); }, ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(headImageView_);

  nameLable_ = std::make_shared<ui::Label>(ui::Rect::make(65, 15, W - nameWidthLess, 12));
  nameLable_->setFont(ui::Font::systemFont(12));
  nameLable_->setTextColor(ui::Color::rgb255(116, 139, 197));
  nameLable_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLable_);

  time_channelName_Label_ = std::make_shared<ui::Label>(ui::Rect::make(65, 60, W - 135, 10));
  time_channelName_Label_->setFont(ui::Font::systemFont(10));
  time_channelName_Label_->setTextColor(ui::Color::rgb255(178, 178, 178));
  time_channelName_Label_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(time_channelName_Label_);

  picureImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(W - 70, 10, 60, 60));
  contentView()->addSubview(picureImageView_);
  // The text has the same square as the picture above; setMessInfo shows one of the two and hides
  // the other.
  channel_contentLable_ = std::make_shared<ui::Label>(ui::Rect::make(W - 70, 10, 60, 60));
  channel_contentLable_->setFont(ui::Font::systemFont(12));
  channel_contentLable_->setTextColor(ui::Color::rgb255(38, 38, 38));
  channel_contentLable_->setNumberOfLines(0);
  channel_contentLable_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(channel_contentLable_);

  lineView_ = std::make_shared<ui::View>(ui::Rect::make(0, 80, W, 0.5));
  lineView_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(lineView_);
}

void ChannelNotifyCell::setMessInfo(const base::Json& notice) {
  const base::Json user = noticePart(notice, "destUser");
  const base::Json content = noticePart(notice, "contentBase");
  // The background picture: it fills the 45-point head whatever the thumbnail's size.
  UIButtonNetImage::setBackgroundImageWithURL(*headImageView_,
                                    ImageService::getImageStr(base::Json(GameCommon::fieldText(user, "img")), 80),
                                    ui::ControlState::Normal, ui::Image::named("people_woman.png"));
  nameLable_->setText(GameCommon::fieldText(user, "nickname"));
  time_channelName_Label_->setText(timeAndChannelText(notice));
  const std::string picture = GameCommon::fieldText(content, "img");
  // Both flags are set on every fill, because a reused cell still carries the state of the notice
  // it showed before.
  picureImageView_->setHidden(picture.empty());
  channel_contentLable_->setHidden(!picture.empty());
  if (picture.empty()) {
    channel_contentLable_->setText(GameCommon::fieldText(content, "body"));
  } else {
    UIImageViewNetImage::setImageWithURL(*picureImageView_, ImageService::getImageStr(base::Json(picture), 90),
                                         ui::Image::named("placeholder"));
  }
}

void ChannelNotifyCell::headImageClickAction() {
  if (delegate_) delegate_->userHeadImageOnClick(*this);
}
