/*
 * Lays out a post whose topic title, set between two # signs, has a line of its own under the
 * name. Below it comes either the text with its pictures or a link card, and both branches end in
 * the top of the time row. The text height comes from the post itself.
 */
#include "feed/cells/TopicHeadCell.h"

#include <cmath>

#include "app/GameCommon.h"
#include "feed/EmoticonText.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

TopicHeadCell::TopicHeadCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : CircleOtherCell(style, std::move(reuseIdentifier)) {}

void TopicHeadCell::setMessageInfoDict(const base::Json& post) {
  const double width = ui::Screen::main().size().width;
  // Runs before topicInfo_ and the name label's frame are read below.
  CircleHeadCell::setMessageInfoDict(post);
  topicTitleBtn->setTitle("#" + GameCommon::fieldText(topicInfo_, "title") + "#", ui::ControlState::Normal);
  topicTitleBtn->setFrame(ui::Rect::make(60, 30, width - 70, 20));
  topicTitleBtn->setHidden(false);
  clickBtn->setHidden(false);
  const double n = std::trunc(nickNameLabel->frame().origin.y + nickNameLabel->frame().size.height);
  timeLabel->setText(timeTextOf(post));
  const double h = GameCommon::fieldNumber(post, "titleLabelHieght");
  // The 20 is the height of the topic title. With a name bottom of 30 and h 40, y0 is 50, the text
  // spans 55 to 95 and the pictures start at 100.
  const double y0 = n + 20;
  const bool own = GameCommon::fieldText(post.is_object() && post.contains("user") ? post["user"] : base::Json(),
                                         "userid") == GameCommon::myUserId();
  double timeTop = 0;
  double deleteWidth = 40;

  if (GameCommon::isEmtity(GameCommon::fieldText(post, "urlLink"))) {
    shareView->setHidden(true);
    titleLabel->setHidden(false);
    EmoticonText::setText(*titleLabel, GameCommon::fieldText(post, "msg"));
    titleLabel->setFrame(ui::Rect::make(60, 55, width - 70, h));
    clickBtn->setFrame(titleLabel->frame());
    const bool pictures = !GameCommon::isEmtity(GameCommon::fieldText(post, "img"));
    const double picturesTop = std::trunc(y0 + h + 10);
    timeTop = layoutPictures(post, picturesTop, pictures);
    // Checked after layoutPictures has run; without a visible grid the delete button's width is
    // 50, not 40.
    if (customPhotoCollectionView->isHidden()) deleteWidth = 50;
  } else {
    shareView->setHidden(false);
    contentLabel->setHidden(false);
    shareImgView->setHidden(false);
    customPhotoCollectionView->setHidden(true);
    const std::string title = GameCommon::fieldText(post, "title");
    EmoticonText::setText(*titleLabel, title);
    titleLabel->setHidden(true);
    titleLabel->setFrame(ui::Rect::make(60, 55, width - 70, h));
    // The hidden text's height still counts: with h 40 the card spans 100 to 150, and for a name
    // bottom of 30 the time row starts at 145 + 10 = 155.
    shareView->setFrame(ui::Rect::make(60, h + 60, width - 70, 50));
    // A long press on the card opens the text menu.
    clickBtn->setHidden(false);
    clickBtn->setFrame(shareView->frame());
    fillCard(title, GameCommon::fieldText(post, "img"), 245);
    timeTop = std::trunc(y0 + h + 55) + 10;
  }
  placeTimeRow(timeTop, own, width - 89.5, deleteWidth);
  setUserZanInfo(post);
}
