#pragma once
// A typed row of the character bind form (the character's name): a text field over the place
// of the value and tip labels.

#include <memory>

#include "characters/form/BaseAddChatcterCell.h"

namespace ui {
class TextField;
}

class AddCharacterInputCell : public BaseAddChatcterCell {
 public:
  AddCharacterInputCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<ui::TextField>& inputTextView() const { return inputTextView_; }

 private:
  std::shared_ptr<ui::TextField> inputTextView_;
};
