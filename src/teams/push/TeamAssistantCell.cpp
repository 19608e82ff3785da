/*
 * Builds the row of one recommended team and fits its second line to the title and the time. The
 * constructor places the views at starting positions and connects the avatar tap. The table's
 * owner then fills in the texts and calls refreText, which reads the title already set, so it has
 * to come last. Avatar taps leave through the delegate with the cell itself as argument.
 */
#include "teams/push/TeamAssistantCell.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextLayout.h"

TeamAssistantCell::TeamAssistantCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::SwipeOptionsTableViewCell(style, reuseIdentifier) {
  const double width = ui::Screen::main().bounds().width();
  setBackgroundColor(ui::Color::whiteColor());

  headImg = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 60, 60));
  headImg->layer()->setCornerRadius(5);
  headImg->setClipsToBounds(true);
  // Touches must be enabled on the image, or the recognizer added below gets none.
  headImg->setUserInteractionEnabled(true);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget([this](ui::GestureRecognizer& recognizer) { headImageOnCLick(recognizer); });
  headImg->addGestureRecognizer(tap);
  contentView()->addSubview(headImg);

  titleLabel = GameCommon::buildLabelinitWithFrame(ui::Rect::make(80, 10, width - 110, 40),
                                                   ui::Font::systemFont(14), ui::Color::black(),
                                                   ui::Color::clear(), ui::TextAlignment::Left);
  titleLabel->setNumberOfLines(2);
  contentView()->addSubview(titleLabel);

  gameIconImg = std::make_shared<ui::ImageView>(ui::Rect::make(80, 53, 15, 15));
  contentView()->addSubview(gameIconImg);

  contentLabel = GameCommon::buildLabelinitWithFrame(ui::Rect::make(100, 50, width - 190, 20),
                                                     ui::Font::systemFont(12), ui::Color::gray(),
                                                     ui::Color::clear(), ui::TextAlignment::Left);
  contentView()->addSubview(contentLabel);

  timeLabel = GameCommon::buildLabelinitWithFrame(ui::Rect::make(width - 95, 50, 90, 20),
                                                  ui::Font::systemFont(12), ui::Color::gray(),
                                                  ui::Color::clear(), ui::TextAlignment::Right);
  contentView()->addSubview(timeLabel);

  MemberImage = std::make_shared<ui::ImageView>(ui::Rect::make(width - 30, 0, 30, 30));
  contentView()->addSubview(MemberImage);

  // The half-point line starts at 79.5 and so ends exactly at the 80-point row height.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 79.5, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(225, 225, 225, 0.8));
  contentView()->addSubview(line);
}

void TeamAssistantCell::refreText(const std::string& timeText) {
  const double width = ui::Screen::main().bounds().width();
  const double measured =
      ui::TextLayout::measure(titleLabel->text(), titleLabel->font(),
                              {width - 110, ui::TextLayout::kUnlimited}, ui::LineBreakMode::CharWrap)
          .height;
  // The lower line hangs from this height. A title measured at 17 puts the icon at y 35 and the
  // labels at 32; one measured at 60 is cut to 40 and puts the labels at 55, ending at 75, still
  // above the separator.
  const double h = std::min(measured, kTitleMaxHeight);
  titleLabel->setFrame(ui::Rect::make(80, 10, width - 112, h));
  gameIconImg->setFrame(ui::Rect::make(80, h + 18, 15, 15));
  // Measured in a bold 16-point font, larger than the label's own 12 points, which leaves the time
  // some slack.
  const double tw = ui::TextLayout::measure(timeText, ui::Font::boldSystemFont(16),
                                            {ui::TextLayout::kUnlimited, 15}, ui::LineBreakMode::CharWrap)
                        .width;
  timeLabel->setFrame(ui::Rect::make(width - tw - 5, h + 15, tw, 20));
  // Takes what the time leaves over: on a 320-point screen with tw 60, the time starts at 255 and
  // this label runs from 100 to 255.
  contentLabel->setFrame(ui::Rect::make(100, h + 15, width - 100 - tw - 5, 20));
}

void TeamAssistantCell::headImageOnCLick(ui::GestureRecognizer&) {
  if (delegate_ != nullptr) delegate_->enterInfoPageWithCell(*this);
}
