/*
 * Adds the comment to the shared row and moves the time line and the separator to suit its height,
 * which is measured anew for each notice. ChannelNotifyCommentView::rowHeight does the same sums
 * without a cell, so font, width and offsets must stay equal in both places.
 */
#include "channels/ChannelNotifyCommentCell.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "messages/views/UILabelPBEmojiLabel.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/LinkTextLabel.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

double ChannelNotifyCommentCell::commentWidth() { return ui::Screen::main().bounds().width() - 135; }

ChannelNotifyCommentCell::ChannelNotifyCommentCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ChannelNotifyCell(style, std::move(reuseIdentifier), 120) {
  contentLabel_ = std::make_shared<ui::LinkTextLabel>(ui::Rect::make(65, 36, commentWidth(), 0));
  contentLabel_->setFont(ui::Font::systemFont(14));
  contentLabel_->setTextColor(ui::Color::rgb255(78, 78, 78));
  contentLabel_->setNumberOfLines(0);
  contentLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(contentLabel_);
}

void ChannelNotifyCommentCell::setMessInfo(const base::Json& notice) {
  ChannelNotifyCell::setMessInfo(notice);
  contentLabel_->setText(UILabelPBEmojiLabel::getStr(GameCommon::fieldText(notice, "body")));
  const double height = contentLabel_->sizeThatFits({commentWidth(), ui::TextLayout::kUnlimited}).height;
  contentLabel_->setFrame(ui::Rect::make(65, 36, commentWidth(), height));
  // A comment 17 points high gives 58, raised to 65, with the separator at 85; one of 50 points
  // gives 91 and 111.
  const double timeTop = std::max(36 + height + 5, 65.0);
  time_channelName_Label()->setFrame(ui::Rect::make(65, timeTop, commentWidth(), 10));
  lineView()->setFrame(ui::Rect::make(0, timeTop + 10 + 10, ui::Screen::main().bounds().width(), 0.5));
}
