#pragma once
// A row of the character bind form for a choice from a list (the realm): an icon, the chosen
// value or the row's tip in its place, an arrow and a separator line.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class BaseAddChatcterCell : public ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 44;

  BaseAddChatcterCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<ui::ImageView>& gameImg() const { return gameImg_; }
  const std::shared_ptr<ui::Label>& contentTF() const { return contentTF_; }
  const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }
  const std::shared_ptr<ui::Button>& rightImageView() const { return rightImageView_; }

  // Shows the value, or the tip in grey while the value is empty.
  void showContent(const std::string& content, const std::string& tip);

 private:
  std::shared_ptr<ui::ImageView> gameImg_;
  std::shared_ptr<ui::Label> contentTF_;
  std::shared_ptr<ui::Label> tipLabel_;
  std::shared_ptr<ui::Button> rightImageView_;
};
