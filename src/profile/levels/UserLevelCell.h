#pragma once
// The row of a user's level: the caption, the experience bar with its figures (dark on the
// track, white where the fill lies under them), the level, an arrow and the red dot of the daily
// reward.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class MsgNotifityView;
class ProgressBarView;

class UserLevelCell : public ui::TableViewCell {
 public:
  UserLevelCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // The dot follows the daily reward flag: shown for "NO", hidden for any other value, left as
  // it is when no flag is stored.
  void showDotView();
  // The bar at `progress` (0 ... 1) with its figures, both copies laid over the bar.
  void setExperience(double progress, const std::string& figures);

  std::shared_ptr<ui::Label> titleTextLable;
  std::shared_ptr<ProgressBarView> progressBarView;
  // The figures over the track, and their white copy clipped to the fill.
  std::shared_ptr<ui::Label> progressTrackText;
  std::shared_ptr<ui::View> progressFillClip;
  std::shared_ptr<ui::Label> progressText;
  std::shared_ptr<ui::Label> leveText;
  std::shared_ptr<ui::ImageView> arrow;
  std::shared_ptr<MsgNotifityView> dotView;
};
