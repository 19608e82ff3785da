/*
 * Fills a bubble with a title, a thumbnail and a text, and stacks them by the measured height of
 * the title. setInfoDict measures both texts, sets the contents and then places the views. The
 * bubble's own size is not worked out here: it is read from the row, where it was stored after
 * MessageSizeFactory measured the title with the same titleWidth(). Font, bound and width of the
 * title therefore have to change in both places together, or the content no longer fits its
 * bubble.
 */
#include "chat/screen/KKNewsCell.h"

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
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

KKNewsCell::KKNewsCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : KKChatCell(style, std::move(reuseIdentifier)) {
  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setTextAlignment(ui::TextAlignment::Left);
  titleLabel_->setNumberOfLines(2);
  titleLabel_->setBackgroundColor(ui::Color::clear());
  titleLabel_->setTextColor(ui::Color::black());
  titleLabel_->setFont(ui::Font::boldSystemFont(14));
  bgImageView()->addSubview(titleLabel_);
  thumbImgV_ = std::make_shared<ui::ImageView>();
  thumbImgV_->layer()->setCornerRadius(5);
  thumbImgV_->setClipsToBounds(true);
  bgImageView()->addSubview(thumbImgV_);
  contentLabel_ = std::make_shared<ui::Label>();
  contentLabel_->setTextAlignment(ui::TextAlignment::Left);
  contentLabel_->setNumberOfLines(0);
  contentLabel_->setBackgroundColor(ui::Color::clear());
  contentLabel_->setTextColor(ui::Color::gray());
  contentLabel_->setFont(ui::Font::boldSystemFont(13));
  bgImageView()->addSubview(contentLabel_);
}

KKNewsCell::~KKNewsCell() = default;

// A 320 point screen gives 200 for an own card and 190 for another user's; with insets of 10 and
// 20 both end at 210 in a bubble 220 wide.
double KKNewsCell::titleWidth(double screenWidth, bool myself) {
  return screenWidth - (myself ? 120 : 130);
}

// This is 70 points less than the title gets, for the 60 point thumbnail and a 10 point gap before
// the text: 130 and 120 on a 320 point screen.
double KKNewsCell::textWidth(double screenWidth, bool myself) {
  return screenWidth - (myself ? 190 : 200);
}

void KKNewsCell::setInfoDict(const base::JsonRef& message) {
  KKChatCell::setInfoDict(message);
  const base::Json row = message ? *message : base::Json::object();
  const base::Json payload = payloadOf(row);
  const std::string status = GameCommon::fieldText(row, "status");
  const double w = GameCommon::fieldNumber(row, "msgWidth");
  const double h = GameCommon::fieldNumber(row, "msgHight");
  const std::string title = GameCommon::fieldText(payload, "title");
  const std::string text = GameCommon::fieldText(payload, "msg");
  const std::string thumb = GameCommon::fieldText(payload, "thumb");
  const double width = ui::Screen::main().bounds().width();
  const double titleW = titleWidth(width, isMyself());
  const double th =
      NSStringStringFrame::boundingRectWithSize(title, {titleW, 50}, ui::Font::boldSystemFont(14)).height;
  const ui::Size content = NSStringStringFrame::boundingRectWithSize(
      text, {textWidth(width, isMyself()), 65}, ui::Font::boldSystemFont(13));
  titleLabel_->setText(title);
  contentLabel_->setText(text);
  // A reused cell may still be loading the picture of its last row. Without the cancel, that
  // picture could arrive later and appear in a row that has no thumbnail.
  if (thumb.empty()) {
    UIImageViewNetImage::cancelCurrentImageLoad(*thumbImgV_);
    thumbImgV_->setImage(nullptr);
  } else {
    UIImageViewNetImage::setImageWithURL(*thumbImgV_, ImageService::getImageStr(base::Json(thumb), 120),
                                         ui::Image::named("placeholder"));
  }
  bgImageView()->setTag(rowNumber() + 1);
  const double inset = isMyself() ? 10 : 20;
  const double y = isMyself() ? 30 : (isChatType() == "group" ? 50 : 30);
  bgImageView()->setFrame(ui::Rect::make(50, y, w, h));
  titleLabel_->setFrame(ui::Rect::make(inset, 10, titleW, th));
  thumbImgV_->setFrame(ui::Rect::make(inset, 10 + th + 5, 60, 60));
  contentLabel_->setFrame(ui::Rect::make(inset + 70, 10 + th + 3.5, content.width, content.height));
  // The status mark is for own rows only; it stands left of the bubble, which starts at 50, at
  // half the bubble's height.
  if (isMyself()) refreshStatusPoint(status, 33, y + h / 2);
}
