#pragma once
// Three recommended public accounts of a game as tiles on a card, with the way to the ranking
// ("查看公众号排行") under them. A tile is a button with the account's round icon, a coloured
// badge with a short caption, and the name on at most two lines.

#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ChannelRecommendView : public ui::Button {
 public:
  explicit ChannelRecommendView(const ui::Rect& frame);

  const std::shared_ptr<ui::ImageView>& iChannelIconImg() const { return iChannelIconImg_; }
  const std::shared_ptr<ui::ImageView>& iColorTitleImg() const { return iColorTitleImg_; }
  const std::shared_ptr<ui::Label>& iColorTitleLable() const { return iColorTitleLable_; }
  const std::shared_ptr<ui::Label>& iChannelNameLab() const { return iChannelNameLab_; }

 private:
  std::shared_ptr<ui::ImageView> iChannelIconImg_;
  std::shared_ptr<ui::ImageView> iColorTitleImg_;
  std::shared_ptr<ui::Label> iColorTitleLable_;
  std::shared_ptr<ui::Label> iChannelNameLab_;
};

class ChannelRecommendCell : public ui::TableViewCell {
 public:
  static constexpr double kCardHeight = 143;

  ChannelRecommendCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  void setup3BtnForChannelRecommend();

  const std::shared_ptr<ChannelRecommendView>& iChannelIconView1() const { return iChannelIconView1_; }
  const std::shared_ptr<ChannelRecommendView>& iChannelIconView2() const { return iChannelIconView2_; }
  const std::shared_ptr<ChannelRecommendView>& iChannelIconView3() const { return iChannelIconView3_; }
  const std::shared_ptr<ui::Button>& iBtnScanRank() const { return iBtnScanRank_; }
  // Kept for the owner.
  std::string channelId;

 private:
  std::shared_ptr<ChannelRecommendView> iChannelIconView1_;
  std::shared_ptr<ChannelRecommendView> iChannelIconView2_;
  std::shared_ptr<ChannelRecommendView> iChannelIconView3_;
  std::shared_ptr<ui::Button> iBtnScanRank_;
};
