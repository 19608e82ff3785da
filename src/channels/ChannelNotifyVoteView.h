#pragma once
// The page of the votes other users cast in the user's vote items ("784"); rows 80.5 points high.

#include <memory>

#include "channels/ChannelNotifyBaseView.h"

class ChannelNotifyVoteView : public ChannelNotifyBaseView {
 public:
  static constexpr double kRowHeight = 80.5;

  explicit ChannelNotifyVoteView(const ui::Rect& frame);

  double heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }

 protected:
  std::shared_ptr<ChannelNotifyCell> makeCell() const override;
};
