/*
 * Builds an invitation card from the picture, text and footer of the framed card plus a title of
 * its own. setInfoDict calls KKChatCell's version by name, then measures the two texts, sets the
 * contents and lays everything out from the size stored in the row. Own cards are placed from the
 * right edge of the screen and other users' from the left, with different margins, so a change to
 * one branch has to be weighed for the other as well.
 */
#include "chat/screen/KKTeamInviteCell.h"

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "chat/screen/CardFooterView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

KKTeamInviteCell::KKTeamInviteCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : FramedCardCell(style, std::move(reuseIdentifier), true) {
  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setFont(ui::Font::boldSystemFont(14));
  titleLabel_->setTextColor(ui::Color::black());
  titleLabel_->setNumberOfLines(2);
  titleLabel_->setBackgroundColor(ui::Color::clear());
  bgImageView()->addSubview(titleLabel_);
}

KKTeamInviteCell::~KKTeamInviteCell() = default;

void KKTeamInviteCell::setInfoDict(const base::JsonRef& message) {
  KKChatCell::setInfoDict(message);
  const base::Json row = message ? *message : base::Json::object();
  const base::Json payload = payloadOf(row);
  const std::string status = GameCommon::fieldText(row, "status");
  const double H = GameCommon::fieldNumber(row, "msgHight");
  const double W = GameCommon::fieldNumber(row, "msgWidth");
  const std::string title = GameCommon::fieldText(payload, "msg");
  const std::string description = GameCommon::fieldText(payload, "description");
  // MessageSizeFactory measures both texts with these same bounds and fonts to get the stored
  // height, so the two places have to change together.
  const ui::Size t =
      NSStringStringFrame::boundingRectWithSize(title, {200, 50}, ui::Font::boldSystemFont(14));
  const ui::Size c =
      NSStringStringFrame::boundingRectWithSize(description, {150, 80}, ui::Font::boldSystemFont(13));
  loadThumbnail(GameCommon::fieldText(payload, "img"));
  titleLabel_->setText(title);
  contentLabel()->setText(description);
  bgImageView()->setTag(rowNumber() + 1);
  attView()->show("msg_type_3", "组队邀请");
  // Without a description the title is given 5 more points, which also moves the picture down by
  // 5.
  const double th = c.height == 0 ? t.height + 5 : t.height;
  const double S = ui::Screen::main().bounds().width();
  if (isMyself()) {
    // With W 195 on a 320 point screen the bubble starts at 45 and is 220 wide, which leaves 55
    // points to its right.
    bgImageView()->setFrame(ui::Rect::make(S - W - 80, 25, W + 25, H + 25));
    titleLabel_->setFrame(ui::Rect::make(10, 10, t.width, th));
    thumbImgV()->setFrame(ui::Rect::make(10, th + 15, 40, 40));
    contentLabel()->setFrame(ui::Rect::make(55, th + 15, c.width, c.height));
    // The footer takes the bottom 30 points of a bubble that is H + 25 high.
    attView()->setFrame(ui::Rect::make(0, H + 25 - 30, W + 25, 30));
    senderNickName()->setHidden(true);
    // 15 points left of the bubble's left edge, which is at S - W - 80.
    refreshStatusPoint(status, S - W - 95, (H + 20) / 2 + 25);
  } else {
    const double y = isChatType() == "group" ? 45 : 25;
    bgImageView()->setFrame(ui::Rect::make(55, y, W + 25, H + 18));
    titleLabel_->setFrame(ui::Rect::make(20, 10, t.width, th));
    thumbImgV()->setFrame(ui::Rect::make(20, th + 20, 40, 40));
    contentLabel()->setFrame(ui::Rect::make(65, th + 20, c.width, c.height));
    attView()->setFrame(ui::Rect::make(10, H + 18 - 27, 220, 25));
    // The cell may have shown an own row before, and its status views would otherwise stay
    // visible.
    statusLabel()->setHidden(true);
    failImage()->setHidden(true);
  }
}
