#pragma once
// The overlay a screen lays over its content while it loads: a spinner with a text, a plain
// prompt ("暂无数据!"), or a reload prompt that runs a block when tapped.

#include <functional>
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class ActivityIndicatorView;
class Button;
class Label;
}  // namespace ui

class FriendlyLoadingView : public ui::View {
 public:
  static constexpr double kFadeDuration = 0.1;

  explicit FriendlyLoadingView(const ui::Rect& frame);

  // The text with the loading animation (animated) or as a plain prompt.
  void showFriendlyLoadingViewWithText(const std::string& text, bool loadingAnimated);
  // The text as a prompt without animation.
  void showPromptViewWithTextBtnEnable(const std::string& text);
  // Reload mode: the spinner stops, the text shows and a tap runs the reload block.
  void showReloadViewWithText(const std::string& text);
  // Fades the overlay out and takes it from its superview.
  void hideLoadingView();

  void setReloadButtonClickedCompleted(std::function<void()> block) { reloadBlock_ = std::move(block); }

  bool isReloadMode() const;
  const std::shared_ptr<ui::Label>& textLabel() const { return label_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& activityView() const { return spinner_; }
  const std::shared_ptr<ui::Button>& reloadButton() const { return reloadButton_; }

 protected:
  void layoutSubviews() override;

 private:
  void showText(const std::string& text, bool animated, bool reload);

  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<ui::Button> reloadButton_;
  std::function<void()> reloadBlock_;
};
