/*
 * Builds a sheet of stacked 44-point buttons from a JSON list and turns each tap into one delegate
 * call. The constructor lays the panel out at its resting place along the bottom edge, so show()
 * only attaches the sheet and animates the panel up to that frame. Both kinds of tap hide the
 * sheet first and then tell the delegate, which is looked up at tap time and may be null.
 */
#include "web/ShareMenuController.h"

#include "app/GameCommon.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {
constexpr double kItemHeight = 44;
}

base::Json ShareMenuController::defaultMenu() {
  static const char* const kTitles[] = {"站内好友", "站内动态", "微信好友", "微信朋友圈",
                                        "QQ好友",   "QQ空间",   "新浪微博", "复制链接"};
  base::Json menu = base::Json::array();
  int64_t tag = 0;
  for (const char* title : kTitles) menu.push_back({{"title", title}, {"tag", tag++}});
  return menu;
}

ShareMenuController::ShareMenuController(const ui::Rect& frame, ui::View* sView)
    : ShareMenuController(frame, defaultMenu(), sView) {}

ShareMenuController::ShareMenuController(const ui::Rect& frame, const base::Json& menuArray,
                                         ui::View* sView)
    : ui::View(frame), sView_(sView) {
  setBackgroundColor(ui::Color::black().withAlpha(0.4));
  build(menuArray);
}

ShareMenuController::~ShareMenuController() = default;

void ShareMenuController::build(const base::Json& menuArray) {
  const double width = bounds().width();
  // Anything but an array counts as no items, which leaves a panel holding just the cancel row.
  const size_t count = menuArray.is_array() ? menuArray.size() : 0;
  // The extra row is for cancel: the eight default items give 44 * 9 = 396 points.
  const double height = kItemHeight * static_cast<double>(count + 1);
  panel_ = std::make_shared<ui::View>(ui::Rect::make(0, bounds().height() - height, width, height));
  panel_->setBackgroundColor(ui::Color::whiteColor());
  addSubview(panel_);
  for (size_t index = 0; index < count; ++index) {
    const base::Json& item = menuArray[index];
    const std::string tagText = GameCommon::fieldText(item, "tag");
    int64_t tag = static_cast<int64_t>(index);
    // An empty text skips the parse, and stoll throws on non-numeric or out-of-range text; in each
    // case the tag stays the item's index.
    try {
      if (!tagText.empty()) tag = std::stoll(tagText);
    } catch (...) {
    }
    auto button = std::make_shared<ui::Button>(
        ui::ButtonType::Custom, ui::Rect::make(0, kItemHeight * static_cast<double>(index), width, kItemHeight));
    button->setTitle(GameCommon::fieldText(item, "title"), ui::ControlState::Normal);
    button->setTitleColor(ui::Color::black(), ui::ControlState::Normal);
    button->setTag(tag);
    button->addTarget(
        [this](ui::Control& sender) {
          // hide() may drop the last outside reference to the sheet, so this one keeps it alive
          // until the delegate call returns. The lambda captures a plain this because the sheet
          // owns the button that stores it, and a shared pointer would form a cycle.
          auto keep = shared_from_this();
          hide();
          if (delegate_) delegate_->clickShareBtn(*this, sender.tag(), dynamic_cast<ui::Button*>(&sender));
        },
        ui::ControlEvents::TouchUpInside);
    panel_->addSubview(button);
    items_.push_back(button);
  }
  cancel_ = std::make_shared<ui::Button>(
      ui::ButtonType::Custom, ui::Rect::make(0, kItemHeight * static_cast<double>(count), width, kItemHeight));
  cancel_->setTitle(kCancelTitle, ui::ControlState::Normal);
  cancel_->setTitleColor(ui::Color::black(), ui::ControlState::Normal);
  cancel_->addTarget(
      [this](ui::Control&) {
        auto keep = shared_from_this();
        hide();
        if (delegate_) delegate_->clickCancleBtn(*this, cancel_.get());
      },
      ui::ControlEvents::TouchUpInside);
  panel_->addSubview(cancel_);
}

// The sheet must already be owned by a shared_ptr when there is a view to cover, since
// shared_from_this() needs an owner.
void ShareMenuController::show() {
  if (sView_) sView_->addSubview(shared_from_this());
  const ui::Rect shown = panel_->frame();
  panel_->setFrame(ui::Rect::make(shown.x(), bounds().height(), shown.width(), shown.height()));
  ui::View::animate(kSlideDuration, [this, shown] { panel_->setFrame(shown); });
}

void ShareMenuController::hide() { removeFromSuperview(); }
