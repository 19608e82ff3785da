#pragma once
// What the framed chat cards share: a thumbnail and a text inside the bubble, and a footer strip
// with an icon, a title and an arrow.

#include <memory>

#include "chat/bubbles/KKChatCell.h"

class CardFooterView;

class FramedCardCell : public KKChatCell {
 public:
  FramedCardCell(ui::TableViewCellStyle style, std::string reuseIdentifier, bool wideRule);
  ~FramedCardCell() override;

  const std::shared_ptr<ui::ImageView>& thumbImgV() const { return thumbImgV_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<CardFooterView>& attView() const { return attView_; }

 protected:
  // The first id of the list as a square thumbnail of the width, over "dynamicIMG".
  void loadThumbnail(const base::Json& imgList);
  // The join cards: thumbnail and text side by side, the footer under them. `tallOther`: the
  // other's bubble also grows with a text over 40 high, and his footer is 25 high.
  void layoutJoinCard(const base::Json& row, const std::string& text, bool tallOther);

 private:
  std::shared_ptr<ui::ImageView> thumbImgV_;
  std::shared_ptr<ui::Label> contentLabel_;
  std::shared_ptr<CardFooterView> attView_;
};
