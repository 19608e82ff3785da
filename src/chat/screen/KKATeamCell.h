#pragma once
// A teammate card with the badge of how the user knows the player.

#include "chat/bubbles/KKChatCell.h"

class ATeamCarView;

class KKATeamCell : public KKChatCell {
 public:
  KKATeamCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~KKATeamCell() override;

  const std::shared_ptr<ATeamCarView>& ateamCarView() const { return ateamCarView_; }
  const std::shared_ptr<ui::ImageView>& shipTypeImage() const { return shipTypeImage_; }
  void setInfoDict(const base::JsonRef& message) override;
  // The badge picture of a relationship: 1 friend, 2 followed, 3 MoGirl, 4 same group, else nearby.
  static std::string getRelationship(const std::string& relationship);
  // The size the text needs in the system font 13 within the box.
  static ui::Size boundingRectWithSize(const std::string& text, double width, double height);

 private:
  std::shared_ptr<ATeamCarView> ateamCarView_;
  std::shared_ptr<ui::ImageView> shipTypeImage_;
};
