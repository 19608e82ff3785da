#pragma once
// The share sheet of the whole app: a panel that slides up from the bottom over a dimmed
// background with up to eight share targets (square buttons in two rows of four, a caption under
// each) and a cancel button. It reports the index of the chosen target in its menu, or the
// cancel button; a tap on the dimmed area closes it without a report.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/BackDismissible.h"
#include "ui/Color.h"
#include "ui/DelegatePtr.h"
#include "ui/View.h"

namespace ui {
class Button;
class Control;
class Label;
}  // namespace ui

class ShareMenuController;

// Its listener is the screen or view that opened the sheet; one that ends first is no longer told.
class ShareMenuControllerDelegete : public virtual ui::DelegateTarget {
 public:
  virtual ~ShareMenuControllerDelegete() = default;
  virtual void clickShareBtn(ShareMenuController& sheet, int64_t shareType, ui::Button* shareButton) {}
  virtual void clickCancleBtn(ShareMenuController& sheet, ui::Button* cancleButton) {}
};

class ShareMenuController : public ui::View, public ui::BackDismissible {
 public:
  static constexpr double kSlideDuration = 0.3;
  static constexpr double kHideDuration = 0.5;
  static constexpr const char* kCancelTitle = "取消";

  // The eight targets: 0 a friend in the app, 1 the friend circle, 2 WeChat friend, 3 WeChat
  // moments, 4 QQ friend, 5 Qzone, 6 Weibo, 7 copy the link; the outside services' items greyed
  // ("B" pictures, "isOnCLick" "0", caption at half alpha) when their client is not installed.
  static base::Json createDefaultMenu();
  static base::Json defaultMenu() { return createDefaultMenu(); }
  // One item {"image", "name", "isOnCLick", "textColor"}; the colour is kept as [r, g, b, a].
  static base::Json createDefaultMenuDict(const std::string& image, const std::string& name,
                                          const std::string& isOnClick, const ui::Color& textColoc);
  // The caption colour of an item (black when it has none).
  static ui::Color textColorOf(const base::Json& item);

  // Builds the sheet below the frame over the host view and adds it there (the default menu).
  ShareMenuController(const ui::Rect& frame, ui::View* sView);
  ShareMenuController(const ui::Rect& frame, const base::Json& menuArray, ui::View* sView);
  ~ShareMenuController() override;

  // Not retained; cleared when the sheet has gone.
  void setDelegate(ShareMenuControllerDelegete* delegate) { delegate_ = delegate; }
  ShareMenuControllerDelegete* delegate() const { return delegate_.get(); }
  // Adds the sheet to the host view (when not there yet) and slides the panel up.
  void show();
  // Slides the panel out and removes the sheet when that ends.
  void hide();
  void clickShareBtn(ui::Button& button);
  void clickCancleBtn(ui::Button& button);
  // Escape and Alt+Left close the sheet as its cancel button does, before the screen beneath
  // hears of them.
  bool dismissForBackKey() override;

  const std::vector<std::shared_ptr<ui::Button>>& itemButtons() const { return iShareBtns_; }
  const std::vector<std::shared_ptr<ui::Label>>& captions() const { return captions_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return iCancelBtn_; }
  const std::shared_ptr<ui::Control>& shareViewBg() const { return m_shareViewBg_; }
  const std::shared_ptr<ui::View>& shareView() const { return m_shareView_; }

 private:
  void build(const base::Json& menuArray);

  ui::View* sView_ = nullptr;
  ui::DelegatePtr<ShareMenuControllerDelegete> delegate_;
  std::shared_ptr<ui::Control> m_shareViewBg_;
  std::shared_ptr<ui::View> m_shareView_;
  std::vector<std::shared_ptr<ui::Button>> iShareBtns_;
  std::vector<std::shared_ptr<ui::Label>> captions_;
  std::shared_ptr<ui::Button> iCancelBtn_;
  bool hiding_ = false;
};
