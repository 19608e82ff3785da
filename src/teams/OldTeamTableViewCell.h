#pragma once
// The team list's row for the games other than "2": the creator's head (tappable) and gender,
// the declaration, his realm and the team's type, the member count and the badge of the user's
// place in the team. It only builds its views; the list fills them.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class OldTeamTableViewCell;

class OldTeamTableViewCellDelegate {
 public:
  virtual ~OldTeamTableViewCellDelegate() = default;
  // The creator's head of the row was tapped.
  virtual void enterPersonInfoPage(OldTeamTableViewCell& cell) {}
};

class OldTeamTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "cell1";
  static constexpr double kHeight = 70.5;

  OldTeamTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<ui::Button>& headBtn() const { return headBtn_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::ImageView>& genderImage() const { return genderImage_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<ui::Label>& memberCountLabel() const { return memberCountLabel_; }
  const std::shared_ptr<ui::Label>& zaixianLabel() const { return zaixianLabel_; }
  const std::shared_ptr<ui::View>& lineLabel2() const { return lineLabel2_; }
  const std::shared_ptr<ui::ImageView>& rankImage() const { return rankImage_; }

  // Not retained: the list that shows the row.
  OldTeamTableViewCellDelegate* mydelegate() const { return mydelegate_; }
  void setMydelegate(OldTeamTableViewCellDelegate* delegate) { mydelegate_ = delegate; }

  // The head's action: tells the delegate.
  void enterPersonInfoPage();

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Button> headBtn_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::ImageView> genderImage_;
  std::shared_ptr<ui::Label> contentLabel_;
  std::shared_ptr<ui::Label> memberCountLabel_;
  std::shared_ptr<ui::Label> zaixianLabel_;
  std::shared_ptr<ui::View> lineLabel2_;
  std::shared_ptr<ui::ImageView> rankImage_;
  OldTeamTableViewCellDelegate* mydelegate_ = nullptr;
};
