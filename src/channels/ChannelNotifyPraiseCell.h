#pragma once
// The row of one like notice: a heart and the popularity the like added ("+3人气").

#include <memory>
#include <string>

#include "channels/ChannelNotifyCell.h"

namespace ui {
class AttributedString;
}

class ChannelNotifyPraiseCell : public ChannelNotifyCell {
 public:
  // "+", the added popularity and "人气", all in the notice colour.
  static ui::AttributedString popularityText(const std::string& addCount);

  ChannelNotifyPraiseCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  void setMessInfo(const base::Json& notice) override;

  const std::shared_ptr<ui::Label>& nickNameLabel() const { return nameLable(); }
  const std::shared_ptr<ui::ImageView>& praiseImageView() const { return praiseImageView_; }
  const std::shared_ptr<ui::Label>& contentLable() const { return contentLable_; }

 private:
  std::shared_ptr<ui::ImageView> praiseImageView_;
  std::shared_ptr<ui::Label> contentLable_;
};
