/*
 * Adds a rounded tag image to the conversation row, spanning x 65 to 112.5, and starts the content
 * label at 115 to clear it; dotV is hidden, as this list shows no badge.
 */
#include "messages/AttentionMsgCell.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/MsgNotifityView.h"

AttentionMsgCell::AttentionMsgCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : MessageCell(style, std::move(reuseIdentifier)) {
  dotV->setHidden(true);
  tagImage = std::make_shared<ui::ImageView>(ui::Rect::make(65, 41, 47.5, 15));
  tagImage->setBackgroundColor(ui::Color::clear());
  tagImage->layer()->setCornerRadius(5);
  tagImage->setClipsToBounds(true);
  contentView()->addSubview(tagImage);
  contentLabel->setFrame(ui::Rect::make(115, 28, ui::Screen::main().bounds().width() - 142, 40));
}
