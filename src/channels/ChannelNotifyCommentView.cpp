/*
 * Sets up the base page for comment notices and finds each row's height from the notice alone,
 * without a cell. The measuring label has the font, width and unlimited line count of the cell's
 * label, so that the result fits what the cell lays out.
 */
#include "channels/ChannelNotifyCommentView.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Log.h"
#include "channels/ChannelNotifyCommentCell.h"
#include "messages/views/UILabelPBEmojiLabel.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/LinkTextLabel.h"
#include "ui/TextLayout.h"

ChannelNotifyCommentView::ChannelNotifyCommentView(const ui::Rect& frame)
    : ChannelNotifyBaseView(frame, "777", "ChannelNotificationComment") {}

ui::Size ChannelNotifyCommentView::heightForEmojiText(const std::string& text) {
  // Built at the first call and then reused for each row. The calls overwrite its text, so they
  // must not overlap.
  static const std::shared_ptr<ui::LinkTextLabel> sizing = [] {
    auto label = std::make_shared<ui::LinkTextLabel>();
    label->setNumberOfLines(0);
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(ui::Color::rgb255(78, 78, 78));
    label->setBackgroundColor(ui::Color::clear());
    label->setDetectsLinks(false);
    label->setDetectsPhoneNumbers(false);
    label->setDetectsEmails(false);
    return label;
  }();
  sizing->setText(text);
  return sizing->sizeThatFits({ChannelNotifyCommentCell::commentWidth(), ui::TextLayout::kUnlimited});
}

double ChannelNotifyCommentView::rowHeight(const base::Json& notice) {
  const double h = heightForEmojiText(UILabelPBEmojiLabel::getStr(GameCommon::fieldText(notice, "body"))).height;
  // 41 is the 36 points above the comment and the 5 below it; 20.5 is the time line, the gap under
  // it and the separator. So h = 17 gives 85.5 and h = 50 gives 111.5.
  return std::max(h + 41, 65.0) + 20.5;
}

double ChannelNotifyCommentView::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  return rowHeight(noticeAt(indexPath.row));
}

std::shared_ptr<ChannelNotifyCell> ChannelNotifyCommentView::makeCell() const {
  return std::make_shared<ChannelNotifyCommentCell>(ui::TableViewCellStyle::Default, "CELL");
}

void ChannelNotifyCommentView::didOpenUser(int64_t row) { base::log::debug(fmt::format("-->>{}", row)); }
