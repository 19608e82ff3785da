/*
 * Builds the row's views once and leaves the icon and name without a final place, since that
 * depends on the text. Whoever fills in characterLable must call reloadCell afterwards, each time
 * the text changes.
 */
#include "teams/push/SelectCharacterCell.h"

#include <algorithm>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

SelectCharacterCell::SelectCharacterCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  tlb = std::make_shared<ui::Label>(ui::Rect::make(20, 12.5, 40, 20));
  tlb->setText("角色");
  tlb->setFont(ui::Font::systemFont(16));
  tlb->setTextColor(ui::Color::rgb255(123, 123, 123));
  tlb->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(tlb);
  headImageView = std::make_shared<ui::ImageView>(ui::Rect::make(0, 12.5, 20, 20));
  contentView()->addSubview(headImageView);
  // Zero width keeps the name invisible until reloadCell sizes it.
  characterLable = std::make_shared<ui::Label>(ui::Rect::make(0, 12.5, 0, 20));
  characterLable->setFont(ui::Font::systemFont(14));
  characterLable->setTextColor(ui::Color::black());
  characterLable->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(characterLable);
}

void SelectCharacterCell::reloadCell() {
  const double w = ui::Screen::main().bounds().width();
  // The cap of w - 113 stops the icon at x = 60, where the title ends. On a width of 320, text 100
  // wide sits from 190 to 290 and the icon from 167 to 187.
  const double textWidth = std::min(
      ui::TextLayout::measure(characterLable->text(), characterLable->font(), {w - 113, 20}, ui::LineBreakMode::WordWrap, 1)
          .width,
      w - 113);
  characterLable->setFrame(ui::Rect::make(w - 30 - textWidth, 12.5, textWidth, 20));
  headImageView->setFrame(ui::Rect::make(w - 53 - textWidth, 12.5, 20, 20));
}
