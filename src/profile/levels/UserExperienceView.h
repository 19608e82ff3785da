#pragma once
// The daily reward offer on a plain view of its own: its own dimmed background and white box, the
// offered experience, a button that takes it, and its own pop-in and pop-out. It never closes by
// itself; it starts hidden.

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
class UserExperienceView;

class UserExperienceViewDelegate {
 public:
  virtual ~UserExperienceViewDelegate() = default;
  virtual void userPickReward(UserExperienceView& view) {}
};

class UserExperienceView : public ui::View {
 public:
  explicit UserExperienceView(const ui::Rect& frame);

  // Shown as it is.
  void setExperience(const std::string& experience);
  void setDDD();
  void showSelf();
  void hideSelf();
  void pickReward();
  void showAlertAction();
  void hideAlertAction();
  // The end of the pop-out: the box goes, then the view.
  void animationDidStop(bool finished);

  // Not retained.
  UserExperienceViewDelegate* experienceViewDelegate = nullptr;

  std::shared_ptr<ui::View> m_shareViewBg;
  std::shared_ptr<ui::View> m_shareView;
  std::shared_ptr<ui::Label> titleLable;
  std::shared_ptr<ui::Label> experienceCount;
  std::shared_ptr<ui::Label> contentLable;
  std::shared_ptr<ui::Button> sendBtn;
};
