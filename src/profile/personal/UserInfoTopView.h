#pragma once
// The header of the personal settings menu: the signed-in user's round head picture, nickname,
// id, experience bar with its figures and level. The whole header is one button.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class Button;
class Image;
class ImageView;
class Label;
}  // namespace ui
class ProgressBarView;
class UserInfoTopView;

class UserInfoTopViewDelegate {
 public:
  virtual ~UserInfoTopViewDelegate() = default;
  virtual void onClickUserHead(UserInfoTopView& view) {}
};

class UserInfoTopView : public ui::View {
 public:
  explicit UserInfoTopView(const ui::Rect& frame);

  // Shows a user record ("img", "gender", "nickname", "userid", "level", "experience",
  // "baseExperience", "needExperience"); null changes nothing.
  void setUserInfo(const base::Json& info);
  void onCLickUserInfo();
  // "people_man.png" for the gender "0", else "people_woman.png".
  static std::string headPlaceholderImage(const std::string& gender);

  std::shared_ptr<ui::Button> bgButton;
  std::shared_ptr<ui::ImageView> headImageView;
  std::shared_ptr<ui::Label> nicknameText;
  std::shared_ptr<ui::Label> experienceText;
  std::shared_ptr<ui::Label> leveText;
  // The count in the bar: white over the filled part; the same count in dark grey lies under it
  // over the empty track, so that every part of it can be read.
  std::shared_ptr<ui::Label> progressText;
  std::shared_ptr<ui::Label> progressTrackText;
  // Clips the white count to the filled part of the bar.
  std::shared_ptr<ui::View> progressFillClip;
  std::shared_ptr<ProgressBarView> progressBarView;
  base::Json leveDict = base::Json::object();
  // Not retained.
  UserInfoTopViewDelegate* delegate = nullptr;
};
