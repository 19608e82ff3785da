/*
 * Shows one comment from a layout whose texts and heights are already measured. The constructor
 * builds the views and their tap handlers once; setLayout then swaps in each comment's content and
 * adjusts the frames. Taps reach the delegate through the raw cell pointer, looked up at tap time,
 * so without a cell or delegate they do nothing. Some views sit in contentView and some directly
 * in this view; both share one origin, so their coordinates match.
 */
#include "feed/cells/WBReplyStatusView.h"

#include "feed/cells/ZVCircleReplyTableViewCell.h"
#include "feed/records/FeedRecordMapper.h"
#include "feed/records/ReplyStatus.h"
#include "feed/records/WBUser.h"
#include "feed/records/ZVCircleReplyLayout.h"
#include "media/UIButtonNetImage.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/RichTextLabel.h"
#include "ui/RichTextLayout.h"
#include "ui/Screen.h"

namespace {

constexpr double kReplyLeft = 70;

std::shared_ptr<ui::RichTextLabel> makeReplyLabel(const ui::Rect& frame) {
  auto label = std::make_shared<ui::RichTextLabel>(frame);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

WBReplyStatusView::WBReplyStatusView(const ui::Rect& frame) : ui::View(frame) {
  const double W = ui::Screen::main().size().width;
  // Only a frame with both sides zero is replaced, and its origin is kept.
  if (frame.width() == 0 && frame.height() == 0) setFrame(ui::Rect::make(frame.x(), frame.y(), W, 1));
  setBackgroundColor(ui::Color::clear());

  contentView = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 1));
  contentView->setBackgroundColor(ui::Color::clear());
  addSubview(contentView);

  bottomLine = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0.5, W, 0.5));
  bottomLine->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  bottomLine->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleTopMargin);
  contentView->addSubview(bottomLine);

  avatarView = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, 10, 50, 50));
  avatarView->setClipsToBounds(true);
  avatarView->layer()->setCornerRadius(5);
  avatarView->setContentMode(ui::ContentMode::ScaleAspectFill);
  avatarView->addTarget(
      [this](ui::Control&) {
        if (cell && cell->delegate) cell->delegate->cellDidClickUserHead(*cell);
      },
      ui::ControlEvents::TouchUpInside);
  addSubview(avatarView);

  nameLabel = makeReplyLabel(ui::Rect::make(kReplyLeft, 10, 200, 20));
  nameLabel->setTextVerticalAlignment(ui::TextVerticalAlignment::Center);
  addSubview(nameLabel);

  timeLabel = makeReplyLabel(ui::Rect::make(0, 10, 100, 20));
  contentView->addSubview(timeLabel);

  // The width leaves 70 free on the left and 10 on the right. setLayout reuses it and changes only
  // the top and the height.
  textLabel = makeReplyLabel(ui::Rect::make(kReplyLeft, 20, W - 80, 0));
  textLabel->setTextVerticalAlignment(ui::TextVerticalAlignment::Top);
  textLabel->setHighlightTapAction([this](ui::RichTextLabel&, const ui::RichTextLayout& laidOut, ui::TextRange range, ui::Rect) {
    const auto* item = laidOut.highlightAt(range.location);
    // Only a highlight that carries "destUser" reacts; a tap on any other one ends here.
    if (!item || !item->highlight.userInfo.contains("destUser")) return;
    if (!cell || !cell->delegate) return;
    cell->delegate->cellDidClickDestUser(*cell, FeedRecordMapper::modelWithJSON<WBDestUser>(item->highlight.userInfo["destUser"]));
  });
  contentView->addSubview(textLabel);
}

void WBReplyStatusView::setLayout(std::shared_ptr<ZVCircleReplyLayout> layout) {
  layout_ = std::move(layout);
  // A null layout, or one without a status, is stored but leaves the views as they were.
  if (!layout_ || !layout_->status) return;
  const double height = layout_->height;
  setFrame(ui::Rect::make(frame().x(), frame().y(), frame().width(), height));
  contentView->setFrame(ui::Rect::make(0, 0, contentView->frame().width(), height));
  bottomLine->setFrame(ui::Rect::make(0, height - 0.5, contentView->frame().width(), 0.5));

  const std::string head = layout_->status->commentUser ? layout_->status->commentUser->img : "";
  UIButtonNetImage::setImageWithURL(*avatarView, ImageService::getImageStr(base::Json(head), 100), ui::ControlState::Normal,
                                    ui::Image::named("people_man.png"));

  nameLabel->setTextLayout(layout_->nameTextLayout);
  const double nameWidth = layout_->nameTextLayout ? layout_->nameTextLayout->textBoundingSize().width : 0;
  // The frame is exactly as wide as the measured name, or zero without a name layout.
  nameLabel->setFrame(ui::Rect::make(kReplyLeft, 10, nameWidth, layout_->profileHeight));

  timeLabel->setTextLayout(layout_->timeTextLayout);
  const double timeWidth = layout_->timeTextLayout ? layout_->timeTextLayout->textBoundingSize().width : 0;
  // Aligned to the right: with a content width of 320 and a time 60 wide, the label starts at 250
  // and ends 10 short of the edge.
  timeLabel->setFrame(ui::Rect::make(contentView->frame().maxX() - 10 - timeWidth, 10, timeWidth, layout_->profileHeight));

  textLabel->setTextLayout(layout_->textLayout);
  // A profileHeight of 20 puts the text at 30, just where the name's frame, which starts at 10,
  // ends.
  textLabel->setFrame(ui::Rect::make(kReplyLeft, layout_->profileHeight + 10, textLabel->frame().width(), layout_->textHeight));
  setNeedsDisplay();
}
