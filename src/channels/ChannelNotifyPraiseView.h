#pragma once
// The page of the likes the user's channel content received ("769"); rows 80.5 points high.

#include <memory>

#include "channels/ChannelNotifyBaseView.h"

class ChannelNotifyPraiseView : public ChannelNotifyBaseView {
 public:
  static constexpr double kRowHeight = 80.5;

  explicit ChannelNotifyPraiseView(const ui::Rect& frame);

  double heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }

 protected:
  std::shared_ptr<ChannelNotifyCell> makeCell() const override;
};
