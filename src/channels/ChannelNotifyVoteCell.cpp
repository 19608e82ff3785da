/*
 * Adds an icon and a text label that detects links, phone numbers and e-mail addresses to the
 * shared row, with the cell itself as the label's delegate. The places are fixed; only the text
 * follows the notice.
 */
#include "channels/ChannelNotifyVoteCell.h"

#include "app/GameCommon.h"
#include "messages/views/UILabelPBEmojiLabel.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

ChannelNotifyVoteCell::ChannelNotifyVoteCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ChannelNotifyCell(style, std::move(reuseIdentifier), 135) {
  const double W = ui::Screen::main().bounds().width();
  voteImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(65, 36, 14, 14));
  voteImageView_->setImage(ui::Image::named("vote_notifity_icon"));
  contentView()->addSubview(voteImageView_);
  // Ends at W - 70, where the picture begins: 84 to 250 on a 320-point screen.
  contentLabel_ = std::make_shared<ui::LinkTextLabel>(ui::Rect::make(84, 36, W - 154, 14));
  contentLabel_->setFont(ui::Font::systemFont(14));
  contentLabel_->setTextColor(ui::Color::rgb255(147, 198, 228));
  contentLabel_->setNumberOfLines(0);
  contentLabel_->setBackgroundColor(ui::Color::clear());
  contentLabel_->setDelegate(this);
  contentLabel_->setDetectsLinks(true);
  contentLabel_->setDetectsPhoneNumbers(true);
  contentLabel_->setDetectsEmails(true);
  contentView()->addSubview(contentLabel_);
}

// contentLabel() lets others hold the label beyond the cell's life, so the bare delegate pointer
// is cleared before it would dangle.
ChannelNotifyVoteCell::~ChannelNotifyVoteCell() {
  if (contentLabel_) contentLabel_->setDelegate(nullptr);
}

void ChannelNotifyVoteCell::setMessInfo(const base::Json& notice) {
  ChannelNotifyCell::setMessInfo(notice);
  contentLabel_->setText(UILabelPBEmojiLabel::getStr(GameCommon::fieldText(notice, "body")));
}
