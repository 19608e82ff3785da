/*
 * Adds a text field to the views the base row has already built, so it lies on top of them.
 */
#include "characters/form/AddCharacterInputCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Screen.h"
#include "ui/TextField.h"

AddCharacterInputCell::AddCharacterInputCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : BaseAddChatcterCell(style, std::move(reuseIdentifier)) {
  const double w = ui::Screen::main().size().width;
  // Starts at 37.5 like the base labels but runs on over the arrow, ending 3 points before the
  // screen edge.
  inputTextView_ = std::make_shared<ui::TextField>(ui::Rect::make(37.5, 0, w - 40.5, 44));
  inputTextView_->setReturnKeyType(ui::ReturnKeyType::Done);
  inputTextView_->setFont(ui::Font::boldSystemFont(15));
  inputTextView_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  inputTextView_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(inputTextView_);
}
