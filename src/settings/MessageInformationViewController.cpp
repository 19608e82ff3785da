/*
 * Shows the message settings as a table of three sections, with an hour wheel that slides up from
 * the bottom. The switch rows take their state from the user defaults, except the do-not-disturb
 * switch, which with its two times lives in the controller's fields. Those fields start with
 * defaults, are overwritten by each server answer and are sent back whole after each change. Table
 * rows are built from the fields, so a change to them has to be followed by a reload. Callbacks
 * hold the controller weakly and do nothing once it is gone.
 */
#include "settings/MessageInformationViewController.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "net/RequestForResultManager.h"
#include "settings/MessageSettingCell.h"
#include "settings/MessageSettingTimeCell.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Switch.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"

namespace {

// Here the presence of the key is what counts: any stored value means off, and turning the switch
// on removes the key.
constexpr const char* kMessageContentOffKey = "tq_userInfo_off";
constexpr const char* kMessageSoundKey = "tq_sound_tixing_count";
constexpr const char* kMessageVibrationKey = "tq_Vibration_tixing_count";

int64_t storedMessageNumber(const char* key) {
  const auto value = base::UserDefaults::standard().objectForKey(key);
  // The value is wrapped in a one-field object so that fieldNumber can convert it. A missing key
  // gives 0, which is neither the stored "1" for on nor the "2" for off.
  return value ? static_cast<int64_t>(GameCommon::fieldNumber(base::Json{{"v", *value}}, "v")) : 0;
}

// The time of day of today's date in one zone, written in the other.
std::string convertMessageTime(const std::string& time, std::string_view fromZone, std::string_view toZone) {
  const double now = base::Clock::current().now();
  // The date matters because a zone's offset can change during the year. It is taken in the source
  // zone, where the time of day belongs.
  const std::string day = base::formatDate(now, "yyyy-MM-dd", fromZone);
  const auto moment = base::parseDate(day + " " + time, "yyyy-MM-dd HH:mm", fromZone);
  if (!moment) return {};
  // The date is dropped, so a time may cross midnight: "08:00" in China is "19:00" of the day
  // before at UTC-5, and the result is just "19:00".
  return base::formatDate(*moment, "HH:mm", toZone);
}

}  // namespace

// The table, the wheel and the recognizer were given a plain pointer to this controller and are
// shared objects that may outlive it, so the pointers are cleared here. The members are still null
// when viewDidLoad never ran.
MessageInformationViewController::~MessageInformationViewController() {
  if (m_myTableView) {
    m_myTableView->setDataSource(nullptr);
    m_myTableView->setDelegate(nullptr);
  }
  if (timePicker) {
    timePicker->setDataSource(nullptr);
    timePicker->setDelegate(nullptr);
  }
  if (closeTap_) closeTap_->setDelegate(nullptr);
}

// Works only while a shared_ptr owns the controller, so it can't be used in the constructor or the
// destructor.
std::weak_ptr<MessageInformationViewController> MessageInformationViewController::weakSelf() {
  return std::static_pointer_cast<MessageInformationViewController>(shared_from_this());
}

std::string MessageInformationViewController::getFromTime(const std::string& serverTime) {
  // On a phone at UTC+9, "22:00" from the server is shown as "23:00".
  return convertMessageTime(serverTime, base::kChinaTimeZone, base::deviceTimeZone());
}

std::string MessageInformationViewController::serverTime(const std::string& shownTime) {
  // The inverse of getFromTime: at UTC+9 the shown "23:00" goes back as "22:00".
  return convertMessageTime(shownTime, base::deviceTimeZone(), base::kChinaTimeZone);
}

void MessageInformationViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
  fromTimeArray.clear();
  // The index of an entry is its hour, which showPickView relies on to open the wheel at the right
  // row. The entries run from "0:00" to "23:00".
  for (int hour = 0; hour < 24; ++hour) fromTimeArray.push_back(std::to_string(hour) + ":00");
  // These values stand until the server's window arrives through setMessageSettingTime.
  dontdisturb = true;
  fromTime = "22:00";
  toTime = "8:00";

  auto weak = weakSelf();
  closeTap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizerState::Ended) return;
    if (auto self = weak.lock()) self->hidePickView();
  });
  // Makes gestureRecognizerShouldReceiveTouch decide which touches reach this tap; without it a
  // tap on a row would also count as a tap to close.
  closeTap_->setDelegate(this);
  view()->addGestureRecognizer(closeTap_);

  const ui::Size screen = ui::Screen::main().size();
  m_myTableView = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, view()->bounds().height() - startX), ui::TableViewStyle::Plain);
  m_myTableView->setDataSource(this);
  m_myTableView->setDelegate(this);
  GameCommon::setExtraCellLineHidden(*m_myTableView);
  m_myTableView->setBackgroundColor(ui::Color::white(243.0 / 255));
  view()->addSubview(m_myTableView);

  // The panel starts just below the screen's lower edge and is added after the table, so it slides
  // up over the rows. Its height of 200 is the button's 30 plus the wheel's 170.
  pickerView = std::make_shared<ui::ImageView>(ui::Rect::make(0, screen.height, screen.width, kPickerHeight));
  pickerView->setBackgroundColor(ui::Color::lightGray());
  pickerView->setHidden(true);
  // The wheel and the button are inside this image view and get no touches unless it accepts them
  // itself.
  pickerView->setUserInteractionEnabled(true);
  view()->addSubview(pickerView);
  timePicker = std::make_shared<ui::PickerView>(ui::Rect::make(0, 30, screen.width, 170));
  timePicker->setBackgroundColor(ui::Color::whiteColor());
  timePicker->setDataSource(this);
  timePicker->setDelegate(this);
  pickerView->addSubview(timePicker);
  auto done = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect::make(0, 0, screen.width, 30));
  done->setTitle("完成", ui::ControlState::Normal);
  done->setBackgroundImage(ui::Image::named("line_btn_normal"), ui::ControlState::Normal);
  done->setBackgroundImage(ui::Image::named("line_btn_click"), ui::ControlState::Highlighted);
  done->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->hidePickView();
      },
      ui::ControlEvents::TouchUpInside);
  pickerView->addSubview(done);

  // Asks for the stored window. The do-not-disturb switch stays disabled until this request ends,
  // so that it can't replace the server's window with the defaults above. Both outcomes must set
  // allowClick and reload, or the switch would stay disabled.
  RequestForResultManager::singleton().requestResult(
      base::Json(), [] {}, "523",
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        // Set before the answer is applied, because the reload at the end of setMessageSettingTime
        // builds the switch row from it.
        self->allowClick = true;
        self->setMessageSettingTime(entity);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->allowClick = true;
        self->m_myTableView->reloadData();
        self->showErrorMsg(error);
      });
}

bool MessageInformationViewController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                                                           const ui::Touch& touch) {
  // The base class keeps its say over its own recognizers; the rules below are for the closing tap
  // alone.
  if (&recognizer != closeTap_.get()) return BaseViewController::gestureRecognizerShouldReceiveTouch(recognizer, touch);
  // The panel's own touches stay its own: a finger that turns the wheel by a row moves less than
  // a tap may, and the tap would close the panel before the wheel turned.
  for (ui::View* view = touch.view(); view; view = view->superview())
    if (dynamic_cast<ui::TableViewCell*>(view) || view == pickerView.get()) return false;
  return true;
}

int64_t MessageInformationViewController::numberOfRows(ui::TableView&, int64_t section) {
  if (section == 0) return 1;
  if (section == 1) return 2;
  // The two time rows exist only while do-not-disturb is on, so whoever changes the flag must
  // reload the table.
  return dontdisturb ? 3 : 1;
}

std::shared_ptr<ui::View> MessageInformationViewController::viewForHeader(ui::TableView& tableView, int64_t section) {
  const double width = ui::Screen::main().size().width;
  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, 50));
  header->setBackgroundColor(ui::Color::clear());
  auto label = std::make_shared<ui::Label>(ui::Rect::make(10, 0, width - 20, 50));
  label->setTextColor(ui::Color::gray());
  label->setNumberOfLines(2);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::systemFont(13));
  // The third section matches neither condition and keeps an empty label, which serves as a gap of
  // the same height.
  if (section == 0) label->setText("关闭后,当收到Zorvi通知时,通知提示将不显示发信人和内容摘要。");
  if (section == 1) label->setText("当Zorvi在运行时,你可以设置是否需要声音或者震动。");
  header->addSubview(label);
  return header;
}

// Builds or reuses a switch row. The action is attached only when the cell is created, since
// attaching it on each reuse would run it several times per change. An identifier must therefore
// stay tied to one action, which is why each switch row has its own.
std::shared_ptr<ui::TableViewCell> MessageInformationViewController::switchCell(
    ui::TableView& tableView, const std::string& identifier, const std::string& title, bool on,
    void (MessageInformationViewController::*action)(ui::Switch&)) {
  auto cell = std::dynamic_pointer_cast<MessageSettingCell>(tableView.dequeueReusableCell(identifier));
  if (!cell) {
    cell = std::make_shared<MessageSettingCell>(identifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto weak = weakSelf();
    cell->soundSwitch->addTarget(
        [weak, action](ui::Control& sender) {
          auto self = weak.lock();
          auto* control = dynamic_cast<ui::Switch*>(&sender);
          if (self && control) ((*self).*action)(*control);
        },
        ui::ControlEvents::ValueChanged);
  }
  // Set on each call, because a reused cell still shows its former state and a new one starts with
  // the state its constructor chose.
  cell->textLabel()->setText(title);
  cell->soundSwitch->setOn(on);
  return cell;
}

std::shared_ptr<ui::TableViewCell> MessageInformationViewController::cellForRow(ui::TableView& tableView,
                                                                                const ui::IndexPath& indexPath) {
  using Self = MessageInformationViewController;
  if (indexPath.section == 0)
    return switchCell(tableView, "cell1", "通知显示消息内容",
                      !base::UserDefaults::standard().objectForKey(kMessageContentOffKey).has_value(), &Self::infomationAccording);
  if (indexPath.section == 1 && indexPath.row == 0) {
    // On when nothing is stored yet or the stored number is 1.
    const bool on = !base::UserDefaults::standard().objectForKey(kMessageSoundKey) || storedMessageNumber(kMessageSoundKey) == 1;
    return switchCell(tableView, "cell2", "声音", on, &Self::switchAction);
  }
  // A missing key reads as 0 and so counts as on; only a stored 2 turns the switch off.
  if (indexPath.section == 1)
    return switchCell(tableView, "cell3", "震动", storedMessageNumber(kMessageVibrationKey) != 2, &Self::switchActionoff);
  if (indexPath.row == 0) {
    auto cell = switchCell(tableView, "cell4", "免打扰时段", dontdisturb, &Self::dontdisturbAction);
    // The cast holds because switchCell returns nothing but MessageSettingCell rows. The enabled
    // state is set again on each build, so the reload after the server's answer frees the switch.
    std::static_pointer_cast<MessageSettingCell>(cell)->soundSwitch->setEnabled(allowClick);
    return cell;
  }
  // Row 1 is the start and row 2 the end, the same numbers that timeType takes in didSelectRow.
  const bool start = indexPath.row == 1;
  const std::string identifier = start ? "cell5" : "cell6";
  auto cell = std::dynamic_pointer_cast<MessageSettingTimeCell>(tableView.dequeueReusableCell(identifier));
  if (!cell) cell = std::make_shared<MessageSettingTimeCell>(identifier);
  cell->titleLable->setText(start ? "开始时间" : "结束时间");
  cell->timeLabel->setText(start ? fromTime : toTime);
  return cell;
}

void MessageInformationViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  // Only the two time rows open the wheel. Their row number is kept in timeType, which later
  // decides whether the wheel changes fromTime or toTime.
  if (indexPath.section != 2 || indexPath.row == 0) return;
  timeType = indexPath.row;
  showPickView();
}

// Lets the section headers scroll away with the rows instead of sticking to the top, as they do in
// a plain table. The top inset follows the offset up to the header height: at y = 30 it is -30, at
// y = 120 it is -50. The 50 must match heightForHeader. While the table is pulled down, y is
// negative and the inset is left as it is.
void MessageInformationViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  const double y = scrollView.contentOffset().y;
  if (y >= 0 && y < 50) {
    scrollView.setContentInset(ui::EdgeInsets{-y, 0, 0, 0});
  } else if (y >= 50) {
    scrollView.setContentInset(ui::EdgeInsets{-50, 0, 0, 0});
  }
}

// Reports one switch to the server under the given request code. A failure only shows its message:
// neither the switch nor the locally stored value is turned back.
void MessageInformationViewController::sendState(const char* code, const char* state) {
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"state", state}}, [] {}, code, [](const io::HttpOperationRef&, const base::Json&) {},
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto self = weak.lock()) self->showErrorMsg(error);
      },
      className());
}

void MessageInformationViewController::infomationAccording(ui::Switch& sender) {
  if (sender.isOn()) {
    // The local change comes first and doesn't wait for the server.
    base::UserDefaults::standard().removeObjectForKey(kMessageContentOffKey);
    sendState("179", "1");
  } else {
    base::UserDefaults::standard().setString(kMessageContentOffKey, "1");
    sendState("179", "0");
  }
}

void MessageInformationViewController::switchAction(ui::Switch& sender) {
  // This screen doesn't store the sound state itself: the observers in MessageSetting do, so that
  // singleton must exist before the switch is used.
  base::NotificationCenter::defaultCenter().post(sender.isOn() ? "tq_sounds_off" : "tq_sounds_open");
  // The state runs opposite to that of "179": here on sends "0" and off sends "1".
  sendState("178", sender.isOn() ? "0" : "1");
}

void MessageInformationViewController::switchActionoff(ui::Switch& sender) {
  // Stored through MessageSetting's observers like the sound, but with no request to the server.
  base::NotificationCenter::defaultCenter().post(sender.isOn() ? "tq_vibration_off" : "tq_vibration_open");
}

void MessageInformationViewController::dontdisturbAction(ui::Switch& sender) {
  // The flag has to change first: the request sends it as isOpen, and the reload takes the number
  // of rows from it.
  dontdisturb = sender.isOn();
  setMessageSetting();
  m_myTableView->reloadData();
}

void MessageInformationViewController::setMessageSettingTime(const base::Json& entity) {
  if (entity.is_object()) {
    const auto text = [&entity](const char* key) {
      // A missing field or one without a text gives an empty string, which then finds no valid
      // time in getFromTime and leaves that time empty.
      return entity.contains(key) ? GameCommon::getNewStringWithId(entity[key]).value_or("") : std::string();
    };
    // Only the number 1 means on. The answer to a save passes through here too, so what the server
    // returns replaces what the screen showed.
    dontdisturb = static_cast<int64_t>(GameCommon::fieldNumber(entity, "isOpen")) == 1;
    fromTime = getFromTime(text("beginTime"));
    toTime = getFromTime(text("endTime"));
  } else {
    // An answer that is no object puts back the default window but leaves the do-not-disturb flag
    // alone.
    fromTime = "22:00";
    toTime = "8:00";
  }
  m_myTableView->reloadData();
}

void MessageInformationViewController::setMessageSetting() {
  // A time that could not be read is empty, and the window is always sent whole, so nothing is
  // sent until both times are there.
  if (GameCommon::isEmtity(fromTime) || GameCommon::isEmtity(toTime)) return;
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"isOpen", dontdisturb ? "1" : "0"},
                 {"beginTime", serverTime(fromTime)},
                 {"endTime", serverTime(toTime)}},
      [] {}, "522",
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        if (auto self = weak.lock()) self->setMessageSettingTime(entity);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto self = weak.lock()) self->showErrorMsg(error);
      },
      className());
}

void MessageInformationViewController::showPickView() {
  // A second call while the panel is up closes it, so tapping a time row again works as a toggle.
  if (!pickerView->isHidden()) {
    hidePickView();
    return;
  }
  const ui::Size screen = ui::Screen::main().size();
  // The wheel opens on the hour of the time it changes ("H:mm" or "HH:mm"; the first row when
  // the time does not read).
  const std::string& shown = timeType == 1 ? fromTime : toTime;
  int64_t hour = 0;
  const auto colon = shown.find(':');
  // Accepts one or two digits before the first colon, which also keeps stoll from throwing: "8:00"
  // gives 8, while ":30" and "ab:00" stay at row 0. The clamp turns "99:00" into 23, the last row.
  // Minutes are ignored, so "22:30" opens at "22:00".
  if (colon != std::string::npos && colon > 0 && colon <= 2 &&
      shown.find_first_not_of("0123456789") == colon) {
    hour = std::clamp<int64_t>(std::stoll(shown.substr(0, colon)), 0, 23);
  }
  timePicker->selectRow(hour, 0, false);
  // The panel must be visible before the slide starts, or the animation would not be seen.
  pickerView->setHidden(false);
  // The animation keeps the panel itself alive and does not need the controller.
  auto panel = pickerView;
  ui::View::animate(kPickerAnimation, [panel, screen] {
    panel->setFrame(ui::Rect::make(0, screen.height - kPickerHeight, screen.width, kPickerHeight));
  });
}

void MessageInformationViewController::hidePickView() {
  // The closing tap calls this for touches outside the rows even when no panel is open.
  if (pickerView->isHidden()) return;
  const ui::Size screen = ui::Screen::main().size();
  auto panel = pickerView;
  // The panel is hidden only when the slide has ended. Until then isHidden is still false, so
  // showPickView treats it as open.
  ui::View::animate(
      kPickerAnimation, [panel, screen] { panel->setFrame(ui::Rect::make(0, screen.height, screen.width, kPickerHeight)); },
      [panel](bool) { panel->setHidden(true); });
}

int64_t MessageInformationViewController::numberOfRowsInComponent(ui::PickerView&, int64_t) {
  return static_cast<int64_t>(fromTimeArray.size());
}

std::optional<std::string> MessageInformationViewController::titleForRow(ui::PickerView&, int64_t row, int64_t) {
  // The wheel has one column, so the row alone picks the entry.
  if (row < 0 || row >= static_cast<int64_t>(fromTimeArray.size())) return std::nullopt;
  return fromTimeArray[static_cast<size_t>(row)];
}

// Each hour the wheel settles on is saved at once; the button above the wheel only closes the
// panel. The time changed is the one whose row was tapped last.
void MessageInformationViewController::didSelectRow(ui::PickerView&, int64_t row, int64_t) {
  if (row < 0 || row >= static_cast<int64_t>(fromTimeArray.size())) return;
  (timeType == 1 ? fromTime : toTime) = fromTimeArray[static_cast<size_t>(row)];
  // The row shows the hour chosen at once: a save that fails keeps it, as the next save sends it.
  m_myTableView->reloadData();
  setMessageSetting();
}
