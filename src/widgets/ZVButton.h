#pragma once
// A button that shows its highlighted look itself as soon as a touch begins and clears it just
// after the touch ends, so that a quick tap in a scrolling cell still flashes.

#include "ui/Button.h"

class ZVButton : public ui::Button {
 public:
  // How long after a touch ends the highlight is cleared.
  static constexpr double kClearDelay = 0.001;

  explicit ZVButton(const ui::Rect& frame = {});
  ~ZVButton() override;

  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
  // Clears the highlight (on the main queue).
  void setDefault();

 private:
  void clearSoon();
};
