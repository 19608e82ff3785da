#pragma once
// The row of one vote notice: a ballot mark and the notice's text with its emoji shown.

#include <memory>
#include <string>

#include "channels/ChannelNotifyCell.h"
#include "ui/LinkTextLabel.h"

class ChannelNotifyVoteCell : public ChannelNotifyCell, public ui::LinkTextLabelDelegate {
 public:
  ChannelNotifyVoteCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~ChannelNotifyVoteCell() override;

  void setMessInfo(const base::Json& notice) override;

  const std::shared_ptr<ui::ImageView>& voteImageView() const { return voteImageView_; }
  const std::shared_ptr<ui::LinkTextLabel>& contentLabel() const { return contentLabel_; }

 private:
  std::shared_ptr<ui::ImageView> voteImageView_;
  std::shared_ptr<ui::LinkTextLabel> contentLabel_;
};
