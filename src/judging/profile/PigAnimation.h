#pragma once
// The detection animation shown while a profile that is not stored here is loading: a dark veil,
// two alternating pig frames, a progress bar and a detecting text that changes every 2 s.

#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace base {
class Timer;
}
namespace ui {
class ImageView;
class Label;
class ProgressView;
}  // namespace ui

class PigAnimation : public ui::View {
 public:
  static constexpr double kTextInterval = 2.0;
  static constexpr double kFrameCycle = 0.6;
  static constexpr const char* kFirstTextPrefix = "Zorvi照妖镜新出栏猪队友一枚,";

  explicit PigAnimation(const ui::Rect& frame);
  ~PigAnimation() override;

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
  const std::shared_ptr<ui::Label>& pigmsgView() const { return pigmsgView_; }
  const std::shared_ptr<ui::ImageView>& piganimtionView() const { return piganimtionView_; }
  const std::shared_ptr<ui::View>& progressView() const { return progressView_; }
  bool isRunning() const { return time_ != nullptr; }

  void startMAnimation();
  // One of the five detecting texts, at random.
  void random();
  static std::vector<std::string> createMsgTexts();
  void stopMAnimation();
  // Stops the text timer and the frames and takes the view off its parent.
  void hide();

 private:
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::View> contentView_;
  std::shared_ptr<ui::Label> pigmsgView_;
  std::shared_ptr<ui::ImageView> piganimtionView_;
  std::shared_ptr<ui::View> progressView_;
  std::shared_ptr<base::Timer> time_;
};
