#pragma once
// The level-up dialog: the level-up picture with the new level on it.

#include <memory>
#include <string>

#include "widgets/BaseDialogView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class UpgradeView : public BaseDialogView {
 public:
  explicit UpgradeView(const ui::Rect& frame);

  // The new level, shown as it is.
  void setExperience(const std::string& experience);

  std::shared_ptr<ui::ImageView> bgView;
  std::shared_ptr<ui::Label> leveLable;
};
