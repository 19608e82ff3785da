#pragma once
// A player row of the current match: the hero picture (a tap on it is reported to the delegate),
// the character name, the judged weight, a one-line record, the number of judgements, an arrow and
// the badge picture.

#include <memory>
#include <string>

#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class LookCurrentCell;

class LookCurrentCellDelegate {
 public:
  virtual ~LookCurrentCellDelegate() = default;
  virtual void headOnClick(LookCurrentCell& cell) {}
};

class LookCurrentCell : public ui::TableViewCell {
 public:
  LookCurrentCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> headImage;
  std::shared_ptr<ui::Button> headBtn;
  std::shared_ptr<ui::Label> nameView;
  std::shared_ptr<ui::Label> weightView;
  std::shared_ptr<ui::Label> infoView;
  std::shared_ptr<ui::Label> comCountLable;
  std::shared_ptr<ui::ImageView> iconImage;
  ui::IndexPath indexPath;
  std::shared_ptr<ui::ImageView> tagImage;
  // Not owned.
  LookCurrentCellDelegate* delegate = nullptr;
};
