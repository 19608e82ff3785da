#pragma once
// A game row of the players playing now: the game's icon, name and introduction, and the line
// of its players' names with their number.

#include <memory>

#include "discover/playing/LabelsView.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class PeopleArePlayingCell;

class PeopleArePlayingCellDelegate {
 public:
  virtual ~PeopleArePlayingCellDelegate() = default;
  virtual void didDownBtnAction(PeopleArePlayingCell& cell) {}
  virtual void clickTagWithUserid(const std::string& userId) {}
};

class PeopleArePlayingCell : public ui::TableViewCell, public LabelsViewDelegate {
 public:
  static constexpr double kRowHeight = 93.5;

  explicit PeopleArePlayingCell(const std::string& reuseIdentifier);
  ~PeopleArePlayingCell() override;

  void didDownBtn(ui::Control& sender);
  std::optional<std::string> tagTextString(LabelsView& view, const base::Json& tagInfo) override;
  void tagLabelClickAction(LabelsView& view, const base::Json& tagInfo) override;

  std::shared_ptr<ui::ImageView> headImageV;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> contentLabel;
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ui::View> lineLabel1;
  std::shared_ptr<ui::Button> downBtn;
  std::shared_ptr<LabelsView> lll;
  // Not owned.
  PeopleArePlayingCellDelegate* delegate = nullptr;
};
