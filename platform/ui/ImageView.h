#pragma once
// A view that shows an image (or its highlighted image), or plays a list of images as an
// animation on the process clock.

#include <memory>
#include <vector>

#include "ui/View.h"

namespace base {
class Timer;
}

namespace ui {

class Image;

class ImageView : public View {
 public:
  ImageView();
  explicit ImageView(const Rect& frame);
  // Sized to the image.
  explicit ImageView(std::shared_ptr<Image> image);
  ~ImageView() override;

  const std::shared_ptr<Image>& image() const { return image_; }
  void setImage(std::shared_ptr<Image> image);
  const std::shared_ptr<Image>& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<Image> image);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);

  // ---- Frame animation ----
  const std::vector<std::shared_ptr<Image>>& animationImages() const { return animationImages_; }
  void setAnimationImages(std::vector<std::shared_ptr<Image>> images);
  // Seconds for one pass over the images; 0 means 1/30 s per image.
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
  // Passes to play; 0 plays until stopped.
  int animationRepeatCount() const { return animationRepeatCount_; }
  void setAnimationRepeatCount(int count) { animationRepeatCount_ = count; }
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return timer_ != nullptr; }

  // The image shown now (a frame while animating).
  std::shared_ptr<Image> displayedImage() const;
  // The image's size.
  Size sizeThatFits(Size size) const override;

 private:
  void updateContents();
  void advanceFrame();

  std::shared_ptr<Image> image_;
  std::shared_ptr<Image> highlightedImage_;
  bool highlighted_ = false;
  std::vector<std::shared_ptr<Image>> animationImages_;
  double animationDuration_ = 0;
  int animationRepeatCount_ = 0;
  size_t frame_ = 0;
  int passesDone_ = 0;
  std::shared_ptr<base::Timer> timer_;
};

}  // namespace ui
