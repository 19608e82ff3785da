#pragma once
// The overlay a screen lays over its content while it loads. Three faces share one label: a
// loading face (a spinner with the text beside it), a prompt face (the text centred) and a reload
// face (the text centred; a tap anywhere asks the owner to load again). It fades out and leaves
// its superview once the content has come.

#include <functional>
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class ActivityIndicatorView;
class Button;
class Label;
class TapGestureRecognizer;
}  // namespace ui

class FriendlyLoadingView : public ui::View {
 public:
  static constexpr double kFadeDuration = 0.1;
  static constexpr double kLabelHeight = 60;

  using ReloadBlock = std::function<void(const std::shared_ptr<ui::Button>&)>;

  // One overlay over the main screen's bounds, made on first use (screens make their own).
  static const std::shared_ptr<FriendlyLoadingView>& shareFriendlyLoadingView();

  explicit FriendlyLoadingView(const ui::Rect& frame);
  ~FriendlyLoadingView() override;

  // Hides spinner and label at once, then the loading face (loadingAnimated) or the prompt face.
  void showFriendlyLoadingViewWithText(const std::string& text, bool loadingAnimated);
  // The spinner turning at 1/2.8 of the width, the text left-aligned beside it, a third wide.
  void showLoadingAnimationWithText(const std::string& text);
  // The text centred across the overlay; taps still reload.
  void showPromptViewWithText(const std::string& text);
  // The prompt face with the tap taken away for good.
  void showPromptViewWithTextBtnEnable(const std::string& text);
  // The text centred in 13 pt light grey (kept by later faces); a tap runs the reload block.
  void showReloadViewWithText(const std::string& text);
  // Fades the overlay out (alpha 0) and takes it from its superview, unless a show set its alpha
  // again meanwhile. The shows do not bring it back.
  void hideLoadingView();

  // Run on a tap on the overlay with reloadButton() (always empty); the overlay is held weakly.
  void setReloadButtonClickedCompleted(ReloadBlock block) { reloadButtonClickedCompleted_ = std::move(block); }
  void setReloadButtonClickedCompleted(std::function<void()> block);
  const ReloadBlock& reloadButtonClickedCompleted() const { return reloadButtonClickedCompleted_; }

  const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicatorView() const { return activityIndicatorView_; }
  const std::shared_ptr<ui::Label>& loadingLabel() const { return loadingLabel_; }
  const std::shared_ptr<ui::Button>& reloadButton() const { return reloadButton_; }
  const std::shared_ptr<ui::Label>& textLabel() const { return loadingLabel_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& activityView() const { return activityIndicatorView_; }
  // Whether a tap on the overlay still reaches the reload block.
  bool isTappable() const;

  // The action of the tap recogniser.
  void reloadButtonClicked();

 private:
  void setupAllUIWithAlpha();
  void stopActivityIndicatorView();
  ui::Rect setpLoadingLabelForWidth(double width) const;
  void fadeIn(double spinnerAlpha);

  std::shared_ptr<ui::ActivityIndicatorView> activityIndicatorView_;
  std::shared_ptr<ui::Label> loadingLabel_;
  std::shared_ptr<ui::Button> reloadButton_;
  ReloadBlock reloadButtonClickedCompleted_;
  std::shared_ptr<ui::TapGestureRecognizer> tap_;
};
