/*
 * Fills a post cell by computing frames from the top down on every fill. The base class handles
 * the shared parts first, then the post shows either its text with pictures or a link card,
 * depending on "urlLink". Both branches work out the top of the time row, which is placed after
 * them. The comment table is made once in the constructor and reports back to the cell.
 */
#include "feed/cells/UserPersonCircleCell.h"

#include <cmath>

#include "app/GameCommon.h"
#include "feed/EmoticonText.h"
#include "feed/cells/PersonCommentTable.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

// A string field comes back exactly as stored and other types go through fieldText; a missing or
// null field, or a post that is no object, gives an empty string.
std::string personCellRaw(const base::Json& post, const char* key) {
  if (!post.is_object()) return "";
  auto it = post.find(key);
  if (it == post.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : GameCommon::fieldText(post, key);
}

}  // namespace

UserPersonCircleCell::UserPersonCircleCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : CircleHeadCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().size().width;
  commentTabelView =
      std::make_shared<PersonCommentTable>(ui::Rect::make(60, 100, width - 60 - 10, 50), ui::TableViewStyle::Plain);
  commentTabelView->setCommentTableViewDelegate(this);
  commentTabelView->setBackgroundColor(ui::Color::rgb255(240, 241, 243));
  contentView()->addSubview(commentTabelView);
}

void UserPersonCircleCell::setMessageInfoDict(const base::Json& post) {
  const double width = ui::Screen::main().size().width;
  CircleHeadCell::setMessageInfoDict(post);
  const double t = setTopicInfo(post);
  const double n = std::trunc(nickNameLabel->frame().origin.y + nickNameLabel->frame().size.height);
  timeLabel->setText(timeTextOf(post));
  const double h = GameCommon::fieldNumber(post, "titleLabelHieght");
  const double y0 = std::trunc(t + n);
  const bool own = GameCommon::fieldText(post.is_object() && post.contains("user") ? post["user"] : base::Json(),
                                         "userid") == GameCommon::myUserId();
  const std::string link = personCellRaw(post, "urlLink");
  double timeTop = 0;
  double deleteX = width - 89.5;

  // A link of one space counts as no link, just as an "img" of one space counts as no picture
  // below.
  if (link.empty() || link == " ") {
    shareView->setHidden(true);
    titleLabel->setHidden(false);
    clickBtn->setHidden(false);
    EmoticonText::setText(*titleLabel, GameCommon::fieldText(post, "msg"));
    titleLabel->setFrame(ui::Rect::make(60, t + 30, width - 70, h));
    clickBtn->setFrame(titleLabel->frame());
    const std::string img = personCellRaw(post, "img");
    timeTop = layoutPictures(post, std::trunc(y0 + h + 5), !(img.empty() || img == " "));
    // Read only after layoutPictures has run; without a visible picture grid the delete text sits
    // 10.5 further left.
    if (customPhotoCollectionView->isHidden()) deleteX = width - 100;
  } else {
    shareView->setHidden(false);
    contentLabel->setHidden(false);
    shareImgView->setHidden(false);
    customPhotoCollectionView->setHidden(true);
    const std::string title = GameCommon::fieldText(post, "title");
    EmoticonText::setText(*titleLabel, title);
    titleLabel->setHidden(true);
    clickBtn->setHidden(true);
    titleLabel->setFrame(ui::Rect::make(60, t + 30, width - 70, h));
    clickBtn->setFrame(titleLabel->frame());
    // With t 20, h 40 and a name label ending at 30, the card spans 95 to 145 and the time row
    // starts at 150, five below it.
    shareView->setFrame(ui::Rect::make(60, t + h + 35, width - 70, 50));
    fillCard(title, personCellRaw(post, "img"), shareView->frame().size.width - 10);
    timeTop = std::trunc(y0 + h + 50) + 10;
  }
  placeTimeRow(timeTop, own, deleteX, 40);
  setUserZanInfo(post);
}
