/*
 * Draws the shared card of the notice rows and fills its header. The constructor nests the views:
 * the card holds the header button, and the button holds the picture, name and time, so the whole
 * strip is one tap target. setGroupMsg then fills those three and refits the time label, while
 * rowButton gives subclasses a styled button that they place and wire themselves.
 */
#include "groups/BaseGroupMsgCell.h"

#include "app/DateTimeManager.h"
#include "app/NSStringStringFrame.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

BaseGroupMsgCell::BaseGroupMsgCell(ui::TableViewCellStyle style,
                                   const std::string& reuseIdentifier, double cardHeight)
    : ui::TableViewCell(style, reuseIdentifier) {
  const double width = screenWidth();
  setBackgroundColor(ui::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  bgV = std::make_shared<ui::ImageView>(ui::Rect::make(5, 0, width - 10, cardHeight));
  // The card's picture is a small rounded frame: drawn at the card's size it keeps its corners
  // and its thin rim, and only its middle stretches.
  if (auto card = MImageCache::sharedImageCache().imageFromKey("group_cell_bg"))
    bgV->setImage(card->stretchable(card->size().width / 2, card->size().height / 2));
  bgV->setUserInteractionEnabled(true);
  contentView()->addSubview(bgV);

  imageClickBtn = std::make_shared<ui::Button>(ui::Rect::make(0, 0, width - 10, 40));
  // The delegate is read at the moment of the tap, so it can be set or changed after construction,
  // and a null one ignores the tap.
  imageClickBtn->addTarget([this](ui::Control&) {
    if (groupImageDeleGate) groupImageDeleGate->groupImageClick(*this);
  }, ui::ControlEvents::TouchUpInside);
  bgV->addSubview(imageClickBtn);
  groupImageV = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 25, 25));
  // Interaction is off so that a tap on the picture goes to the button beneath it.
  groupImageV->setUserInteractionEnabled(false);
  imageClickBtn->addSubview(groupImageV);
  // The name ends at 45 + width - 160, that is width - 115. The time ends at width - 15 inside the
  // card, so a time text up to 100 points wide does not run into the name's frame.
  groupNameLable = std::make_shared<ui::Label>(ui::Rect::make(45, 12, width - 160, 20));
  groupNameLable->setFont(ui::Font::systemFont(12));
  groupNameLable->setTextColor(ui::Color::white(5.0 / 255, 0.7));
  groupNameLable->setBackgroundColor(ui::Color::clear());
  imageClickBtn->addSubview(groupNameLable);
  // This frame only lasts until setGroupMsg fits the label to its text.
  groupCreateTimeLable = std::make_shared<ui::Label>(ui::Rect::make(width - 110, 12, 90, 20));
  groupCreateTimeLable->setFont(ui::Font::systemFont(12));
  groupCreateTimeLable->setTextColor(ui::Color::gray());
  groupCreateTimeLable->setBackgroundColor(ui::Color::clear());
  imageClickBtn->addSubview(groupCreateTimeLable);

  // The line sits just under the 40-point header, 10 points in from both sides of the card: the
  // card is width - 10 wide and the line runs from 10 to width - 20. A subclass's body starts
  // below 44.
  auto line = std::make_shared<ui::View>(ui::Rect::make(10, 43, width - 30, 1));
  line->setBackgroundColor(ui::Color::white(200.0 / 255, 0.7));
  bgV->addSubview(line);
}

double BaseGroupMsgCell::screenWidth() const { return ui::Screen::main().bounds().width(); }

// Can be called again for a reused row: the picture request, name, time and time frame are all
// replaced.
void BaseGroupMsgCell::setGroupMsg(const std::string& backgroundImg, const std::string& groupName,
                                   const std::string& msgTime) {
  UIImageViewNetImage::setImageWithURL(
      *groupImageV, ImageService::getImageStr(base::Json(backgroundImg), 160),
      MImageCache::sharedImageCache().imageFromKey("placeholder.png"));
  groupNameLable->setText(groupName);
  const std::string time =
      DateTimeManager::singleton().compareMessageTime(base::Json(msgTime), false);
  groupCreateTimeLable->setText(time);
  // Sized to its text, ending 5 points short of the card's right edge.
  const double cardWidth = screenWidth() - 10;
  const double width =
      NSStringStringFrame::boundingRectWithSize(time, {cardWidth, 20}, ui::Font::systemFont(12)).width;
  // On a screen 320 wide the card is 310; a time text 60 wide starts at 310 - 5 - 60 = 245 and
  // ends at 305.
  groupCreateTimeLable->setFrame(ui::Rect::make(cardWidth - 5 - width, 12, width, 20));
}

// Returns the button unattached and without a target; the caller adds it to a view and connects
// the tap. At 114 down and 33 high it ends at 147, just inside a card of 149.
std::shared_ptr<ui::Button> BaseGroupMsgCell::rowButton(const ui::Rect& frame,
                                                        const std::string& title) {
  auto button = std::make_shared<ui::Button>(frame);
  button->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("line_btn_normal"),
                             ui::ControlState::Normal);
  button->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("line_btn_click"),
                             ui::ControlState::Highlighted);
  button->setTitle(title, ui::ControlState::Normal);
  button->setTitleColor(ui::Color::rgb(41.0 / 255, 164.0 / 255, 246.0 / 255),
                        ui::ControlState::Normal);
  if (button->titleLabel()) button->titleLabel()->setFont(ui::Font::systemFont(12));
  button->setContentEdgeInsets({0, 10, 0, 0});
  // The row's buttons close the card: their bottom corners are rounded.
  button->layer()->setCornerRadius(3);
  button->layer()->setMaskedCorners(ui::RectCornerBottomLeft | ui::RectCornerBottomRight);
  // Without clipping, the background pictures would still show square corners, because the radius
  // alone does not cut them.
  button->setClipsToBounds(true);
  return button;
}
