/*
 * Builds all views of an article row once and afterwards only refills them. The constructor
 * creates the subviews, hides the play marks and runs layout() with a title height of zero. Each
 * setter then changes its own view, and setName() alone moves the others: it measures the title,
 * stores the height and lets layout() stack time, picture, summary and panel beneath it.
 */
#include "characters/records/ZVForteStategyCell.h"

#include <fmt/format.h>

#include "app/DateTimeManager.h"
#include "base/NumberText.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/AttributedString.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

ZVForteStategyCell::ZVForteStategyCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::clear());
  const double W = ui::Screen::main().bounds().width();
  // The height stays 0 only until layout() at the end of the constructor sizes the panel around
  // its content.
  bgView_ = std::make_shared<ui::View>(ui::Rect::make(0, 10, W, 0));
  bgView_->setBackgroundColor(ui::Color::whiteColor());
  contentView()->addSubview(bgView_);
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10, 10, W - 25, 20));
  nameLabel_->setFont(ui::Font::systemFont(16));
  nameLabel_->setNumberOfLines(0);
  nameLabel_->setTextColor(ui::Color::rgb255(53, 53, 53));
  bgView_->addSubview(nameLabel_);
  timeLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10, 0, W - 20, 15));
  timeLabel_->setFont(ui::Font::systemFont(11));
  timeLabel_->setTextColor(ui::Color::rgb255(178, 178, 178));
  bgView_->addSubview(timeLabel_);
  headImage_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 0, kPictureWidth, kPictureHeight));
  headImage_->setClipsToBounds(true);
  bgView_->addSubview(headImage_);
  // Centred in the 110 by 65 picture at x 40, y 17.5. The play marks are children of the picture,
  // so they travel with it and layout() need not place them.
  playImage_ = std::make_shared<ui::ImageView>(ui::Rect::make((kPictureWidth - 30) / 2, (kPictureHeight - 30) / 2, 30, 30));
  playImage_->setImage(ui::Image::named("kr-video-player-play"));
  headImage_->addSubview(playImage_);
  videoMark_ = std::make_shared<ui::ImageView>(ui::Rect::make(2, 2, 16, 12));
  videoMark_->setImage(ui::Image::named("kr-video-player-fullscreen"));
  headImage_->addSubview(videoMark_);
  playTimeLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, kPictureHeight - 14, kPictureWidth - 4, 14));
  playTimeLabel_->setFont(ui::Font::systemFont(10));
  playTimeLabel_->setTextColor(ui::Color::whiteColor());
  playTimeLabel_->setTextAlignment(ui::TextAlignment::Right);
  headImage_->addSubview(playTimeLabel_);
  contentLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10 + kPictureWidth + 10, 0, W - kPictureWidth - 40, kPictureHeight));
  contentLabel_->setFont(ui::Font::systemFont(13));
  contentLabel_->setTextColor(ui::Color::rgb255(120, 120, 120));
  contentLabel_->setNumberOfLines(3);
  contentLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  bgView_->addSubview(contentLabel_);
  // Needs the three play views to exist already, so it comes after they are made.
  setPlaytimestr("");
  layout();
}

void ZVForteStategyCell::setName(const std::string& name) {
  const double W = ui::Screen::main().bounds().width();
  nameLabel_->setText(name);
  // The font and the width W - 25 must match those the label itself uses, or the stored height
  // will not fit the wrapped title.
  nameHeight_ = ui::TextLayout::measure(name, ui::Font::systemFont(16), ui::Size{W - 25, ui::TextLayout::kUnlimited}).height;
  // 137 is the sum of layout()'s fixed parts: 10 above the panel, 10 above the title, 8, the
  // time's 15, 9, the picture's 65 and 20 below. A title 20 high gives a row of 157. Change both
  // places together.
  cellHeight = nameHeight_ + 137;
  layout();
}

void ZVForteStategyCell::setTime(const std::string& time) {
  timeLabel_->setText(DateTimeManager::singleton().compareDynamicTime(time));
}

void ZVForteStategyCell::setHeadImage(const std::string& imageKey) {
  // 220 by 130 asks for twice the 110 by 65 view in each direction.
  UIImageViewNetImage::setImageWithURL(*headImage_, ImageService::getImageUrl(imageKey, 220, 130),
                                       ui::Image::named("bg_20150109B"));
}

void ZVForteStategyCell::setContent(const std::string& content) {
  // Line spacing belongs to attributed text, so the summary's font is given again here.
  ui::AttributedString text;
  ui::TextAttributes attributes;
  attributes.font = ui::Font::systemFont(13);
  text.append(content, attributes);
  text.setLineSpacing(6.5);
  contentLabel_->setAttributedText(text);
}

std::string ZVForteStategyCell::playTimeText(int64_t seconds) {
  // 3725 seconds gives 1 hour, 125 / 60 = 2 minutes and 5 seconds: "01:02:05". Hours are not
  // wrapped into days, so 360000 seconds gives "100:00:00".
  return fmt::format("{:02d}:{:02d}:{:02d}", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

void ZVForteStategyCell::setPlaytimestr(const std::string& seconds) {
  // The flag is applied both ways, so a row reused for an article without a video loses the marks
  // and a later video brings them back.
  const bool none = seconds.empty();
  playTimeLabel_->setHidden(none);
  playImage_->setHidden(none);
  videoMark_->setHidden(none);
  if (!none) playTimeLabel_->setText(playTimeText(base::integerValue(seconds)));
}

// Works from nameHeight_ alone, top to bottom, so it can be run again whenever the title changes.
void ZVForteStategyCell::layout() {
  const double W = ui::Screen::main().bounds().width();
  nameLabel_->setFrame(ui::Rect::make(10, 10, W - 25, nameHeight_));
  const double timeY = 10 + nameHeight_ + 8;
  timeLabel_->setFrame(ui::Rect::make(10, timeY, W - 20, 15));
  const double pictureY = timeY + 15 + 9;
  headImage_->setFrame(ui::Rect::make(10, pictureY, kPictureWidth, kPictureHeight));
  contentLabel_->setFrame(ui::Rect::make(10 + kPictureWidth + 10, pictureY, W - kPictureWidth - 40, kPictureHeight));
  bgView_->setFrame(ui::Rect::make(0, 10, W, pictureY + kPictureHeight + 20));
}
