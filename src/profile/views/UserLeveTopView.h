#pragma once
// The level header: a round head picture, the experience bar with its figures, the level, what
// is missing to the next level and a tip under it.

#include <cstdint>
#include <memory>
#include <string>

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

  // A user record: its head picture ("img", else the placeholder of its "gender"); null changes
  // nothing.
  void setUserInfo(const base::Json& user);
  // "people_man.png" for "0", otherwise "people_woman.png".
  static std::string headPlaceholderImage(const std::string& gender);
  // A level record ("level", "experience", "needExperience", "baseExperience", "extraMsg");
  // null changes nothing.
  virtual void setUserLeveInfo(const base::Json& info);
  // The threshold of the next level is need + base; the bar shows experience over it.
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
