#pragma once
// One recommended team in the team assistant: the creator's avatar, the member count with the
// description, the game icon, the creator's realm with the category, and the time. A swipe
// shows the delete button and the settings button; a tap on the avatar goes to the delegate.

#include <memory>
#include <string>

#include "ui/SwipeOptionsTableViewCell.h"

namespace ui {
class GestureRecognizer;
class ImageView;
class Label;
}  // namespace ui

class TeamAssistantCell;

class TeamAssistantCellDelegate : public ui::SwipeOptionsCellDelegate {
 public:
  // The avatar of the cell was tapped.
  virtual void enterInfoPageWithCell(TeamAssistantCell& cell) {}
};

class TeamAssistantCell : public ui::SwipeOptionsTableViewCell {
 public:
  static constexpr double kRowHeight = 80;
  // The title's greatest height: two lines.
  static constexpr double kTitleMaxHeight = 40;

  TeamAssistantCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // Lays the labels out again for the time text.
  void refreText(const std::string& timeText);
  void headImageOnCLick(ui::GestureRecognizer& recognizer);

  TeamAssistantCellDelegate* delegate() const { return delegate_; }
  // Not owned; also the swipe buttons' delegate.
  void setDelegate(TeamAssistantCellDelegate* delegate) {
    delegate_ = delegate;
    setSwipeDelegate(delegate);
  }

  std::shared_ptr<ui::ImageView> headImg;
  std::shared_ptr<ui::ImageView> gameIconImg;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Label> contentLabel;
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ui::ImageView> MemberImage;

 private:
  TeamAssistantCellDelegate* delegate_ = nullptr;
};
