/*
 * Shows the form for banning a user and sends it. viewDidLoad() builds the days field, four check
 * boxes and the reason field; each box tap flips a "0" or "1" in BoolArray_ together with its
 * picture. confirmClick() requires both texts, sends what banParams() collects, and leaves the
 * screen on success or shows the error. The user's id must be set through setFuserid() before
 * confirming, since it is part of the request.
 */
#include "profile/editor/PermissionsViewController.h"

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"
#include "widgets/UIPlaceHolderTextView.h"

// Both fields hold a plain pointer to this controller and can be shared through the accessors, so
// it is cleared before the controller goes.
PermissionsViewController::~PermissionsViewController() {
  if (dayTextview_) dayTextview_->setDelegate(nullptr);
  if (ContentTextview_) ContentTextview_->setDelegate(nullptr);
}

void PermissionsViewController::viewDidLoad() {
  BaseChannelContentController::viewDidLoad();
  setTopViewWithTitle("封号封停", true);
  const ui::Size screen = ui::Screen::main().bounds().size;
  const double w = screen.width;
  const double top = startX;

  auto caption = std::make_shared<ui::Label>(ui::Rect::make(10, top + 15, 100, 20));
  caption->setText("封停天数");
  caption->setFont(ui::Font::boldSystemFont(13));
  caption->setTextColor(ui::Color::gray());
  caption->setBackgroundColor(ui::Color::clear());
  view()->addSubview(caption);

  // Builds both text fields alike, with this controller as delegate, so the Return key rule in
  // shouldChangeTextInRange() holds for days and reason.
  auto makeInput = [this](const ui::Rect& frame, const char* placeholder) {
    auto input = std::make_shared<UIPlaceHolderTextView>(frame);
    input->setBackgroundColor(ui::Color::whiteColor());
    input->layer()->setCornerRadius(5);
    input->setFont(ui::Font::systemFont(15));
    input->setPlaceholder(placeholder);
    input->setDelegate(this);
    view()->addSubview(input);
    return input;
  };
  dayTextview_ = makeInput(ui::Rect::make(10, top + 40, w - 20, 35), "请输入天数");
  dayTextview_->setKeyboardType(ui::KeyboardType::NumberPad);

  for (size_t k = 0; k < kChoices; ++k) {
    // Rows are 40 apart: the fourth box (k = 3) starts at top + 215 and ends at top + 240, above
    // the reason field at top + 275.
    const double y = top + 95 + 40.0 * static_cast<double>(k);
    auto box = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, y, 25, 25));
    box->layer()->setCornerRadius(5);
    box->setClipsToBounds(true);
    box->setImage(ui::Image::named("un_checked"), ui::ControlState::Normal);
    // k is captured by value, so each button reports its own index after the loop has ended.
    box->addTarget([this, k](ui::Control&) { checkBoxClick(k); }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(box);
    checkBoxes_[k] = box;
    auto label = std::make_shared<ui::Label>(ui::Rect::make(40, y, w - 40, 25));
    label->setText(kTitles[k]);
    label->setFont(ui::Font::systemFont(17));
    label->setBackgroundColor(ui::Color::clear());
    view()->addSubview(label);
  }

  ContentTextview_ = makeInput(ui::Rect::make(10, top + 275, w - 20, 150), "请输入您的理由");

  confirmButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                ui::Rect::make(10, top + 455, w - 20, 40));
  confirmButton_->setBackgroundImage(
      GameCommon::imageWithColor(ui::Color::rgb255(64, 171, 241), {w - 20, 40}), ui::ControlState::Normal);
  confirmButton_->setTitle("确定封停", ui::ControlState::Normal);
  confirmButton_->addTarget([this](ui::Control&) { confirmClick(); }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(confirmButton_);

  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  // A tap that hides the keyboard still reaches the button or box under it.
  tap->setCancelsTouchesInView(false);
  tap->addTarget([this](ui::GestureRecognizer&) {
    dayTextview_->resignFirstResponder();
    ContentTextview_->resignFirstResponder();
  });
  view()->addGestureRecognizer(tap);

  // A 640 by 960 screen is too low for the form: its views go into a scroller.
  if (screen.width * ui::Screen::main().scale() == 640 && screen.height * ui::Screen::main().scale() == 960) {
    auto scroller = std::make_shared<ui::ScrollView>(ui::Rect::make(0, 0, screen.width, screen.height));
    scroller->setContentSize({screen.width, 568});
    // Holds a copy of the list, because the loop takes views out of the parent while it runs.
    const auto content = view()->subviews();
    for (const auto& subview : content) {
      if (subview == hud) continue;
      subview->removeFromSuperview();
      scroller->addSubview(subview);
    }
    view()->addSubview(scroller);
  }

  // Made after the views have moved, so the progress display lies over the scroller and does not
  // scroll with it.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请稍等...");
  view()->addSubview(hud);
}

// The stored text and the picture change together: the first tap turns "0" into "1" and shows
// "checked". An index past the last box is ignored.
void PermissionsViewController::checkBoxClick(size_t index) {
  if (index >= kChoices) return;
  const bool chosen = BoolArray_[index] == "1";
  BoolArray_[index] = chosen ? "0" : "1";
  checkBoxes_[index]->setImage(ui::Image::named(chosen ? "un_checked" : "checked"),
                               ui::ControlState::Normal);
}

// The days go out as a number, the choices as the texts "0" or "1" under the name at the same
// index in kParamKeys. Ticking the first box alone sends deleteDynamicMsg "1" and the other three
// "0".
base::Json PermissionsViewController::banParams() const {
  base::Json params = {{"forbidPeriod", base::integerValue(dayTextview_->text())}};
  for (size_t k = 0; k < kChoices; ++k) params[kParamKeys[k]] = BoolArray_[k];
  params["forbidReason"] = ContentTextview_->text();
  params["userid"] = Fuserid_;
  return params;
}

void PermissionsViewController::confirmClick() {
  if (dayTextview_->text().empty() || ContentTextview_->text().empty()) {
    showMessageWithContent("请完善封号信息");
    return;
  }
  // The screen may be closed before the answer comes; the weak pointer then turns both callbacks
  // into no-ops.
  auto weak = std::weak_ptr<PermissionsViewController>(
      std::static_pointer_cast<PermissionsViewController>(shared_from_this()));
  hud->show(true);
  RequestForResultManager::singleton().requestResult(
      banParams(), RequestCode::kProfile600,
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hud->hide(true);
        // Pops only if this screen is still on top, so a late answer does not close another one.
        if (auto* navigation = screen->navigationController();
            navigation && navigation->topViewController() == screen.get())
          navigation->popViewController(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        // The screen stays open with its input, so the request can be sent again.
        screen->hud->hide(true);
        screen->showErrorMsg(error);
      });
}

bool PermissionsViewController::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange,
                                                        const std::string& replacement) {
  // Return acts as "done": it hides the keyboard and enters no line break. Only a lone line break
  // is caught; pasted text that contains one among other characters goes in.
  if (replacement == "\n") {
    textView.resignFirstResponder();
    return false;
  }
  return true;
}
