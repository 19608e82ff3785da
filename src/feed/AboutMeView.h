#pragma once
// The about-me bar of the friend-circle header: the head picture of the latest user behind a new
// like or comment on the user's posts and "N条新消息" on a dark rounded picture. A tap hides the
// bar and tells its delegate.

#include <memory>

#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}

class AboutMeView;

class AboutMeViewDelegate {
 public:
  virtual ~AboutMeViewDelegate() = default;
  virtual void enterAboutMe(AboutMeView& view) {}
};

class AboutMeView : public ui::View {
 public:
  explicit AboutMeView(const ui::Rect& frame);

  // Not held.
  void setDelegate(AboutMeViewDelegate* delegate) { delegate_ = delegate; }
  AboutMeViewDelegate* delegate() const { return delegate_; }

  // The tap: hides the bar, then tells the delegate.
  void aboutMeClick();

  std::shared_ptr<ui::ImageView> abobtMeImageView;
  std::shared_ptr<ui::ImageView> aboutMeHeadImgView;
  std::shared_ptr<ui::Label> aboutMeLabel;

 private:
  AboutMeViewDelegate* delegate_ = nullptr;
};
