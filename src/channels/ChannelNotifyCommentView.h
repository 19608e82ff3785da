#pragma once
// The page of the comments other users wrote on the user's channel content ("777"); a row is as
// high as its comment needs.

#include <memory>
#include <string>

#include "channels/ChannelNotifyBaseView.h"

class ChannelNotifyCommentView : public ChannelNotifyBaseView {
 public:
  explicit ChannelNotifyCommentView(const ui::Rect& frame);

  // The size the comment needs in the rows' comment width (one sizing label for the process).
  static ui::Size heightForEmojiText(const std::string& text);
  // max(h + 41, 65) + 20.5 for a comment h points high.
  static double rowHeight(const base::Json& notice);

  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 protected:
  std::shared_ptr<ChannelNotifyCell> makeCell() const override;
  void didOpenUser(int64_t row) override;
};
