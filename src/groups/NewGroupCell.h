#pragma once
// The group row of the group lists (browser, search results, my groups, a user's groups): the
// group's picture, its name, a member badge and an activity badge, and its introduction line.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class NewGroupCell : public ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 80;
  static constexpr const char* kReuseIdentifier = "cell";

  explicit NewGroupCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                        std::string reuseIdentifier = kReuseIdentifier);

  // Lays out the badge line: the member badge ("      <members>") and after it the activity badge.
  void adjustLableFrame(const std::string& memberText, const std::string& activeText);
  // Fills the row from a group dictionary: picture, name, members, "活跃值<points>", introduction.
  void fillGroup(const base::Json& group);
  // The same for the lists of one's groups, whose picture is a square thumbnail 120 wide.
  void fillMyGroup(const base::Json& group);

  const std::shared_ptr<ui::ImageView>& headImageV() const { return headImageV_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& personCount() const { return personCount_; }
  const std::shared_ptr<ui::Label>& activeCount() const { return activeCount_; }
  const std::shared_ptr<ui::Label>& cricleLable() const { return cricleLable_; }

 private:
  void fillTexts(const base::Json& group);

  std::shared_ptr<ui::ImageView> headImageV_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> personCount_;
  std::shared_ptr<ui::Label> activeCount_;
  std::shared_ptr<ui::Label> cricleLable_;
};
