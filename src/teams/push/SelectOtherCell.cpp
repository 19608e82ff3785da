/*
 * Builds a title, a right-aligned value and a bottom line, with a preset text in both labels. The
 * value starts in a fixed frame; reloadCell refits it to the title's measured width, so call it
 * after changing the title.
 */
#include "teams/push/SelectOtherCell.h"

#include <algorithm>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

SelectOtherCell::SelectOtherCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  const double w = ui::Screen::main().bounds().width();
  tlb = std::make_shared<ui::Label>(ui::Rect::make(20, 12.5, 100, 20));
  tlb->setText("选择分类");
  tlb->setFont(ui::Font::systemFont(16));
  tlb->setTextColor(ui::Color::rgb255(123, 123, 123));
  tlb->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(tlb);
  characterLable = std::make_shared<ui::Label>(ui::Rect::make(120, 12.5, w - 150, 20));
  characterLable->setText("匹配开黑");
  characterLable->setFont(ui::Font::systemFont(14));
  characterLable->setTextColor(ui::Color::black());
  characterLable->setTextAlignment(ui::TextAlignment::Right);
  characterLable->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(characterLable);
  // The line fills 44.5 to 45, the bottom edge of a row 45 high.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 44.5, w, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(225, 225, 225, 0.8));
  contentView()->addSubview(line);
}

void SelectOtherCell::reloadCell() {
  const double w = ui::Screen::main().bounds().width();
  const double titleWidth =
      ui::TextLayout::measure(tlb->text(), ui::Font::boldSystemFont(16), {ui::TextLayout::kUnlimited, 20},
                              ui::LineBreakMode::WordWrap, 1)
          .width;
  // The title starts at 20, so the value begins 5 beyond its measured end: a width of 64 gives x =
  // 89 and, on a screen 320 wide, 201 for the value. A very long title gives zero instead of a
  // negative width.
  const double x = titleWidth + 25;
  characterLable->setFrame(ui::Rect::make(x, 12.5, std::max(0.0, w - 30 - x), 20));
}
