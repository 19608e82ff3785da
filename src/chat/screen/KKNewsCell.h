#pragma once
// A shared item inside the sender's bubble: its title (two lines at most), a thumbnail and a
// short text. A tap on the card reaches the screen as a bubble tap.

#include "chat/bubbles/KKChatCell.h"

class KKNewsCell : public KKChatCell {
 public:
  KKNewsCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~KKNewsCell() override;

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::ImageView>& thumbImgV() const { return thumbImgV_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
  void setInfoDict(const base::JsonRef& message) override;

  // The widths the card's title and text are laid out in on a screen of that width. The card
  // keeps 10 points free at its right edge on both sides: another user's card starts its content
  // 20 points in (past the bubble's tail), the user's own 10.
  static double titleWidth(double screenWidth, bool myself);
  static double textWidth(double screenWidth, bool myself);

 private:
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::ImageView> thumbImgV_;
  std::shared_ptr<ui::Label> contentLabel_;
};
