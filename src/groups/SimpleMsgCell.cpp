/*
 * Adds one centred label of up to four lines to the base cell's card; the label is public, so code
 * that fills the row sets its text directly.
 */
#include "groups/SimpleMsgCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

SimpleMsgCell::SimpleMsgCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : BaseGroupMsgCell(style, reuseIdentifier, 120) {
  // At a screen width of 320 the label is 250 wide.
  contentLable = std::make_shared<ui::Label>(ui::Rect::make(30, 47, screenWidth() - 70, 60));
  contentLable->setTextAlignment(ui::TextAlignment::Center);
  contentLable->setTextColor(ui::Color::white(10.0 / 255, 0.7));
  contentLable->setFont(ui::Font::systemFont(14));
  contentLable->setNumberOfLines(4);
  contentLable->setBackgroundColor(ui::Color::clear());
  bgV->addSubview(contentLable);
}
