#pragma once
// An article of a public account as a card in a game's directory: the account's icon, name and
// introduction over the article's picture with its title on a dark band, and a subscribe button.
// Beside it the button and the tappable head area, which tell their owner which row they serve.

#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The subscribe button of an article card: its tag is the row, and it knows which list it is in.
class RSSButton : public ui::Button {
 public:
  RSSButton();
  // YES in the latest articles, NO in the hot ones.
  bool isHistoryCell = false;
};

// The tappable area over the card's head; it keeps the id of the account it covers.
class ChannelHotCellClickHeadView : public ui::Control {
 public:
  explicit ChannelHotCellClickHeadView(const ui::Rect& frame) : ui::Control(frame) {}
  std::string iChlId;
};

class ChannelHotMsgCell : public ui::TableViewCell {
 public:
  static constexpr double kCardHeight = 248;

  ChannelHotMsgCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<ui::ImageView>& iHeadImgView() const { return iHeadImgView_; }
  const std::shared_ptr<ui::Label>& iLabBigTitle() const { return iLabBigTitle_; }
  const std::shared_ptr<ui::Label>& iLabSmallTitle() const { return iLabSmallTitle_; }
  const std::shared_ptr<RSSButton>& iRSSBtn() const { return iRSSBtn_; }
  const std::shared_ptr<ui::ImageView>& iBgImgView() const { return iBgImgView_; }
  const std::shared_ptr<ui::Label>& iColorLab() const { return iColorLab_; }
  const std::shared_ptr<ui::Label>& iWordsLab() const { return iWordsLab_; }
  const std::shared_ptr<ChannelHotCellClickHeadView>& iClickView() const { return iClickView_; }

 private:
  std::shared_ptr<ui::ImageView> iHeadImgView_;
  std::shared_ptr<ui::Label> iLabBigTitle_;
  std::shared_ptr<ui::Label> iLabSmallTitle_;
  std::shared_ptr<RSSButton> iRSSBtn_;
  std::shared_ptr<ui::ImageView> iBgImgView_;
  std::shared_ptr<ui::Label> iColorLab_;
  std::shared_ptr<ui::Label> iWordsLab_;
  std::shared_ptr<ChannelHotCellClickHeadView> iClickView_;
};
