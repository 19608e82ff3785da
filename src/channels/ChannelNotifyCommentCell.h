#pragma once
// The row of one comment notice: the comment (emoji shown) under the nickname, and the time line
// under the comment, at least 65 points from the top.

#include <memory>
#include <string>

#include "channels/ChannelNotifyCell.h"

namespace ui {
class LinkTextLabel;
}

class ChannelNotifyCommentCell : public ChannelNotifyCell {
 public:
  // The comment's width: the screen less 135 points.
  static double commentWidth();

  ChannelNotifyCommentCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  void setMessInfo(const base::Json& notice) override;

  const std::shared_ptr<ui::LinkTextLabel>& contentLabel() const { return contentLabel_; }

 private:
  std::shared_ptr<ui::LinkTextLabel> contentLabel_;
};
