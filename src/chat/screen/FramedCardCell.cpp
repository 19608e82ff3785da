/*
 * Puts a thumbnail, a bold text and a footer strip into the bubble of a chat cell. The constructor
 * creates them once; layoutJoinCard then sets text and frames from the row's stored "msgHight" and
 * "msgWidth", with separate measures for the user's own card and another's. The picture is a step
 * of its own, loadThumbnail, which leaves the frames alone.
 */
#include "chat/screen/FramedCardCell.h"

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "chat/screen/CardFooterView.h"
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

FramedCardCell::FramedCardCell(ui::TableViewCellStyle style, std::string reuseIdentifier,
                               bool wideRule)
    : KKChatCell(style, std::move(reuseIdentifier)) {
  thumbImgV_ = std::make_shared<ui::ImageView>();
  thumbImgV_->layer()->setCornerRadius(5);
  thumbImgV_->setClipsToBounds(true);
  bgImageView()->addSubview(thumbImgV_);
  contentLabel_ = std::make_shared<ui::Label>();
  contentLabel_->setFont(ui::Font::boldSystemFont(13));
  contentLabel_->setTextColor(ui::Color::gray());
  contentLabel_->setBackgroundColor(ui::Color::clear());
  contentLabel_->setTextAlignment(ui::TextAlignment::Left);
  contentLabel_->setNumberOfLines(0);
  bgImageView()->addSubview(contentLabel_);
  attView_ = std::make_shared<CardFooterView>(wideRule);
  bgImageView()->addSubview(attView_);
}

FramedCardCell::~FramedCardCell() = default;

void FramedCardCell::loadThumbnail(const base::Json& imgList) {
  UIImageViewNetImage::setImageWithURL(*thumbImgV_, ImageService::getImageStr(imgList, 70),
                                       ui::Image::named("dynamicIMG"));
}

void FramedCardCell::layoutJoinCard(const base::Json& row, const std::string& text,
                                    bool tallOther) {
  const std::string status = GameCommon::fieldText(row, "status");
  const double H = GameCommon::fieldNumber(row, "msgHight");
  const double W = GameCommon::fieldNumber(row, "msgWidth");
  const double S = ui::Screen::main().bounds().width();
  // The text is measured against a box of 150 by 80; the result sizes the label and decides below
  // whether the bubble grows.
  const ui::Size content =
      NSStringStringFrame::boundingRectWithSize(text, {150, 80}, ui::Font::boldSystemFont(13));
  contentLabel_->setText(text);
  // Row 0 gets tag 1, so a reader of the tag has to subtract 1.
  bgImageView()->setTag(rowNumber() + 1);
  attView_->show("msg_type_2", "角色详情");
  const bool tall = content.height > 40;
  if (isMyself()) {
    // With H 60 a tall text gives a bubble of 92 and a footer at 62, a short one 85 and 55. The
    // bubble's right edge stays at S - 55 whatever W is, since x is S - W - 80 and the width W +
    // 25.
    const double height = tall ? H + 32 : H + 25;
    bgImageView()->setFrame(ui::Rect::make(S - W - 80, 25, W + 25, height));
    thumbImgV_->setFrame(ui::Rect::make(10, 10, 40, 40));
    contentLabel_->setFrame(ui::Rect::make(55, 10, content.width, content.height));
    attView_->setFrame(ui::Rect::make(0, height - 30, W + 15, 30));
    refreshStatusPoint(status, S - W - 95, (H + 20) / 2 + 25);
  } else {
    const double y = isChatType() == "group" ? 45 : 25;
    // With H 60 the bubble is 78 high, or 93 for a tall text when tallOther is set. The footer
    // starts 30 above the bottom edge in both cases, so one of 25 leaves a gap of 5.
    const double height = tallOther && tall ? H + 33 : H + 18;
    bgImageView()->setFrame(ui::Rect::make(55, y, W + 25, height));
    thumbImgV_->setFrame(ui::Rect::make(20, 10, 40, 40));
    contentLabel_->setFrame(ui::Rect::make(65, 10, content.width, content.height));
    attView_->setFrame(ui::Rect::make(10, height - 30, W + 15, tallOther ? 25 : 30));
  }
}
