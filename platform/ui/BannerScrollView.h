#pragma once
// A strip of pictures that pages across by itself: the pictures come by address (the owner gives
// the loader), it loops without end, advances one page each interval on the clock (dragging
// pauses it), shows centred page dots in settable colours, each in a white ring so that it shows
// on a picture of its own colour, and, when asked, a caption band over each picture, and reports
// the index of a tapped picture.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/ScrollView.h"

namespace base {
class Timer;
}

namespace ui {

class ImageView;
class Label;
class PageControl;

class BannerScrollView : public View, private ScrollViewDelegate {
 public:
  static constexpr double kDefaultInterval = 3;
  static constexpr double kCaptionHeight = 30;

  using ImageLoader = std::function<void(ImageView& imageView, const std::string& address)>;
  using TapAction = std::function<void(int64_t index)>;

  explicit BannerScrollView(const Rect& frame);
  ~BannerScrollView() override;

  // The pictures' addresses, in order; the pages are rebuilt and the first one shows.
  void setImageURLStringsGroup(std::vector<std::string> addresses);
  const std::vector<std::string>& imageURLStringsGroup() const { return addresses_; }
  // Captions by page (missing ones empty); shown only with showsTitles.
  void setTitlesGroup(std::vector<std::string> titles);
  const std::vector<std::string>& titlesGroup() const { return titles_; }
  bool showsTitles() const { return showsTitles_; }
  void setShowsTitles(bool shows);

  // Loads a picture into a page's image view; without one the pages stay on the placeholder.
  void setImageLoader(ImageLoader loader) { imageLoader_ = std::move(loader); }
  void setPlaceholderImage(std::shared_ptr<Image> image) { placeholder_ = std::move(image); }
  void setTapAction(TapAction action) { tapAction_ = std::move(action); }

  bool infiniteLoop() const { return infiniteLoop_; }
  void setInfiniteLoop(bool loop);
  bool autoScroll() const { return autoScroll_; }
  void setAutoScroll(bool autoScroll);
  double autoScrollTimeInterval() const { return interval_; }
  void setAutoScrollTimeInterval(double seconds);

  void setPageDotColor(const Color& color);
  void setCurrentPageDotColor(const Color& color);
  Color currentPageDotColor() const { return currentDotColor_; }

  // The picture shown now (0 without pictures).
  int64_t currentIndex() const { return currentIndex_; }
  // Moves one picture on, animated (from the last to the first when looping).
  void scrollToNext();
  // Reports the shown picture's index to the tap action.
  void tapCurrent();

  const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<PageControl>& pageControl() const { return pageControl_; }
  const std::vector<std::shared_ptr<ImageView>>& pages() const { return pages_; }
  const std::shared_ptr<base::Timer>& timer() const { return timer_; }

 protected:
  void layoutSubviews() override;

 private:
  void rebuildPages();
  void restartTimer();
  // The scroll page of picture i (one further with the loop's leading copy).
  int64_t scrollPageOf(int64_t index) const;
  void settle();

  void scrollViewWillBeginDragging(ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) override;

  std::shared_ptr<ScrollView> scrollView_;
  std::shared_ptr<PageControl> pageControl_;
  std::vector<std::shared_ptr<ImageView>> pages_;
  std::vector<std::shared_ptr<Label>> captions_;
  std::vector<std::string> addresses_;
  std::vector<std::string> titles_;
  bool showsTitles_ = false;
  ImageLoader imageLoader_;
  std::shared_ptr<Image> placeholder_;
  TapAction tapAction_;
  bool infiniteLoop_ = true;
  bool autoScroll_ = true;
  double interval_ = kDefaultInterval;
  Color dotColor_ = Color::lightGray();
  Color currentDotColor_ = Color::whiteColor();
  int64_t currentIndex_ = 0;
  std::shared_ptr<base::Timer> timer_;
  // Held weakly by the timer's block: the timer does not keep the view alive.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ui
