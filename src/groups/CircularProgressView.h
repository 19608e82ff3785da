#pragma once
// The ring of an invitation: a track circle and a progress arc from the top, a centre button
// that starts it, and a counter that rises by a random 1 to 3 on each 0.3 s tick. The ring is
// full after 100 ticks (30 s).

#include <cstdint>
#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/View.h"

namespace base {
class Timer;
}
namespace ui {
class Button;
class Label;
}  // namespace ui

class CircularProgressViewDelegate {
 public:
  virtual ~CircularProgressViewDelegate() = default;
  virtual void startInvite() {}
  virtual void updateProgressViewWithNum(int64_t num, float process) {}
  virtual void imageEmptySoCurrentNum(int64_t num, float process) {}
};

class CircularProgressView : public ui::View {
 public:
  static constexpr double kTick = 0.3;
  static constexpr int64_t kTicks = 100;

  CircularProgressView(const ui::Rect& frame, ui::Color backColor, ui::Color progressColor, double lineWidth,
                       const std::string& inviteImg, std::string backImg);
  ~CircularProgressView() override;

  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
  void didButtonAction(ui::Control* sender);
  void play();
  void updateProgressCircle();
  // Pauses the ticks and reports the counter and progress when they were running.
  void pauseTimer();
  // Pauses without a report.
  void pauseTimer2();
  void resumeTimer();
  void stop();
  // Reports the counter and progress as those at which the candidates ran out.
  void imageEmpty();

  CircularProgressViewDelegate* delegate() const { return delegate_; }
  void setDelegate(CircularProgressViewDelegate* delegate) { delegate_ = delegate; }
  const std::shared_ptr<ui::Button>& centerBtn() const { return centerBtn_; }
  const std::shared_ptr<ui::Label>& numberLabel() const { return numberLabel_; }
  const std::shared_ptr<base::Timer>& timer() const { return timer_; }
  float progress() const { return progress_; }
  int64_t manNum() const { return manNum_; }
  int64_t circleNum() const { return circleNum_; }
  const std::string& backImg() const { return backImg_; }
  ui::Color backColor() const { return backColor_; }
  ui::Color progressColor() const { return progressColor_; }

 private:
  ui::Color backColor_;
  ui::Color progressColor_;
  double lineWidth_ = 3;
  std::string backImg_;
  std::shared_ptr<ui::Button> centerBtn_;
  std::shared_ptr<ui::Label> numberLabel_;
  std::shared_ptr<base::Timer> timer_;
  float progress_ = 0;
  int64_t manNum_ = 0;
  int64_t circleNum_ = 0;
  CircularProgressViewDelegate* delegate_ = nullptr;
};
