#pragma once
// The share sheet: a row of share targets over a dimmed background, sliding up over the view it
// covers; it reports the tapped target (its tag is the share type) or the cancel button and then
// hides itself.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class Button;
}

class ShareMenuController;

class ShareMenuControllerDelegete {
 public:
  virtual ~ShareMenuControllerDelegete() = default;
  virtual void clickShareBtn(ShareMenuController& sheet, int64_t shareType, ui::Button* shareButton) {}
  virtual void clickCancleBtn(ShareMenuController& sheet, ui::Button* cancleButton) {}
};

class ShareMenuController : public ui::View {
 public:
  static constexpr double kSlideDuration = 0.3;
  static constexpr const char* kCancelTitle = "取消";

  // The default menu: in-app friends, in-app circle, WeChat friend, WeChat moments, QQ friend,
  // Qzone, Weibo, copy link (share types 0 to 7).
  static base::Json defaultMenu();

  ShareMenuController(const ui::Rect& frame, ui::View* sView);
  // Menu items are {"title", "tag"} dictionaries (a missing tag is the item's index).
  ShareMenuController(const ui::Rect& frame, const base::Json& menuArray, ui::View* sView);
  ~ShareMenuController() override;

  // Not retained.
  void setDelegate(ShareMenuControllerDelegete* delegate) { delegate_ = delegate; }
  // Adds the sheet to the covered view and slides it up.
  void show();
  // Takes the sheet off the screen.
  void hide();

  const std::vector<std::shared_ptr<ui::Button>>& itemButtons() const { return items_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancel_; }

 private:
  void build(const base::Json& menuArray);

  ui::View* sView_ = nullptr;
  ShareMenuControllerDelegete* delegate_ = nullptr;
  std::shared_ptr<ui::View> panel_;
  std::vector<std::shared_ptr<ui::Button>> items_;
  std::shared_ptr<ui::Button> cancel_;
};
