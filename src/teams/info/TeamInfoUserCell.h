#pragma once
// The row of one team member on the team information page: head picture, the member's summary
// line, gender and medal badges, realm and character name, the captain mark and an agree button.

#include <memory>
#include <string>

#include "base/Json.h"
#include "media/MImageDownloader.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

class TeamInfoUserCell;

// The page that hosts the rows.
class TeamInfoUserCellDelegate {
 public:
  virtual ~TeamInfoUserCellDelegate() = default;
  virtual void headImgClick(TeamInfoUserCell& cell) {}
  virtual void agreedClick(TeamInfoUserCell& cell) {}
};

class TeamInfoUserCell : public ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 80;
  static constexpr double kMedalLeft = 16.5;
  static constexpr double kMedalStep = 32.5;

  TeamInfoUserCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~TeamInfoUserCell() override;

  // A member row: "teamUsershipType", "gender", "img", "medals" and the character in "teamUser".
  virtual void setUserInfo(const base::Json& info);
  // Rebuilds the badges: a fresh gender badge, then one picture per medal id.
  void setMedalsWithArray(const base::Json& medals);

  void headBtnAction();
  void okBtnAction();

  const std::shared_ptr<ui::Button>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Label>& shipLabel() const { return shipLabel_; }
  const std::shared_ptr<ui::Label>& descLable() const { return descLable_; }
  const std::shared_ptr<ui::View>& tagView() const { return tagView_; }
  const std::shared_ptr<ui::ImageView>& genderImageView() const { return genderImageView_; }
  const std::shared_ptr<ui::Label>& memberInfoLabel() const { return memberInfoLabel_; }
  const std::shared_ptr<ui::Button>& editButton() const { return editButton_; }
  const ui::IndexPath& indexPath() const { return indexPath_; }
  void setIndexPath(const ui::IndexPath& indexPath) { indexPath_ = indexPath; }
  // Not retained: the page clears it before it goes.
  TeamInfoUserCellDelegate* delegate() const { return delegate_; }
  void setDelegate(TeamInfoUserCellDelegate* delegate) { delegate_ = delegate; }

 protected:
  // Steps shared by both row kinds: texts, head, badges and gender of the character fields.
  void fillCharacter(const std::string& realm, const std::string& characterName,
                     const std::string& memberInfo, const std::string& gender, const std::string& img,
                     const std::string& medals);

 private:
  void loadHead(const std::string& img, const std::string& gender);

  std::shared_ptr<ui::Button> headImageView_;
  std::shared_ptr<ui::Label> shipLabel_;
  std::shared_ptr<ui::Label> descLable_;
  std::shared_ptr<ui::View> tagView_;
  std::shared_ptr<ui::ImageView> genderImageView_;
  std::shared_ptr<ui::Label> memberInfoLabel_;
  std::shared_ptr<ui::Button> editButton_;
  ui::IndexPath indexPath_;
  TeamInfoUserCellDelegate* delegate_ = nullptr;
  std::shared_ptr<MImageDownloader::Load> headLoad_;
};
