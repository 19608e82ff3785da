#pragma once
// The teammate card: character name, head, nickname, gender, up to three medal pictures, the
// player's info and message, above and below a separator line.

#include <memory>
#include <vector>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ATeamCarView : public ui::View {
 public:
  explicit ATeamCarView(const ui::Rect& frame);
  ~ATeamCarView() override;

  // Shows "characterName", "img", "nickName", "desc", "description", "gender" and "medals".
  void setCarMsg(const base::Json& message);
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::shared_ptr<ui::Label>& characterNameLabel() const { return characterNameLabel_; }
  const std::shared_ptr<ui::Label>& nickNameLabel() const { return nickNameLabel_; }
  const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }
  const std::shared_ptr<ui::ImageView>& genderImageView() const { return genderImageView_; }
  const std::vector<std::shared_ptr<ui::ImageView>>& tagImageViews() const { return tags_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> characterNameLabel_;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Label> nickNameLabel_;
  std::shared_ptr<ui::ImageView> genderImageView_;
  std::shared_ptr<ui::Label> ageLabel_;
  std::vector<std::shared_ptr<ui::ImageView>> tags_;
  std::shared_ptr<ui::Label> infoLabel_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::Label> msgLabel_;
  std::shared_ptr<ui::Label> pageLabel_;
  size_t medalCount_ = 0;
};
