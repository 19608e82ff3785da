#pragma once
// The header of the friend-circle screen: the cover picture, the user's head picture and
// nickname, the liked-friends switch and, below the 370 points of those, the about-me bar.

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Button;
class Image;
class ImageView;
class Label;
}
class AboutMeView;
class FriendCircleTopView;

class FriendCircleTopViewDelegate {
 public:
  virtual ~FriendCircleTopViewDelegate() = default;
  virtual void userHeadImageOnCLick(FriendCircleTopView& header) {}
  virtual void backgrountImageOnCLick(FriendCircleTopView& header) {}
  virtual void friendZanOnCLick(FriendCircleTopView& header) {}
};

class FriendCircleTopView : public ui::View {
 public:
  // The stem of the liked-friends switch's key: each user keeps his own, under switchKey().
  static constexpr const char* kSwitchKey = "aboutFriendSwitch_friendCircle_netTitle_tq";
  // The key of the signed-in user's switch ("<kSwitchKey>_<user id>").
  static std::string switchKey();
  static constexpr const char* kCoverKeyPrefix = "topImageHead_tq_";
  // The cover without a picture.
  static ui::Color emptyCoverColor();

  explicit FriendCircleTopView(const ui::Rect& frame);

  // Not held.
  void setDelegate(FriendCircleTopViewDelegate* delegate) { delegate_ = delegate; }
  FriendCircleTopViewDelegate* delegate() const { return delegate_; }

  // The switch from the signed-in user's stored value, when one is stored.
  void initFriendZan();
  // Selected exactly when the value reads as the integer 1.
  void setAboutFriendZan(const std::string& value);
  // The stored cover of the signed-in user, or the empty cover.
  void initTopImage();
  void setTopImage(const std::string& key);
  void setTopImageWithImage(std::shared_ptr<ui::Image> image);
  // The about-me bar from the stored counter (the header grows to 430 while it shows).
  void setAboutMe();
  // Nickname and head picture of the signed-in user's cached record.
  void setUserInfo();

  std::shared_ptr<ui::ImageView> topImageView;
  std::shared_ptr<ui::ImageView> headImageView;
  std::shared_ptr<ui::Label> nickNameLabel;
  std::shared_ptr<ui::Label> underNickLabel;
  std::shared_ptr<ui::Button> friendZanBtn;
  std::shared_ptr<AboutMeView> aboutMeView;

 private:
  FriendCircleTopViewDelegate* delegate_ = nullptr;
};
