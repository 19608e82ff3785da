/*
 * Lets the user pick a birth date on a wheel and saves it to the own profile. The opener sets the
 * date before the view loads; from then on birthDay_ holds the yyyyMMdd text that a save sends,
 * and each turn of the wheel rewrites it. Both the first display and the wheel go through
 * showDate, which derives the star sign and the age. The age label is also an input: saveBirthday
 * reads it back to refuse ages of 100 and more. A successful answer stores the record, closes the
 * screen, posts a notification and then calls the delegate.
 */
#include "profile/editor/BirthdayViewController.h"

#include <algorithm>
#include <cmath>

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "base/NotificationCenter.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/DatePicker.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

std::shared_ptr<ui::Label> birthdayLabel(const ui::Rect& frame, const std::string& text, const ui::Color& color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(ui::Font::systemFont(15));
  label->setBackgroundColor(ui::Color::clear());
  label->setTextColor(color);
  label->setText(text);
  return label;
}

}  // namespace

BirthdayViewController::~BirthdayViewController() = default;

// Needs the controller to be owned by a shared_ptr, since shared_from_this has nothing to share
// otherwise.
std::weak_ptr<BirthdayViewController> BirthdayViewController::weakSelf() {
  return std::static_pointer_cast<BirthdayViewController>(shared_from_this());
}

void BirthdayViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  const double width = screen.width;
  view()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  setTopViewWithTitle("生日", true);

  auto panel = std::make_shared<ui::View>(ui::Rect::make(0, startX + 20, width, 95));
  panel->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(panel);
  const ui::Color grey = ui::Color::rgb255(153, 153, 153);
  panel->addSubview(birthdayLabel(ui::Rect::make(16.5, 15, 40, 19), "年龄", ui::Color::black()));
  panel->addSubview(birthdayLabel(ui::Rect::make(16.5, 60, 40, 19), "星座", ui::Color::black()));
  // The "0" here and the caption-like text of the sign label below are placeholders that stay
  // until a date is shown.
  ageLB_ = birthdayLabel(ui::Rect::make(width - 90, 15, 50, 19), "0", grey);
  ageLB_->setTextAlignment(ui::TextAlignment::Right);
  panel->addSubview(ageLB_);
  panel->addSubview(birthdayLabel(ui::Rect::make(width - 30, 15, 20, 19), "岁", grey));
  xingzuoLB_ = birthdayLabel(ui::Rect::make(width - 61.5, 60, 90, 19), "星座", grey);
  panel->addSubview(xingzuoLB_);
  auto line = std::make_shared<ui::View>(ui::Rect::make(50, 45, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  panel->addSubview(line);

  m_birthDayPick_ = std::make_shared<ui::DatePicker>(ui::Rect::make(0, screen.height - 236, width, 236));
  m_birthDayPick_->setDatePickerMode(ui::DatePickerMode::Date);
  m_birthDayPick_->setLocale("zh_CN");
  // The wheel ends at the present moment, so that no future birthday can be chosen.
  m_birthDayPick_->setMaximumDate(base::now());
  // A starting position for the wheel alone: birthDay_ and the labels are not touched by it.
  m_birthDayPick_->setDate(base::parseDate("19900101", "yyyyMMdd", "Asia/Shanghai").value_or(0));
  m_birthDayPick_->addTarget([this](ui::Control&) { dateChanged(); }, ui::ControlEvents::ValueChanged);
  view()->addSubview(m_birthDayPick_);

  auto save = rightButton(ui::Image::named("finish_btn_icon_normal"), ui::Image::named("finish_btn_icon_click"),
                          ui::Rect::make(width - 65, marginTop, 65, 44), [this](ui::Control&) { saveBirthday(); });
  view()->addSubview(save);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("修改中...");
  view()->addSubview(hud);

  // An empty or unreadable date skips this block, which leaves the wheel on its starting position
  // and the placeholders in the labels.
  if (const auto given = base::parseDate(birthDay_, "yyyyMMdd")) {
    showDate(*given);
    m_birthDayPick_->setDate(*given, true);
  }
}

int64_t BirthdayViewController::ageOfDate(double date) {
  // The years completed on the calendar, as every profile shows an age: one more on each birthday.
  const base::DateComponents born = base::dateComponents(date);
  const base::DateComponents today = base::dateComponents(base::now());
  int64_t age = today.year - born.year;
  // Takes a year off while this year's birthday is still ahead. Born on 20 May 2000, a user is
  // 2024 - 2000 - 1 = 23 on 19 May 2024 and 24 the day after.
  if (today.month < born.month || (today.month == born.month && today.day < born.day)) --age;
  // A date later than today would give a negative age and is shown as 0.
  return std::max<int64_t>(age, 0);
}

std::string BirthdayViewController::getAstroWithMonth(int64_t month, int64_t day) {
  // For each month, the last day of its first sign; the days after it have the next sign.
  static constexpr int64_t kLastDayOfFirstSign[12] = {20, 18, 20, 19, 21, 21, 22, 22, 22, 23, 21, 21};
  // The first sign is repeated at the end, so that late December can use index + 1 without a
  // wrap-around.
  static constexpr const char* kSigns[13] = {"摩羯座", "水瓶座", "双鱼座", "白羊座", "金牛座", "双子座", "巨蟹座",
                                             "狮子座", "处女座", "天枰座", "天蝎座", "射手座", "摩羯座"};
  if (month < 1 || month > 12 || day < 1 || day > 31) return "";
  const auto index = static_cast<size_t>(month - 1);
  // For 20 March the index is 2 and the day is within the limit of 20, which gives kSigns[2], 双鱼座;
  // 21 March moves on to kSigns[3], 白羊座.
  return kSigns[day <= kLastDayOfFirstSign[index] ? index : index + 1];
}

void BirthdayViewController::showDate(double date) {
  const base::DateComponents parts = base::dateComponents(date);
  xingzuoLB_->setText(getAstroWithMonth(parts.month, parts.day));
  ageLB_->setText(std::to_string(ageOfDate(date)));
}

void BirthdayViewController::dateChanged() {
  const double date = m_birthDayPick_->date();
  birthDay_ = base::formatDate(date, "yyyyMMdd");
  showDate(date);
}

void BirthdayViewController::saveBirthday() {
  // The label's text is wrapped in an object because fieldNumber reads a field by key. The label
  // must therefore hold the bare number; the unit stands in a label of its own. An age of 99
  // passes, 100 is refused.
  if (GameCommon::fieldNumber(base::Json{{"age", ageLB_->text()}}, "age") >= 100) {
    showAlertViewWithTitle("提示", "请输入100以下的年龄", "好吧");
    return;
  }
  if (hud) hud->show(true);
  const base::Json params{{"userId", GameCommon::defaultsText("MyUserId")}, {"birthdate", birthDay_}};
  // The callbacks hold the editor weakly, so a pending request does not keep a closed screen
  // alive. Once it is gone, they return before doing anything.
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      params, [] {}, RequestCode::kUpdateOwnProfile,
      [weak, params](const io::HttpOperationRef&, const base::Json& entity) {
        auto editor = weak.lock();
        if (!editor) return;
        if (editor->hud) editor->hud->hide(true);
        editor->showMessageWindowWithContent("保存成功", 0);
        if (entity.is_object()) {
          // The store finds a user by "userid"; the answer names him "id".
          base::Json user = entity;
          user["userid"] = entity.contains("id") ? entity["id"] : base::Json(nullptr);
          // The date is renamed too, from "birthdate" in the answer to "birthday" in the stored
          // record; a missing field becomes null.
          user["birthday"] = entity.contains("birthdate") ? entity["birthdate"] : base::Json(nullptr);
          UserManager::singleton().saveUserInfoToDb(user, "5");
        }
        // Pops just when this editor is still on top, since otherwise the pop would remove some
        // other screen. The locked pointer keeps the editor alive for the lines after it.
        if (auto* navigation = editor->navigationController();
            navigation && navigation->topViewController() == editor.get())
          navigation->popViewController(true);
        // Listeners receive the parameters that were sent, not the server's answer.
        base::NotificationCenter::defaultCenter().post("kUpdataUserInfoFromNet", nullptr, params);
        if (editor->delegate_) editor->delegate_->saveBirthDay(editor->birthDay_);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto editor = weak.lock();
        if (!editor) return;
        // This one code raises no alert here, and neither does an error that is not an object; the
        // progress display is hidden in all cases.
        if (error.is_object() && GameCommon::fieldText(error, "failErrorCode") != "100001")
          editor->showAlertViewWithTitle("提示", GameCommon::fieldText(error, "failMessage"), "确定");
        if (editor->hud) editor->hud->hide(true);
      },
      className());
}
