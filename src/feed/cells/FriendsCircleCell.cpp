#include "feed/cells/FriendsCircleCell.h"

#include <cmath>

#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "feed/cells/UserZanView.h"
#include "media/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "messages/UILabelPBEmojiLabel.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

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
  const std::string time = post.is_object() && post.contains("MessageTime")
                               ? friendsCellRaw(post, "MessageTime")
                               : getDynamicTime(GameCommon::fieldText(post, "createDate"));
  const bool textOnly = GameCommon::isEmtity(GameCommon::fieldText(friendsCellDict(post, "user"), "userid"));

  if (textOnly) {
    CircleHeadCell::setMessageInfoDict(post);
    titleLabel->setText(UILabelPBEmojiLabel::getStr(friendsCellRaw(post, "msg")));
    titleLabel->setFrame(ui::Rect::make(60, 30, width - 70, h));
    const double n = std::trunc(friendsCellBottom(*nickNameLabel));
    isShare = false;
    timeLabel->setText(time);
    timeLabel->setFrame(ui::Rect::make(60, std::trunc(h + 5 + n) + 15, 120, 30));
    timeLabel->setTextAlignment(ui::TextAlignment::Left);
    shareView->setHidden(true);
    customPhotoCollectionView->setHidden(true);
    delBtn->setHidden(true);
    userZanView->setHidden(true);
    commentTabelView->setHidden(true);
    return;
  }
  commentTabelView->setHidden(false);

  isShare = false;
  CircleHeadCell::setMessageInfoDict(post);
  const double t = setTopicInfo(post);
  const double n = std::trunc(friendsCellBottom(*nickNameLabel));
  timeLabel->setText(time);
  const double y0 = std::trunc(t + n);
  const bool own = GameCommon::fieldText(friendsCellDict(post, "user"), "userid") == GameCommon::myUserId();
  const bool textOff = base::UserDefaults::standard().boolForKey("notImage");
  double timeTop = 0;
  double deleteX = 190;

  if (GameCommon::isEmtity(GameCommon::fieldText(post, "urlLink"))) {
    shareView->setHidden(true);
    titleLabel->setHidden(false);
    clickBtn->setHidden(false);
    titleLabel->setText(friendsCellRaw(post, "msg"));
    titleLabel->setFrame(ui::Rect::make(60, t + 30, width - 70, h));
    clickBtn->setFrame(titleLabel->frame());
    const double y1 = std::trunc(y0 + h + 5);
    if (GameCommon::isEmtity(GameCommon::fieldText(post, "img"))) {
      customPhotoCollectionView->setHidden(true);
      timeTop = y1 + 10;
    } else if (textOff) {
      notImageView->setHidden(false);
      notImageView->setFrame(ui::Rect::make(60, y1, 20.5, 16));
      customPhotoCollectionView->setHidden(true);
      timeTop = y1 + 26;
    } else {
      getImgWithArray(post.is_object() && post.contains("imgArray") ? post["imgArray"] : base::Json());
      customPhotoCollectionView->setHidden(false);
      customPhotoCollectionView->setFrame(ui::Rect::make(60, y1, GameCommon::fieldNumber(post, "imgWidth"),
                                                         GameCommon::fieldNumber(post, "imgHieght")));
      timeTop = std::trunc(y1 + GameCommon::fieldNumber(post, "imgHieght"));
      deleteX = 150;
    }
  } else {
    shareView->setHidden(false);
    contentLabel->setHidden(false);
    shareImgView->setHidden(false);
    customPhotoCollectionView->setHidden(true);
    std::string cardText = GameCommon::fieldText(post, "title");
    if (GameCommon::isEmtity(cardText)) cardText = GameCommon::fieldText(post, "msg");
    titleLabel->setText(cardText);
    const bool noText = GameCommon::isEmtity(GameCommon::fieldText(post, "msg"));
    titleLabel->setHidden(noText);
    clickBtn->setHidden(noText);
    double linkBottom = 0;
    if (isShare) {
      iShareTxtLab->setText("分享了一个链接");
      iShareTxtLab->setHidden(false);
      titleLabel->setText(friendsCellRaw(post, "msg"));
      titleLabel->setFrame(ui::Rect::make(60, t + 30, width - 70, h));
      clickBtn->setFrame(titleLabel->frame());
      shareView->setFrame(ui::Rect::make(60, std::trunc(y0 + h + 5), width - 70, 50));
      linkBottom = shareView->frame().origin.y + 55;
    } else {
      iShareTxtLab->setHidden(true);
      titleLabel->setHidden(true);
      clickBtn->setHidden(true);
      shareView->setFrame(ui::Rect::make(60, y0 + 5, width - 70, 50));
      linkBottom = y0 + 60;
    }
    std::string cleaned = GameCommon::getNewStringWithId(cardText);
    std::erase(cleaned, '\r');
    std::erase(cleaned, '\n');
    contentLabel->setText(cleaned);
    const std::string img = friendsCellRaw(post, "img");
    if (img.empty() || img == " ") {
      shareImgView->setImage(nullptr);
      shareImgView->setHidden(true);
      contentLabel->setFrame(ui::Rect::make(5, 5, 245, 40));
    } else {
      shareImgView->setHidden(false);
      if (textOff)
        shareImgView->setImage(ui::Image::named("placeholder"));
      else
        UIImageViewNetImage::setImageWithURL(*shareImgView, ImageService::getImageUrl3(img, 80),
                                             MImageCache::sharedImageCache().imageFromKey("placeholder"));
      contentLabel->setFrame(ui::Rect::make(60, 5, 190, 40));
    }
    contentLabel->setNumberOfLines(2);
    timeTop = linkBottom + 10;
  }

  timeLabel->setFrame(ui::Rect::make(60, timeTop, 120, 30));
  openBtn->setFrame(ui::Rect::make(width - 39.5, timeTop - 5, 39.5, 31.5));
  delBtn->setHidden(!own);
  if (own) delBtn->setFrame(ui::Rect::make(deleteX, timeTop + 1, 50, 30));
  timeLabel->setTextAlignment(ui::TextAlignment::Left);
  setUserZanInfo(post);
}
