#pragma once
// One team-push preference in the preference list: its category, what it pushes, and the image
// that acts as its on/off switch.

#include <memory>
#include <string>

#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class GestureRecognizer;
class ImageView;
class Label;
}  // namespace ui

class TeamMsgPushCell;

class TeamMsgPushDelegate {
 public:
  virtual ~TeamMsgPushDelegate() = default;
  // The switch of the cell was tapped.
  virtual void switchDelegateAction(TeamMsgPushCell& cell) = 0;
};

class TeamMsgPushCell : public ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 65;

  TeamMsgPushCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  void changeSwitch(ui::GestureRecognizer& recognizer);

  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Label> contentLabel;
  std::shared_ptr<ui::ImageView> stopImg;
  std::shared_ptr<ui::ImageView> cellSwitch;
  ui::IndexPath m_indexPath;
  // Not owned: the list clears nothing, it outlives its cells.
  TeamMsgPushDelegate* sswitchDelegate = nullptr;
};
