/*
 * Lays out an article row by hand. The constructor creates all views with empty frames, and the
 * setters give them their place and content. setName measures the title and keeps its height in
 * `index`; setTime, setHeadImage and setContent add that height to their own offsets, so a changed
 * title needs them to run again. The card itself gets its size in setHeadImage, and the video
 * marks lie inside the thumbnail, independent of the title.
 */
#include "characters/views/ZVForteStategyCell.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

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

namespace {

const ui::Color kStrategySeparator = ui::Color::rgb255(232, 232, 232);
const ui::Color kStrategyGrey = ui::Color::rgb255(178, 178, 178);

// Read afresh by each setter, so a new screen width takes effect when the setters next run; frames
// already set keep the old one.
double strategyScreenWidth() { return ui::Screen::main().bounds().width(); }

}  // namespace

ZVForteStategyCell::ZVForteStategyCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
  setBackgroundColor(ui::Color::clear());
  setupCellBackground();
  createUI();
}

void ZVForteStategyCell::setupCellBackground() {
  // The selection style stays Default, but this clear view stands in for its highlight, so a
  // selected row looks unchanged.
  auto selected = std::make_shared<ui::View>(bounds());
  selected->setBackgroundColor(ui::Color::clear());
  setSelectedBackgroundView(selected);
}

void ZVForteStategyCell::createUI() {
  index = 0;
  bgView = std::make_shared<ui::ImageView>(ui::Rect{});
  bgView->setBackgroundColor(ui::Color::whiteColor());
  contentView()->addSubview(bgView);
  view = std::make_shared<ui::View>(ui::Rect{});
  Tview = std::make_shared<ui::View>(ui::Rect{});
  for (const auto& separator : {view, Tview}) {
    separator->setBackgroundColor(kStrategySeparator);
    bgView->addSubview(separator);
  }
  nameLabel = std::make_shared<ui::Label>(ui::Rect{});
  nameLabel->setFont(ui::Font::systemFont(16));
  nameLabel->setTextColor(ui::Color::rgb255(78, 78, 78));
  nameLabel->setNumberOfLines(0);
  bgView->addSubview(nameLabel);
  timeLabel = std::make_shared<ui::Label>(ui::Rect{});
  timeLabel->setFont(ui::Font::systemFont(10));
  timeLabel->setTextColor(kStrategyGrey);
  bgView->addSubview(timeLabel);

  // The thumbnail is a sibling of the card, added after it, and so is drawn over it. The marks are
  // its children: their frames count from the thumbnail's corner, and the dark strip is added
  // before the camera mark and the play time so that it lies beneath them.
  HeadImage = std::make_shared<ui::ImageView>(ui::Rect{});
  contentView()->addSubview(HeadImage);
  playBtn = std::make_shared<ui::ImageView>(ui::Rect{});
  playBtn->setImage(ui::Image::named("playbtn"));
  HeadImage->addSubview(playBtn);
  shadowView = std::make_shared<ui::View>(ui::Rect{});
  shadowView->setBackgroundColor(ui::Color::black().withAlpha(0.2));
  HeadImage->addSubview(shadowView);
  playimage = std::make_shared<ui::ImageView>(ui::Rect{});
  HeadImage->addSubview(playimage);
  playtime = std::make_shared<ui::Label>(ui::Rect{});
  playtime->setFont(ui::Font::systemFont(10));
  playtime->setTextColor(ui::Color::whiteColor());
  HeadImage->addSubview(playtime);

  contentLabel = std::make_shared<ui::Label>(ui::Rect{});
  contentLabel->setFont(ui::Font::systemFont(14));
  contentLabel->setTextColor(kStrategyGrey);
  contentLabel->setNumberOfLines(3);
  bgView->addSubview(contentLabel);
}

void ZVForteStategyCell::setName(const std::string& text) {
  name = text;
  const double W = strategyScreenWidth();
  // Measured with the label's own font and width; if either changes in one place only, the title
  // is cut off or leaves a gap.
  const double h = ui::TextLayout::measure(text, ui::Font::systemFont(16), ui::Size{W - 25, ui::TextLayout::kUnlimited}).height;
  nameLabel->setFrame(ui::Rect::make(15, 15, W - 25, h));
  nameLabel->setText(text);
  index = h;
  // The card ends at h + 45 + 65 + 20 = h + 130, so 7 points stay free below it: a title 20 high
  // gives a row of 157.
  cellHeight = static_cast<float>(h + 137);
}

void ZVForteStategyCell::setTime(const std::string& text) {
  time = text;
  // The title ends at 15 + index, so the time starts 8 points under it: for a title 20 high at 43.
  timeLabel->setFrame(ui::Rect::make(15, index + 23, 50, 10));
  timeLabel->setText(DateTimeManager::singleton().compareLastLoadingActiveTime(text));
}

void ZVForteStategyCell::setHeadImage(const std::string& key) {
  headImage = key;
  const double W = strategyScreenWidth();
  HeadImage->setFrame(ui::Rect::make(15, index + 45, 110, 65));
  // The requested 220 x 130 is twice the 110 x 65 frame, for sharpness on dense screens.
  UIImageViewNetImage::setImageWithURL(*HeadImage, ImageService::getImageUrl(key, 220, 130),
                                       ui::Image::named("bg_20150109B"));
  // For a title 20 high the thumbnail spans 65 to 130 and the card is 150 high, with the lower
  // separator on its edge.
  const double bottom = HeadImage->frame().maxY();
  bgView->setFrame(ui::Rect::make(0, 0, W, bottom + 20));
  view->setFrame(ui::Rect::make(0, 0, W, 0.5));
  Tview->setFrame(ui::Rect::make(0, bottom + 20, W, 0.5));
}

void ZVForteStategyCell::setContent(const std::string& text) {
  content = text;
  const double W = strategyScreenWidth();
  // The width leaves 140 on the left, past the thumbnail's right edge at 125, and 10 on the right.
  // This height is taken without the line spacing and serves only to choose the number of lines.
  const double c = ui::TextLayout::measure(text, ui::Font::systemFont(14), ui::Size{W - 150, ui::TextLayout::kUnlimited}).height;
  ui::TextAttributes attributes;
  attributes.font = ui::Font::systemFont(14);
  attributes.foregroundColor = kStrategyGrey;
  ui::AttributedString styled(text, attributes);
  styled.setLineSpacing(6.5);
  // A height of 17 gives one line, 34 gives two, and 45 or more gives three with the rest
  // truncated. A single line sits one point lower than several.
  const int lines = c < 22 ? 1 : c < 45 ? 2 : 3;
  const double y = lines == 1 ? index + 44 : index + 43;
  const double height = lines == 1 ? 22 : lines == 2 ? 45 : 65;
  // The label holds its lines whole: where the font's lines with the spacing stand taller than
  // the usual height, it grows to them (still within the card, which ends at h + 130).
  ui::TextLayout shown(styled);
  shown.setWidth(W - 150);
  shown.setNumberOfLines(lines);
  shown.setLineBreakMode(ui::LineBreakMode::TruncateTail);
  contentLabel->setNumberOfLines(lines);
  contentLabel->setFrame(ui::Rect::make(140, y, W - 150, std::max(height, std::ceil(shown.size().height))));
  contentLabel->setAttributedText(styled);
  contentLabel->setLineBreakMode(ui::LineBreakMode::TruncateTail);
}

std::string ZVForteStategyCell::timeFormatted(int32_t totalSeconds) {
  // 3725 gives "01:02:05". The hours are not wrapped at a day, so 90000 gives "25:00:00".
  return fmt::format("{:02d}:{:02d}:{:02d}", totalSeconds / 3600, (totalSeconds / 60) % 60, totalSeconds % 60);
}

void ZVForteStategyCell::setPlaytimestr(const std::optional<std::string>& seconds) {
  playtimestr = seconds;
  // All four marks are switched on every call, because a reused cell may still show those of an
  // earlier video. The list names its element type since the views are of different classes.
  for (const std::shared_ptr<ui::View>& mark : std::initializer_list<std::shared_ptr<ui::View>>{playtime, playBtn, playimage, shadowView})
    mark->setHidden(!seconds.has_value());
  if (!seconds) return;
  // The strip covers 50 to 65, the bottom of the 65-point thumbnail, and the time and the camera
  // mark lie within it.
  playtime->setFrame(ui::Rect::make(23, 52, 60, 10));
  playtime->setText(timeFormatted(static_cast<int32_t>(base::integerValue(*seconds))));
  playimage->setFrame(ui::Rect::make(5, 53, 14, 9));
  playimage->setImage(ui::Image::named("vidicon"));
  // In the middle of the thumbnail.
  playBtn->setFrame(ui::Rect::make(45, 22.5, 20, 20));
  playBtn->setUserInteractionEnabled(true);
  shadowView->setFrame(ui::Rect::make(0, 50, 110, 15));
}
