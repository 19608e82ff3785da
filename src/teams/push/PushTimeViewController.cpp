/*
 * Lets the user pick a start and an end hour on a picker sheet that slides up from the bottom,
 * then saves them with the on/off switch. The titles of the two buttons are the working state: the
 * opener's hours fill them, picker turns rewrite them, and saving reads them back. The two hour
 * lists must be filled before the views are built, because the picker is placed on its first rows
 * during the build. A save passes two checks, then goes to PreferencesMsgManager, whose answer
 * either informs the delegate and closes the screen or shows an alert.
 */
#include "teams/push/PushTimeViewController.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "app/MImageCache.h"
#include "teams/PreferencesMsgManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/Switch.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// An untitled button reads as an empty string, which is how saving recognises an hour that was not
// set.
std::string pushTimeTitle(const ui::Button& button) {
  return button.titleForState(ui::ControlState::Normal).value_or(std::string());
}

// "8:00" gives "8": every ":00" goes.
std::string pushTimeHour(std::string title) {
  // Each pass removes three characters, so the loop ends; an empty title comes back empty.
  for (size_t at = title.find(":00"); at != std::string::npos; at = title.find(":00"))
    title.erase(at, 3);
  return title;
}

std::shared_ptr<ui::Label> pushTimeLabel(const ui::Rect& frame, const std::string& text,
                                         const ui::Font& font) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(font);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

PushTimeViewController::PushTimeViewController() = default;

PushTimeViewController::~PushTimeViewController() {
  // The picker holds this object as a plain pointer for both roles, so it is detached in case
  // something else keeps it alive longer. It is null if the view never loaded.
  if (timePicker) {
    timePicker->setDataSource(nullptr);
    timePicker->setDelegate(nullptr);
  }
}

void PushTimeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("推送时间", true);
  // The end list runs one hour ahead: row 0 pairs "0:00" with "1:00" and row 23 pairs "23:00" with
  // "24:00". So "8:00" is row 8 as a start, but row 7 as an end.
  for (int hour = 0; hour < 24; ++hour) {
    fromTimeArray.push_back(std::to_string(hour) + ":00");
    toTimeArray.push_back(std::to_string(hour + 1) + ":00");
  }
  bulidView();
  // Added after the other views so that it lies above them.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);
}

void PushTimeViewController::bulidView() {
  const ui::Size screen = ui::Screen::main().bounds().size;
  const double W = screen.width;
  const double H = screen.height;
  const double T = startX;

  auto first = std::make_shared<ui::View>(ui::Rect::make(0, T + 15, W, 60));
  first->setBackgroundColor(ui::Color::whiteColor());
  first->addSubview(pushTimeLabel(ui::Rect::make(10, 6, 120, 35), "推送组队时间", ui::Font::boldSystemFont(18)));
  first->addSubview(
      pushTimeLabel(ui::Rect::make(10, 38, 150, 15), "助手只在时间段内推送", ui::Font::systemFont(15)));
  timeSwitch = std::make_shared<ui::Switch>(ui::Rect::make(W - 60, 18, 50, 30));
  timeSwitch->setOn(isOpen);
  first->addSubview(timeSwitch);
  view()->addSubview(first);

  auto second = std::make_shared<ui::View>(ui::Rect::make(0, T + 79, W, 60));
  second->setBackgroundColor(ui::Color::whiteColor());
  second->addSubview(pushTimeLabel(ui::Rect::make(10, 1, 110, 35), "开始时间", ui::Font::boldSystemFont(16)));
  second->addSubview(pushTimeLabel(ui::Rect::make(10, 30, 110, 35), "结束时间", ui::Font::boldSystemFont(16)));
  const auto timeButton = [&](double y, const std::string& hour) {
    auto button = std::make_shared<ui::Button>(ui::Rect::make(W - 62, y, 40, 20));
    button->setTitleColor(ui::Color::black(), ui::ControlState::Normal);
    // The opener passes bare hours, so "8" becomes "8:00", the form the lists use. An empty hour
    // leaves the button untitled, and saving is refused until a row is picked for it.
    if (!hour.empty()) button->setTitle(hour + ":00", ui::ControlState::Normal);
    second->addSubview(button);
    return button;
  };
  startTmeBtn = timeButton(5, fromStr);
  endTimeBtn = timeButton(37, toStr);
  auto arrow = std::make_shared<ui::ImageView>(ui::Rect::make(W - 17, 25, 7, 12));
  arrow->setImage(MImageCache::sharedImageCache().imageFromKey("right_arrow"));
  second->addSubview(arrow);
  view()->addSubview(second);

  // This clear label lies over the right part of the row, both buttons included, and takes the
  // taps for them; the buttons have no action of their own.
  timeTF = std::make_shared<ui::Label>(ui::Rect::make(100, T + 79, W - 100, 60));
  timeTF->setBackgroundColor(ui::Color::clear());
  timeTF->setUserInteractionEnabled(true);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget([this](ui::GestureRecognizer&) { showPickView(); });
  timeTF->addGestureRecognizer(tap);
  view()->addSubview(timeTF);

  // The sheet waits hidden just below the bottom edge, at y = H, which is also where hidePickView
  // returns it.
  pickerView = std::make_shared<ui::ImageView>(ui::Rect::make(0, H, W, kSheetHeight));
  pickerView->setBackgroundColor(ui::Color::lightGray());
  pickerView->setUserInteractionEnabled(true);
  pickerView->setHidden(true);
  auto& images = MImageCache::sharedImageCache();
  // A system button: its title takes the tint colour, readable on the pale bar (a custom
  // button's white title is not).
  doneButton = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect::make(0, 0, W, 30));
  doneButton->setTitle("完成", ui::ControlState::Normal);
  doneButton->setBackgroundImage(images.imageFromKey("line_btn_normal"), ui::ControlState::Normal);
  doneButton->setBackgroundImage(images.imageFromKey("line_btn_click"), ui::ControlState::Highlighted);
  doneButton->addTarget([this](ui::Control& sender) { changeTime(&sender); },
                        ui::ControlEvents::TouchUpInside);
  pickerView->addSubview(doneButton);
  timePicker = std::make_shared<ui::PickerView>(ui::Rect::make(0, 30, W, 170));
  timePicker->setBackgroundColor(ui::Color::whiteColor());
  timePicker->setDataSource(this);
  timePicker->setDelegate(this);
  pickerView->addSubview(timePicker);
  // A title missing from the list, such as the empty one of an unset hour, falls back to row 0.
  const auto rowOf = [](const std::vector<std::string>& titles, const std::string& title) {
    const auto found = std::find(titles.begin(), titles.end(), title);
    return found == titles.end() ? int64_t{0} : static_cast<int64_t>(found - titles.begin());
  };
  timePicker->selectRow(rowOf(fromTimeArray, pushTimeTitle(*startTmeBtn)), 0, false);
  timePicker->selectRow(rowOf(toTimeArray, pushTimeTitle(*endTimeBtn)), 1, false);
  view()->addSubview(pickerView);

  saveButton = std::make_shared<ui::Button>(ui::Rect::make(W - 65, 20, 65, 44));
  saveButton->setImage(images.imageFromKey("okButton"), ui::ControlState::Normal);
  saveButton->addTarget([this](ui::Control& sender) { saveBtnAction(&sender); },
                        ui::ControlEvents::TouchUpInside);
  view()->addSubview(saveButton);
}

// Works as a toggle: a tap while the sheet is out puts it away. The sheet has to be unhidden
// before the animation, or the slide would not be seen.
void PushTimeViewController::showPickView() {
  if (!pickerView->isHidden()) {
    hidePickView();
    return;
  }
  const double H = ui::Screen::main().bounds().height();
  pickerView->setHidden(false);
  auto sheet = pickerView;
  ui::View::animate(kSheetDuration, [sheet, H] {
    ui::Rect frame = sheet->frame();
    frame.origin.y = H - kSheetHeight;
    sheet->setFrame(frame);
  });
}

void PushTimeViewController::hidePickView() {
  const double H = ui::Screen::main().bounds().height();
  // The animation blocks hold the sheet itself rather than this controller, so they stay valid if
  // the screen goes first. Hiding waits for the completion block, which keeps the sheet visible
  // while it slides out.
  auto sheet = pickerView;
  ui::View::animate(
      kSheetDuration,
      [sheet, H] {
        ui::Rect frame = sheet->frame();
        frame.origin.y = H;
        sheet->setFrame(frame);
      },
      [sheet](bool) { sheet->setHidden(true); });
}

// Does not read the picker, since didSelectRow has already put each choice into the button titles.
// It also turns pushing on, so a user who wants new hours with pushing off must switch it off
// after this.
void PushTimeViewController::changeTime(ui::Control*) {
  hidePickView();
  timeSwitch->setOn(true, true);
}

// Anything but an array with at least one entry counts as having no preferences. Saving depends on
// this because the hours are kept in the stored preferences.
bool PushTimeViewController::getPreferences() const {
  const base::Json stored = PreferencesMsgManager::singleton().getPreferencesWithLoca();
  return stored.is_array() && !stored.empty();
}

// The progress view goes up first, so each way out, early return or callback, has to hide it
// again.
void PushTimeViewController::saveBtnAction(ui::Control*) {
  hud->setLabelText("请稍等...");
  hud->show(true);
  const auto alert = [](const std::string& message) {
    std::make_shared<ui::AlertView>("提示", message, std::weak_ptr<ui::AlertViewDelegate>(), "确定")->show();
  };
  if (pushTimeTitle(*startTmeBtn).empty() || pushTimeTitle(*endTimeBtn).empty()) {
    hud->hide(true);
    alert("请设置时间");
    return;
  }
  if (!getPreferences()) {
    hud->hide(true);
    alert("您还没有组队偏好，请先在设置中进行设置");
    return;
  }
  // The bare hours, "8" for "8:00", are kept in members before the request because the success
  // callback reports them to the delegate from there.
  fromTime = pushTimeHour(pushTimeTitle(*startTmeBtn));
  toTime = pushTimeHour(pushTimeTitle(*endTimeBtn));
  const bool on = timeSwitch->isOn();
  // The answer may come after the screen has closed; the weak pointer lets the callbacks do
  // nothing then instead of touching a dead object.
  std::weak_ptr<PushTimeViewController> weak =
      std::static_pointer_cast<PushTimeViewController>(shared_from_this());
  PreferencesMsgManager::singleton().savePushTimeWithSwith(
      on ? "1" : "0", fromTime, toTime,
      [weak, on](const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        self->showMessageWindowWithContent("保存成功", 0);
        if (self->pushTimeDelegate != nullptr)
          self->pushTimeDelegate->passTimeToFrontPageWithFormTime(self->fromTime, self->toTime, on);
        if (auto* navigation = self->navigationController()) navigation->popViewController(true);
      },
      [weak](const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        self->showErrorAlert(error);
      });
}

void PushTimeViewController::showErrorAlert(const base::Json& error) {
  if (!error.is_object()) return;
  // This code is passed over without an alert, as is an error that is not an object; the caller
  // has already hidden the progress view.
  if (GameCommon::fieldText(error, "failErrorCode") == "100001") return;
  std::make_shared<ui::AlertView>("提示", GameCommon::fieldText(error, "failMessage"),
                                  std::weak_ptr<ui::AlertViewDelegate>(), "确定")
      ->show();
}

int64_t PushTimeViewController::numberOfComponentsInPickerView(ui::PickerView&) { return 2; }

int64_t PushTimeViewController::numberOfRowsInComponent(ui::PickerView&, int64_t component) {
  return static_cast<int64_t>(component == 0 ? fromTimeArray.size() : toTimeArray.size());
}

std::optional<std::string> PushTimeViewController::titleForRow(ui::PickerView&, int64_t row,
                                                               int64_t component) {
  const auto& titles = component == 0 ? fromTimeArray : toTimeArray;
  if (row < 0 || row >= static_cast<int64_t>(titles.size())) return std::nullopt;
  return titles[static_cast<size_t>(row)];
}

// Takes effect at once, without waiting for the done button: row 21 of component 1 titles the end
// button "22:00". A row outside the list changes nothing.
void PushTimeViewController::didSelectRow(ui::PickerView&, int64_t row, int64_t component) {
  const auto& titles = component == 0 ? fromTimeArray : toTimeArray;
  if (row < 0 || row >= static_cast<int64_t>(titles.size())) return;
  (component == 0 ? startTmeBtn : endTimeBtn)->setTitle(titles[static_cast<size_t>(row)], ui::ControlState::Normal);
}
