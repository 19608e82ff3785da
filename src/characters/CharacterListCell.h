#pragma once
// One row of the user's game characters: the round head picture with its certification badge,
// the name, the game's icon with the realm and combat power, and the certify / bind-again button.

#include <memory>
#include <optional>
#include <string>

#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class CharacterListCell;

// What the row reports; the row's button sends `authButtonClick`.
class NewMyCharacterEditDelegate {
 public:
  virtual ~NewMyCharacterEditDelegate() = default;
  virtual void deleButtonClick(CharacterListCell& cell) {}
  virtual void authButtonClick(CharacterListCell& cell) {}
};

class CharacterListCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "myCharacter";

  CharacterListCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // The row's button: hands the row to the delegate.
  void authBtnClick();

  NewMyCharacterEditDelegate* myDelegate = nullptr;
  std::shared_ptr<ui::ImageView> heardImg;
  std::shared_ptr<ui::ImageView> authBg;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> realmLabel;
  std::shared_ptr<ui::ImageView> gameImg;
  std::shared_ptr<ui::Button> authBtn;
  std::optional<ui::IndexPath> myIndexPath;
};
