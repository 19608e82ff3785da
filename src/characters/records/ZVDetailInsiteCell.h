#pragma once
// The row of one player of the winning side of a match: the champion's round picture, the name
// (styled for the own line or another user), kills, deaths and assists, up to six honour badges,
// the tier, the side's best or worst mark, six items and three skills, and the expand button
// over the panel of thirteen figures. `ZVDetailViewCell` is the losing side's twin.

#include <array>
#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

class ZVView;
namespace ui {
struct Color;
}

class ZVDetailInsiteCell : public ui::TableViewCell {
 public:
  static constexpr double kClosedHeight = 83;
  static constexpr double kOpenHeight = 218;
  static constexpr int kShownBadges = 6;

  ZVDetailInsiteCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // The picture of an honour badge code ("" for a code outside the table).
  static std::string badgePicture(const std::string& code);

  const std::string& name() const { return name_; }
  void setName(const std::string& name);
  void setStrheadImage(const std::string& key);
  // Six item picture keys.
  void setEquipArray(const base::Json& keys);
  // Three skill picture keys.
  void setSkillArray(const base::Json& keys);
  // Kills, deaths, assists.
  void setGainsArray(const base::Json& gains);
  void setSignArray(const base::Json& codes);
  // The best ("superStar") and worst ("blame") marks; blame is set second and wins.
  void setCarry(const std::string& carry);
  void setBlame(const std::string& blame);
  void setRank(const std::string& rank);
  void setIsComputer(const std::string& isComputer);
  void setIsMyself(const std::string& isMyself);
  void setUserid(const std::string& userId);
  void setYuan(const std::string& yuan);

  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Button> btn;
  std::shared_ptr<ZVView> view;
  std::shared_ptr<ui::ImageView> headImage;

  const std::shared_ptr<ui::View>& nameLine() const { return nameLine_; }
  const std::shared_ptr<ui::View>& signView() const { return signView_; }
  const std::shared_ptr<ui::Label>& rankLabel() const { return rankLabel_; }
  const std::shared_ptr<ui::ImageView>& markImage() const { return markImage_; }
  const std::array<std::shared_ptr<ui::Label>, 3>& gainLabels() const { return gainLabels_; }
  const std::array<std::shared_ptr<ui::ImageView>, 6>& equipImages() const { return equipImages_; }
  const std::array<std::shared_ptr<ui::ImageView>, 3>& skillImages() const { return skillImages_; }

 protected:
  // What tells the two sides apart.
  struct Side {
    const char* carryPicture;
    const char* blamePicture;
    int64_t equipWidth;
    bool redSlots;
  };
  ZVDetailInsiteCell(ui::TableViewCellStyle style, std::string reuseIdentifier, Side side);

 private:
  void createEveryoneCell();
  void showMark();
  // The name in its colour, with the underline of that colour or none.
  void styleName(const ui::Color& color, bool underline);

  Side side_;
  std::string name_;
  std::string carry_;
  std::string blame_;
  base::Json signArray_ = base::Json::array();
  std::shared_ptr<ui::View> nameLine_;
  std::shared_ptr<ui::View> signView_;
  std::shared_ptr<ui::Label> rankLabel_;
  std::shared_ptr<ui::ImageView> markImage_;
  std::array<std::shared_ptr<ui::Label>, 3> gainLabels_;
  std::array<std::shared_ptr<ui::ImageView>, 3> gainIcons_;
  std::array<std::shared_ptr<ui::ImageView>, 6> equipImages_;
  std::array<std::shared_ptr<ui::ImageView>, 3> skillImages_;
};
