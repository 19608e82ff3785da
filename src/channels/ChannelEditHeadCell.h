#pragma once
// The head row of the channel edit screen: the channel's round icon as a button on the theme
// colour with a line of text under it; taps on the icon go to the delegate.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

class ChannelEditHeadCell;
namespace ui {
class Button;
class Label;
}  // namespace ui

class ChannelEditHeadCellDelegate {
 public:
  virtual ~ChannelEditHeadCellDelegate() = default;
  virtual void channelEditHeadChannel(ChannelEditHeadCell& cell) {}
};

class ChannelEditHeadCell : public ui::TableViewCell {
 public:
  ChannelEditHeadCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<ui::Button>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }
  // Not retained.
  ChannelEditHeadCellDelegate* delegate() const { return delegate_; }
  void setDelegate(ChannelEditHeadCellDelegate* delegate) { delegate_ = delegate; }

  void headOnClickAction();

 private:
  std::shared_ptr<ui::Button> headImageView_;
  std::shared_ptr<ui::Label> msgLabel_;
  ChannelEditHeadCellDelegate* delegate_ = nullptr;
};
