#pragma once
// The bar at the bottom of another user's page: chat, and follow or add as friend as the
// relation allows; a friend or followed user gets the chat button alone, across the bar.

#include <memory>
#include <string>

#include "ui/View.h"

class ImageTextButton;
class UserInfoBottomView;

class UserInfoBottomViewDelegate {
 public:
  virtual ~UserInfoBottomViewDelegate() = default;
  virtual void startChat(UserInfoBottomView& view) {}
  virtual void addFriendClick(UserInfoBottomView& view) {}
  virtual void attentionClick(UserInfoBottomView& view) {}
};

class UserInfoBottomView : public ui::View {
 public:
  explicit UserInfoBottomView(const ui::Rect& frame);

  const std::string& relation() const { return relation_; }
  // Lays the buttons out for the relation ("1" friend, "2" followed, "3" fan, else a stranger).
  void setRelation(const std::string& relation);

  UserInfoBottomViewDelegate* userInfoBottomViewDelegate = nullptr;
  std::shared_ptr<ImageTextButton> chatBtn;
  std::shared_ptr<ImageTextButton> attentionBtn;
  std::shared_ptr<ui::View> lineView;
  std::shared_ptr<ui::View> lineViewh;

 private:
  std::string relation_;
};
