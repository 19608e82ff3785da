#pragma once
// The row under a user's pictures: on its first line the sex and age badge, the star sign, the
// played games' icons and the distance; on its second the user's id, likes and fans.

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class zanFansAndInfoCell : public ui::TableViewCell {
 public:
  zanFansAndInfoCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // Shows the icons of the first three games of the list (the strip is hidden for anything but
  // a non-empty list); answers the icon keys shown.
  std::vector<std::string> setGameIconUIView(const base::Json& gameIds);
  // A new, empty strip of three 16-point icon views.
  std::shared_ptr<ui::View> getGameIconUIViews() const;

  std::shared_ptr<ui::Label> zorviID;
  std::shared_ptr<ui::Label> IDLabel;
  std::shared_ptr<ui::Label> zan;
  std::shared_ptr<ui::Label> zanLabel;
  std::shared_ptr<ui::Label> fans;
  std::shared_ptr<ui::Label> fansLabel;
  std::shared_ptr<ui::Label> distanceLB;
  std::shared_ptr<ui::Label> timeLB;
  std::shared_ptr<ui::ImageView> sexAndAgeView;
  std::shared_ptr<ui::Label> m_ageLabel;
  std::shared_ptr<ui::ImageView> sexImage;
  std::shared_ptr<ui::Label> m_starSignLabel;
  std::shared_ptr<ui::View> gameicomView;
  // The tap area over the fans count; the page places it.
  std::shared_ptr<ui::Button> fansButton;

 private:
  void buildSubView();
};
