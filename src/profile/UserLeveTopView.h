#pragma once
// The level header of the user pages: a round head picture, the experience bar with its
// figures, the level and what is missing to the next one.

#include <cstdint>
#include <memory>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ProgressBarView;

class UserLeveTopView : public ui::View {
 public:
  explicit UserLeveTopView(const ui::Rect& frame);

  // A level record ("level", "experience", "needExperience", "baseExperience", ...).
  virtual void setUserLeveInfo(const base::Json& info);
  virtual void setLeveInfo(const std::string& level, int64_t needExperience,
                           int64_t baseExperience, int64_t experience);

  std::shared_ptr<ui::ImageView> headImageView;
  std::shared_ptr<ProgressBarView> progressBarView;
  std::shared_ptr<ui::Label> progressText;
  std::shared_ptr<ui::Label> leveText;
  std::shared_ptr<ui::Label> experienceText;
  std::shared_ptr<ui::View> msgView;
  std::shared_ptr<ui::Label> msgText;
  std::shared_ptr<ui::Label> tipText;
  base::Json leveDict = base::Json::object();
};
