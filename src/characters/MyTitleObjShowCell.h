#pragma once
// One of the user's titles in the managing list: the rarity badge, the title's name in its rarity
// colour, the holding character's game icon and name, and the eye that makes it the shown title.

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

class MyTitleObjShowCell;

// The owner of the rows: a row tap and an eye tap.
class MyTitleEditDelegate {
 public:
  virtual ~MyTitleEditDelegate() = default;
  virtual void showCellSelectClick(MyTitleObjShowCell& cell) = 0;
  virtual void eyeBtnCick(MyTitleObjShowCell& cell) = 0;
};

class MyTitleObjShowCell : public ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 60.5;

  MyTitleObjShowCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  void cellSelectClick();
  void clickEyeBtn();

  // Not owned: the screen that holds the table.
  MyTitleEditDelegate* myCellDelegate = nullptr;
  std::shared_ptr<ui::ImageView> heardImg;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> characterLabel;
  std::shared_ptr<ui::ImageView> gameImg;
  std::shared_ptr<ui::Button> eyeBtn;
  std::optional<ui::IndexPath> myIndexPath;
  bool isTitleShowLight = false;

 private:
  void setupNewFunction();

  std::shared_ptr<ui::Button> rowButton_;
};
