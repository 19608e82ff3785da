/*
 * Adds to the inherited member row a grey label, 50 wide and starting 60 from the screen's right
 * edge, which leaves a margin of 10; its text is set by whoever fills the row.
 */
#include "chat/screen/AiAllCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

AiAllCell::AiAllCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : GroupSelectUserCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  aicount_ = std::make_shared<ui::Label>(ui::Rect::make(width - 60, 0, 50, kRowHeight));
  aicount_->setBackgroundColor(ui::Color::clear());
  aicount_->setTextColor(ui::Color::rgb255(153, 153, 153));
  aicount_->setFont(ui::Font::systemFont(14));
  contentView()->addSubview(aicount_);
}

AiAllCell::~AiAllCell() = default;
