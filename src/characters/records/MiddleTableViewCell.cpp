#include "characters/records/MiddleTableViewCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

MiddleTableViewCell::MiddleTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  setBackgroundColor(ui::Color::white(240.0 / 255));
  layer()->setBorderWidth(0.5);
  layer()->setBorderColor(ui::Color::rgb255(223, 224, 225));

  auto makeButton = [this, width](int64_t tag, const char* title, double x) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect::make(x, 0, width / 2, 60));
    button->setBackgroundColor(ui::Color::whiteColor());
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(ui::Color::rgb255(78, 78, 78), ui::ControlState::Normal);
    button->titleLabel()->setFont(ui::Font::systemFont(14));
    button->setTag(tag);
    button->addTarget([this, tag](ui::Control&) { selectClick(tag); }, ui::ControlEvents::TouchUpInside);
    contentView()->addSubview(button);
    return button;
  };
  keywordButton_ = makeButton(kKeywordTag, "关键词查询", 0);
  currentMatchButton_ = makeButton(kCurrentMatchTag, "偷看对战信息", width / 2 + 0.5);

  caption_ = std::make_shared<ui::Label>(ui::Rect::make(10, 70, 100, 25));
  caption_->setBackgroundColor(ui::Color::clear());
  caption_->setFont(ui::Font::systemFont(13));
  caption_->setTextColor(ui::Color::white(78.0 / 255));
  caption_->setText("最近战绩");
  contentView()->addSubview(caption_);

  HonorImage = std::make_shared<ui::ImageView>(ui::Rect::make(width - 80, 67, 70, 30));
  contentView()->addSubview(HonorImage);
}

void MiddleTableViewCell::selectClick(int64_t tag) {
  if (Ldelegate) Ldelegate->nav(tag);
}
