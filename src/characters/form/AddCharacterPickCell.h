#pragma once
// The game row of the character bind form: the same views as a list row, the game's icon.

#include "characters/form/BaseAddChatcterCell.h"

class AddCharacterPickCell : public BaseAddChatcterCell {
 public:
  AddCharacterPickCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
      : BaseAddChatcterCell(style, std::move(reuseIdentifier)) {}
};
