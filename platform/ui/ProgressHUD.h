#pragma once
// The progress overlay: a rounded dark box with a spinner, a progress ring, a custom view or only
// text, laid over a view or window while something runs. Shows and hides with a fade on the
// process clock and can hide itself after a delay.

#include <functional>
#include <memory>
#include <string>

#include "ui/DelegatePtr.h"
#include "ui/Font.h"
#include "ui/View.h"

namespace base {
class Timer;
}

namespace ui {

class ActivityIndicatorView;
class Label;
class ProgressHUD;

enum class ProgressHUDMode {
  Indeterminate,       // a spinner
  Determinate,         // a filling pie
  AnnularDeterminate,  // a filling ring
  CustomView,          // customView() in place of the indicator
  Text,                // the labels only
};

class ProgressHUDDelegate : public virtual DelegateTarget {
 public:
  virtual ~ProgressHUDDelegate() = default;
  // After the overlay has faded out (and left its superview when it removes itself on hide).
  virtual void hudWasHidden(ProgressHUD& hud) {}
};

class ProgressHUD : public View {
 public:
  static constexpr double kFadeDuration = 0.3;
  // Room between the labels and between the indicator and the first label.
  static constexpr double kPadding = 4;

  // An overlay covering the view's bounds (not yet added to it).
  explicit ProgressHUD(const View& view);
  explicit ProgressHUD(const Rect& frame);
  ~ProgressHUD() override;

  // Makes an overlay removing itself on hide, adds it on top of `view` and shows it.
  static std::shared_ptr<ProgressHUD> showHUDAddedTo(View& view, bool animated);
  // Hides the topmost overlay of the view (removing it); false when it has none.
  static bool hideHUDForView(View& view, bool animated);
  // Hides every overlay of the view (removing them); returns how many.
  static size_t hideAllHUDsForView(View& view, bool animated);
  // The topmost overlay among the view's direct subviews.
  static std::shared_ptr<ProgressHUD> HUDForView(const View& view);

  // Shows the overlay in front of its view's other subviews. It must be in a window by the next
  // turn of the main loop (a screen may show it while its view is still joining one); one that is
  // not is a programming error.
  void show(bool animated);
  // A hide before minShowTime has passed since the show waits for the rest of it.
  void hide(bool animated);
  // Hides after `delay` seconds on the process clock; a later show or hide cancels it.
  void hide(bool animated, double delay);
  // True from show() until a hide has finished.
  bool isShowing() const { return showing_; }

  ProgressHUDMode mode() const { return mode_; }
  void setMode(ProgressHUDMode mode);
  const std::string& labelText() const { return labelText_; }
  void setLabelText(std::string text);
  const std::string& detailsLabelText() const { return detailsLabelText_; }
  void setDetailsLabelText(std::string text);
  const Font& labelFont() const { return labelFont_; }
  void setLabelFont(Font font);
  const Font& detailsLabelFont() const { return detailsLabelFont_; }
  void setDetailsLabelFont(Font font);
  Color labelColor() const { return labelColor_; }
  void setLabelColor(Color color);
  // 0 ... 1, for the determinate modes.
  double progress() const { return progress_; }
  void setProgress(double progress);
  // Shown in CustomView mode; the overlay keeps it at its own size.
  const std::shared_ptr<View>& customView() const { return customView_; }
  void setCustomView(std::shared_ptr<View> view);

  // The box's colour (its transparency included); solid dark grey unless set.
  Color color() const { return color_; }
  void setColor(Color color);
  // Darkens everything behind the box.
  bool dimBackground() const { return dimBackground_; }
  void setDimBackground(bool dim);
  // Room between the box's edge and its content.
  double margin() const { return margin_; }
  void setMargin(double margin);
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);
  // Moves the box from the overlay's centre.
  double xOffset() const { return xOffset_; }
  void setXOffset(double offset);
  double yOffset() const { return yOffset_; }
  void setYOffset(double offset);
  // The box is at least this big.
  Size minSize() const { return minSize_; }
  void setMinSize(Size size);
  // A square box (the larger side).
  bool isSquare() const { return square_; }
  void setSquare(bool square);
  // Seconds the overlay stays at least once shown.
  double minShowTime() const { return minShowTime_; }
  void setMinShowTime(double seconds) { minShowTime_ = seconds; }
  bool removeFromSuperViewOnHide() const { return removeFromSuperViewOnHide_; }
  void setRemoveFromSuperViewOnHide(bool remove) { removeFromSuperViewOnHide_ = remove; }

  // Runs once after each hide has finished, before the delegate hears of it.
  const std::function<void()>& completionBlock() const { return completionBlock_; }
  void setCompletionBlock(std::function<void()> block) { completionBlock_ = std::move(block); }
  ProgressHUDDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(ProgressHUDDelegate* delegate) { delegate_ = delegate; }

  // The box in the overlay's bounds, its labels and its indicator (nullptr in CustomView and Text
  // modes; a custom view is customView()).
  Rect boxFrame() const;
  const std::shared_ptr<Label>& label() const { return label_; }
  const std::shared_ptr<Label>& detailsLabel() const { return detailsLabel_; }
  const std::shared_ptr<View>& indicator() const { return indicator_; }

 protected:
  void layoutSubviews() override;
  void didMoveToSuperview() override;

 private:
  void updateIndicator();
  void applyBackground();
  void cancelDelayedHide();
  void checkOnScreenSoon();
  void hideNow(bool animated);
  void didFinishHiding();

  ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
  std::string labelText_;
  std::string detailsLabelText_;
  Font labelFont_ = Font::boldSystemFont(16);
  Font detailsLabelFont_ = Font::boldSystemFont(12);
  Color labelColor_ = Color::whiteColor();
  double progress_ = 0;
  // Solid: nothing of the screen under the box shows through its text.
  Color color_ = Color::white(0.12);
  bool dimBackground_ = false;
  double margin_ = 20;
  double cornerRadius_ = 10;
  double xOffset_ = 0;
  double yOffset_ = 0;
  Size minSize_;
  bool square_ = false;
  double minShowTime_ = 0;
  bool removeFromSuperViewOnHide_ = false;
  std::function<void()> completionBlock_;
  DelegatePtr<ProgressHUDDelegate> delegate_;

  bool showing_ = false;
  double showStarted_ = 0;
  // Each show or hide takes a new number, so that a fade cut short does not finish a later one.
  unsigned generation_ = 0;
  std::shared_ptr<base::Timer> hideTimer_;
  std::shared_ptr<View> box_;
  std::shared_ptr<View> indicator_;
  std::shared_ptr<View> customView_;
  std::shared_ptr<Label> label_;
  std::shared_ptr<Label> detailsLabel_;
};

}  // namespace ui
