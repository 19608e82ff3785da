/*
 * Lays out a fixed header cell once, in its constructor: a rounded panel split into two tappable
 * halves, and under it a caption with room for an honour picture. Each half is a plain button
 * carrying a tag, with the pictures and texts laid over it as separate views. A tap goes through
 * selectClick, which passes the button's tag to Ldelegate, so the page alone decides what opens.
 * HonorImage starts without a picture; the constructor only places it.
 */
#include "characters/records/MiddleTableViewCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

namespace {

const ui::Color kEntryEdge = ui::Color::rgb255(223, 224, 225);
const ui::Color kEntryDark = ui::Color::rgb255(78, 78, 78);
const ui::Color kEntryGrey = ui::Color::white(178.0 / 255);

std::shared_ptr<ui::Label> entryLabel(const ui::Rect& frame, const char* text, ui::Color color, double size) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setTextColor(color);
  label->setFont(ui::Font::systemFont(size));
  return label;
}

}  // namespace

MiddleTableViewCell::MiddleTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  setBackgroundColor(ui::Color::white(240.0 / 255));
  layer()->setBorderWidth(0.5);
  layer()->setBorderColor(kEntryEdge);

  BGView = std::make_shared<ui::View>(ui::Rect::make(5, 10, W - 10, 60));
  BGView->setBackgroundColor(ui::Color::rgb255(248, 249, 250));
  BGView->layer()->setBorderWidth(0.5);
  BGView->layer()->setBorderColor(kEntryEdge);
  BGView->layer()->setCornerRadius(5);
  contentView()->addSubview(BGView);

  // Everything on the right is measured from this middle. On a 375 point screen the panel is 365
  // wide and half is 182.5, so the line stands at 182, the right picture at 203 and its texts at
  // 243.
  const double half = BGView->frame().width() / 2;
  // The handler holds a plain pointer to the cell, so the buttons must not be kept in use after
  // the cell is gone.
  auto entry = [this](int64_t tag, double x, double width) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(x, 0, width, 60));
    button->setTag(tag);
    button->addTarget([this](ui::Control& sender) { selectClick(static_cast<ui::Button&>(sender)); },
                      ui::ControlEvents::TouchUpInside);
    BGView->addSubview(button);
    return button;
  };
  leftButton = entry(kKeywordTag, 0, half);
  rightButton = entry(kCurrentMatchTag, half, half);

  QueryImage = std::make_shared<ui::ImageView>(ui::Rect::make(20, 14, 32, 32));
  QueryImage->setImage(ui::Image::named("关键词"));
  QueryLabel = entryLabel(ui::Rect::make(60, 16, 100, 12), "关键词查询", kEntryDark, 12);
  AdviceQueryLabel = entryLabel(ui::Rect::make(60, 34, 100, 10), "为您量身打造", kEntryGrey, 10);
  LineView = std::make_shared<ui::View>(ui::Rect::make(half - 0.5, 10, 0.5, 39));
  LineView->setBackgroundColor(kEntryGrey);
  InformationImage = std::make_shared<ui::ImageView>(ui::Rect::make(LineView->frame().x() + 21, 14, 32, 32));
  InformationImage->setImage(ui::Image::named("偷看战绩"));
  const double textX = InformationImage->frame().x() + 40;
  InformationLabel = entryLabel(ui::Rect::make(textX, 16, 100, 12), "偷看对战信息", kEntryDark, 12);
  InformationQueryLabel = entryLabel(ui::Rect::make(textX, 34, 100, 10), "及时调整对线策略", kEntryGrey, 10);
  // The pictures and texts sit over the entries and let their taps through.
  for (const std::shared_ptr<ui::View>& view :
       std::initializer_list<std::shared_ptr<ui::View>>{QueryImage, QueryLabel, AdviceQueryLabel, LineView,
                                                        InformationImage, InformationLabel, InformationQueryLabel}) {
    view->setUserInteractionEnabled(false);
    BGView->addSubview(view);
  }

  RecordLabel = entryLabel(ui::Rect::make(10, 81, 50, 12), "最近战绩", kEntryDark, 12);
  contentView()->addSubview(RecordLabel);
  // The picture ends 10 points before the right edge, matching the caption's left margin.
  HonorImage = std::make_shared<ui::ImageView>(ui::Rect::make(W - 80, 72, 70, 30));
  contentView()->addSubview(HonorImage);
}

void MiddleTableViewCell::selectClick(ui::Button& sender) {
  // A cell whose Ldelegate was not set ignores its taps.
  if (Ldelegate) Ldelegate->nav(sender.tag());
}
