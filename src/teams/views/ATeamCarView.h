#pragma once
// The teammate card inside a chat bubble: the character name, the head picture, the nickname, a
// gender badge followed by up to three medals, a one-line summary, a separator and a free
// description that grows with its text; a page-number line along the bottom edge.
// TeamInviteView is the variant with a team heading and a "组队详情" bar instead of the description.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class Font;
class ImageView;
class Label;
}  // namespace ui

class ATeamCarView;

// Every operation is optional; only the invitation variant sends.
class ATeamCarViewDelegete {
 public:
  virtual ~ATeamCarViewDelegete() = default;
  virtual void joinAction(ATeamCarView& card) {}
};

class ATeamCarView : public ui::View {
 public:
  static constexpr double kMedalWidth = 30;
  static constexpr double kMedalGap = 2.5;
  static constexpr double kStripHeight = 20;

  explicit ATeamCarView(const ui::Rect& frame);
  ~ATeamCarView() override;

  // Fills the card from "characterName", "img", "nickName", "desc", "description", "gender" and
  // "medals" (a JSON array of picture ids in a text); the page-number line stays.
  virtual void setCarMsg(const base::Json& message);
  void setPageNum(const std::string& text);
  // "girlgirl" for a value whose integer is not 0, else "boyboy".
  static std::string genderImage(const base::Json& gender);
  // Lays the badge strip and the description out again.
  virtual void referLayout();
  static double widthForString(const std::string& text, const ui::Font& font, double height);

  ATeamCarViewDelegete* delegate() const { return delegate_; }
  void setDelegate(ATeamCarViewDelegete* delegate) { delegate_ = delegate; }  // not owned

  const std::shared_ptr<ui::Label>& characterNameLabel() const { return characterNameLabel_; }
  const std::shared_ptr<ui::ImageView>& headImage() const { return headImage_; }
  const std::shared_ptr<ui::Label>& nickNameLabel() const { return nickNameLabel_; }
  const std::shared_ptr<ui::View>& tView() const { return tView_; }
  const std::shared_ptr<ui::View>& gaView() const { return gaView_; }
  const std::shared_ptr<ui::ImageView>& genderImageView() const { return genderImage_; }
  const std::shared_ptr<ui::Label>& ageLabel() const { return ageLabel_; }
  const std::shared_ptr<ui::ImageView>& tagImage1() const { return tagImage1_; }
  const std::shared_ptr<ui::ImageView>& tagImage2() const { return tagImage2_; }
  const std::shared_ptr<ui::ImageView>& tagImage3() const { return tagImage3_; }
  const std::shared_ptr<ui::Label>& infoLabel() const { return infoLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }
  const std::shared_ptr<ui::Label>& pageNumLabel() const { return pageNumLabel_; }
  // The medals shown by the last fill.
  int medalCount() const { return medalCount_; }

 protected:
  // The head picture, the gender badge and the medals of the dictionary.
  void fillPictures(const base::Json& message);
  // Centres the strip `gap` points below the view.
  void placeStrip(const ui::View& above, double gap);

  ATeamCarViewDelegete* delegate_ = nullptr;
  std::shared_ptr<ui::Label> characterNameLabel_;
  std::shared_ptr<ui::ImageView> headImage_;
  std::shared_ptr<ui::Label> nickNameLabel_;
  std::shared_ptr<ui::View> tView_;
  std::shared_ptr<ui::View> gaView_;
  std::shared_ptr<ui::ImageView> genderImage_;
  std::shared_ptr<ui::Label> ageLabel_;
  std::shared_ptr<ui::ImageView> tagImage1_;
  std::shared_ptr<ui::ImageView> tagImage2_;
  std::shared_ptr<ui::ImageView> tagImage3_;
  std::shared_ptr<ui::Label> infoLabel_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::Label> msgLabel_;
  std::shared_ptr<ui::Label> pageNumLabel_;
  int medalCount_ = 0;
};
