/*
 * Fills a reusable row from one post, working downwards: header, topic, text, then either pictures
 * or a link card, then the time row and the likes. Each step takes its top from the one before, so
 * the order matters. Text heights are read from the post and not measured here. Since rows are
 * reused, each branch sets the visibility of the views it shows or replaces.
 */
#include "feed/cells/FriendsCircleCell.h"

#include <cmath>

#include "app/GameCommon.h"
#include "feed/EmoticonText.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "feed/views/UserZanView.h"

namespace {

// The result refers into the container, which must outlive it. A missing key or a value that is
// not an object gives one shared empty object, so callers can read fields without a check.
const base::Json& friendsCellDict(const base::Json& container, const char* key) {
  static const base::Json empty = base::Json::object();
  if (!container.is_object()) return empty;
  auto it = container.find(key);
  return it != container.end() && it->is_object() ? *it : empty;
}

// The text of a field as it stands (line breaks kept; null or missing: "").
std::string friendsCellRaw(const base::Json& post, const char* key) {
  if (!post.is_object()) return "";
  auto it = post.find(key);
  if (it == post.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : GameCommon::fieldText(post, key);
}

double friendsCellBottom(const ui::View& view) { return view.frame().origin.y + view.frame().size.height; }

}  // namespace

FriendsCircleCell::FriendsCircleCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : CircleOtherCell(style, std::move(reuseIdentifier)) {}

void FriendsCircleCell::setMessageInfoDict(const base::Json& post) {
  const double width = ui::Screen::main().size().width;
  const double h = GameCommon::fieldNumber(post, "titleLabelHieght");
  const std::string time = timeTextOf(post);
  const base::Json& user = friendsCellDict(post, "user");

  // This branch returns early, so neither the topic nor the time row helper runs for such a post.
  if (GameCommon::isEmtity(GameCommon::fieldText(user, "userid"))) {
    // A post without a user: its text and time only.
    CircleHeadCell::setMessageInfoDict(post);
    EmoticonText::setText(*titleLabel, friendsCellRaw(post, "msg"));
    titleLabel->setFrame(ui::Rect::make(60, 30, width - 70, h));
    const double n = std::trunc(friendsCellBottom(*nickNameLabel));
    isShare = false;
    timeLabel->setText(time);
    // With h 40 and a name label ending at 30.5, n is 30 and the time starts at 75 + 15 = 90.
    timeLabel->setFrame(ui::Rect::make(60, std::trunc(h + 5 + n) + 15, 120, 30));
    timeLabel->setTextAlignment(ui::TextAlignment::Left);
    shareView->setHidden(true);
    customPhotoCollectionView->setHidden(true);
    delBtn->setHidden(true);
    userZanView->setHidden(true);
    commentTabelView->setHidden(true);
    return;
  }
  // The row may last have shown a post without a user, which hid the comment list.
  commentTabelView->setHidden(false);

  // Cleared before the two calls below, because the link branch reads it after them and must not
  // see the previous post's value.
  isShare = false;
  CircleHeadCell::setMessageInfoDict(post);
  const double t = setTopicInfo(post);
  const double n = std::trunc(friendsCellBottom(*nickNameLabel));
  timeLabel->setText(time);
  // y0 is where the content starts: the name's bottom plus the height t that the topic takes. With
  // t 20, name bottom 30 and h 40, y0 is 50, the text spans 50 to 90 and the pictures start at 95.
  const double y0 = std::trunc(t + n);
  const bool own = GameCommon::fieldText(user, "userid") == GameCommon::myUserId();
  double timeTop = 0;
  double deleteX = 190;

  if (GameCommon::isEmtity(GameCommon::fieldText(post, "urlLink"))) {
    shareView->setHidden(true);
    titleLabel->setHidden(false);
    clickBtn->setHidden(false);
    EmoticonText::setText(*titleLabel, friendsCellRaw(post, "msg"));
    titleLabel->setFrame(ui::Rect::make(60, t + 30, width - 70, h));
    clickBtn->setFrame(titleLabel->frame());
    const bool pictures = !GameCommon::isEmtity(GameCommon::fieldText(post, "img"));
    const double picturesTop = std::trunc(y0 + h + 5);
    timeTop = layoutPictures(post, picturesTop, pictures);
    // Read only after layoutPictures has run for this post; a visible grid moves the delete
    // position from 190 to 150.
    if (!customPhotoCollectionView->isHidden()) deleteX = 150;
  } else {
    shareView->setHidden(false);
    contentLabel->setHidden(false);
    shareImgView->setHidden(false);
    customPhotoCollectionView->setHidden(true);
    std::string cardText = GameCommon::fieldText(post, "title");
    // A link without a title shows the post's text on its card instead.
    if (GameCommon::isEmtity(cardText)) cardText = GameCommon::fieldText(post, "msg");
    EmoticonText::setText(*titleLabel, cardText);
    const bool noText = GameCommon::isEmtity(GameCommon::fieldText(post, "msg"));
    titleLabel->setHidden(noText);
    clickBtn->setHidden(noText);
    double linkBottom = 0;
    if (isShare) {
      iShareTxtLab->setText("分享了一个链接");
      iShareTxtLab->setHidden(false);
      EmoticonText::setText(*titleLabel, friendsCellRaw(post, "msg"));
      titleLabel->setFrame(ui::Rect::make(60, t + 30, width - 70, h));
      clickBtn->setFrame(titleLabel->frame());
      shareView->setFrame(ui::Rect::make(60, std::trunc(y0 + h + 5), width - 70, 50));
      linkBottom = shareView->frame().origin.y + 55;
    } else {
      iShareTxtLab->setHidden(true);
      titleLabel->setHidden(true);
      clickBtn->setHidden(true);
      // With no text above it the card moves up: for y0 50 it spans 55 to 105, linkBottom is 110
      // and the time row starts at 120. In the branch above, with h 40, the card starts at 95 and
      // the time row at 160.
      shareView->setFrame(ui::Rect::make(60, y0 + 5, width - 70, 50));
      linkBottom = y0 + 60;
    }
    fillCard(cardText, friendsCellRaw(post, "img"), 245);
    timeTop = linkBottom + 10;
  }
  placeTimeRow(timeTop, own, deleteX, 50);
  setUserZanInfo(post);
}
