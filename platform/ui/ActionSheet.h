#pragma once
// A sheet of choices rising from the bottom in a window of its own over everything. Indexes: the
// destructive button first, the others, the cancel button last (a tap outside counts as cancel).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/BackDismissible.h"
#include "ui/View.h"

namespace ui {

class ActionSheet;
class Window;

// The look of a sheet: light buttons on grey, light text on dark see-through buttons, or light
// text on dark solid ones.
enum class ActionSheetStyle { Default, BlackTranslucent, BlackOpaque };

class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  virtual void clickedButtonAtIndex(ActionSheet& sheet, int64_t buttonIndex) {}
  virtual void willDismissWithButtonIndex(ActionSheet& sheet, int64_t buttonIndex) {}
  virtual void didDismissWithButtonIndex(ActionSheet& sheet, int64_t buttonIndex) {}
};

class ActionSheet : public View, public BackDismissible {
 public:
  static constexpr double kButtonHeight = 44;
  static constexpr double kTitleHeight = 44;
  // How long the sheet takes to slide in and out.
  static constexpr double kSlideDuration = 0.25;

  ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
              std::optional<std::string> cancelButtonTitle,
              std::optional<std::string> destructiveButtonTitle,
              std::vector<std::string> otherButtonTitles = {});
  ~ActionSheet() override;

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  std::weak_ptr<ActionSheetDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }

  ActionSheetStyle actionSheetStyle() const { return style_; }
  // Takes effect when the sheet is shown.
  void setActionSheetStyle(ActionSheetStyle style) { style_ = style; }

  // Appends a button; answers its index.
  int64_t addButtonWithTitle(std::string title);
  int64_t numberOfButtons() const { return static_cast<int64_t>(buttonTitles_.size()); }
  // Empty for an index without a button.
  std::string buttonTitleAtIndex(int64_t index) const;
  // -1 when there is none.
  int64_t cancelButtonIndex() const { return cancelButtonIndex_; }
  void setCancelButtonIndex(int64_t index) { cancelButtonIndex_ = index; }
  int64_t destructiveButtonIndex() const { return destructiveButtonIndex_; }
  void setDestructiveButtonIndex(int64_t index) { destructiveButtonIndex_ = index; }
  // The first button that is neither destructive nor cancel, or -1.
  int64_t firstOtherButtonIndex() const;

  // Shows the sheet over the window of `view` (any view: the sheet covers the whole screen).
  void showInView(View* view);
  bool isVisible() const { return visible_; }
  // Goes away as if the button were tapped, without telling clickedButtonAtIndex.
  void dismissWithClickedButtonIndex(int64_t buttonIndex, bool animated);
  // The sheet on screen, or nullptr.
  static ActionSheet* visibleActionSheet();
  // Escape: as a tap outside the sheet (its cancel button, when it has one).
  bool dismissForBackKey() override;
  Window* sheetWindow() const { return window_.get(); }

 private:
  void build();
  void buttonTapped(int64_t index);
  void finishDismissal(int64_t buttonIndex);

  std::string title_;
  std::weak_ptr<ActionSheetDelegate> delegate_;
  std::vector<std::string> buttonTitles_;
  ActionSheetStyle style_ = ActionSheetStyle::Default;
  int64_t cancelButtonIndex_ = -1;
  int64_t destructiveButtonIndex_ = -1;
  std::shared_ptr<Window> window_;
  Window* previousKeyWindow_ = nullptr;
  bool visible_ = false;
  bool dismissing_ = false;
};

}  // namespace ui
