#include "boards/gagwall/GagWallCell.h"

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "feed/EmoticonText.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

// rowNumber has to be set before the call, because the tag is made from it: row 0 gets tag 100.
// Parts that depend on the post are shown or hidden again each time, as the cell may have held
// another post.
void GagWallCell::setMessageInfoDict(const base::Json& post) {
  GagWallBaseCell::setMessageInfoDict(post);
  const double W = ui::Screen::main().size().width;
  notImageView->setHidden(true);
  commentCount = static_cast<int64_t>(GameCommon::fieldNumber(post, "commentNum"));
  setTag(rowNumber + kTagBase);
  EmoticonText::setText(*titleLabel, GameCommon::fieldText(post, "msg"));
  const double t = static_cast<float>(GameCommon::fieldNumber(post, "titleLabelHieght"));
  titleLabel->setFrame(ui::Rect::make(10, 50, W - 20, t));
  clickBtn->setFrame(ui::Rect::make(10, 50, W - 20, t));
  // The text starts at 50 and gets 5 points below it, and the fraction is dropped: a height of
  // 31.2 gives 86.2 and so 86.
  int64_t y = static_cast<int64_t>(t + 55);
  if (GameCommon::isEmtity(GameCommon::fieldText(post, "img"))) {
    customPhotoCollectionView->setHidden(true);
  } else if (base::UserDefaults::standard().boolForKey("notImage")) {
    notImageView->setHidden(false);
    notImageView->setFrame(ui::Rect::make(60, static_cast<double>(y), 20.5, 16));
    customPhotoCollectionView->setHidden(true);
    // The sign's 16 points and a gap of 5.
    y += 21;
  } else {
    getImgWithArray(post.contains("imgArray") ? post["imgArray"] : base::Json());
    customPhotoCollectionView->setHidden(false);
    const double height = GameCommon::fieldNumber(post, "imgHieght");
    customPhotoCollectionView->setFrame(
        ui::Rect::make(10, static_cast<double>(y), GameCommon::fieldNumber(post, "imgWidth"), height));
    // With y at 86 and pictures 99 points high, the next part starts at 86 + 99 + 5 = 190.
    y = static_cast<int64_t>(static_cast<float>(static_cast<double>(y) + height + 5));
  }
  const double Y = static_cast<double>(y);
  // A ready-made time text in the post wins over one worked out from its creation date.
  const std::string time = post.is_object() && post.contains("MessageTime")
                               ? GameCommon::fieldText(post, "MessageTime")
                               : DateTimeManager::singleton().compareDynamicTime(GameCommon::fieldText(post, "createDate"));
  timeLabel->setText(time);
  timeLabel->setFrame(ui::Rect::make(0, Y + 2, W, 30));
  if (GameCommon::isEmtity(GameCommon::fieldText(post, "gid"))) {
    tiezhengBtn->setHidden(true);
  } else {
    tiezhengBtn->setHidden(false);
    tiezhengBtn->setFrame(ui::Rect::make(10, Y - 2, 26, 40));
  }
  zanMenuView->setFrame(ui::Rect::make(10, Y, W - 20, 33));
  const base::Json user = post.is_object() && post.contains("user") ? post["user"] : base::Json();
  // A post without a user object counts as someone else's, which hides the delete button.
  const bool own = user.is_object() && GameCommon::fieldText(user, "userid") == GameCommon::myUserId();
  delBtn->setHidden(!own);
  if (own) delBtn->setFrame(ui::Rect::make(150, Y, 50, 30));
  // Must follow the bar's setFrame above; otherwise the comments would be placed from the previous
  // position.
  setUserZanInfo(post);
  youcaiImage->setHidden(GameCommon::fieldText(post, "talent") != "1");
}
