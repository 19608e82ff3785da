/*
 * Builds the remark screen, checks what was typed and carries it to the server, then the local
 * store, then the listeners. The done button and a confirmed delete both end in reMarkNickName;
 * its answer handler saves to the store, and the store's callback drops the cached user, posts the
 * change and pops the screen. Both questions share one alert member and are told apart by tag when
 * the answer comes back. The nickname and current remark must be set before the view loads,
 * because they are copied into the controls once.
 */
#include "profile/page/SetRemarkNameViewController.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

// The alert and the field are shared objects that can outlive the controller, so both are detached
// here. Either may be null: the alert until a question is asked, the field until the view has
// loaded.
SetRemarkNameViewController::~SetRemarkNameViewController() {
  if (alert1_) alert1_->setDelegate({});
  if (m_remarkText_) m_remarkText_->setDelegate(nullptr);
}

// setMainView has to run before the last line, because it creates the field that receives the
// current remark.
void SetRemarkNameViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setMainView();
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("修改中...");
  view()->addSubview(hud);
  setTopViewWithTitle("备注", true);
  if (!GameCommon::isEmtity(alirName_)) m_remarkText_->setText(alirName_);
}

// Rows are placed downwards from startX, which serves here as a vertical offset. On a screen 320
// wide the background spans 10 to 310 and the field 20 to 300, so the text sits 10 inside the
// frame on each side.
void SetRemarkNameViewController::setMainView() {
  const double width = ui::Screen::main().bounds().width();
  auto original = std::make_shared<ui::Label>(ui::Rect::make(10, startX + 10, width - 20, 30));
  original->setText("原名：" + nickName_);
  original->setTextColor(ui::Color::black());
  original->setFont(ui::Font::boldSystemFont(15));
  original->setTextAlignment(ui::TextAlignment::Left);
  original->setBackgroundColor(ui::Color::clear());
  view()->addSubview(original);
  auto background = std::make_shared<ui::ImageView>(ui::Rect::make(10, startX + 50, width - 20, 40));
  background->setImage(ui::Image::named("text_bg"));
  view()->addSubview(background);
  m_remarkText_ = std::make_shared<ui::TextField>(ui::Rect::make(20, startX + 50, width - 40, 40));
  m_remarkText_->setPlaceholder("备注名称");
  m_remarkText_->setReturnKeyType(ui::ReturnKeyType::Done);
  m_remarkText_->setFont(ui::Font::boldSystemFont(15));
  m_remarkText_->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
  m_remarkText_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  m_remarkText_->setDelegate(this);
  view()->addSubview(m_remarkText_);
  auto done = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                           ui::Rect::make(10, startX + 105, width - 20, 40));
  done->setBackgroundImage(ui::Image::named("blue_button_normal"), ui::ControlState::Normal);
  done->setBackgroundImage(ui::Image::named("blue_button_click"), ui::ControlState::Highlighted);
  done->setTitle("完 成", ui::ControlState::Normal);
  done->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  done->setBackgroundColor(ui::Color::clear());
  done->addTarget([this](ui::Control&) { okButtonClick(); }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(done);
  // A touch on the screen outside the field puts the keyboard away.
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  // Without this the recognizer would swallow the touch, and the done button could miss its tap.
  tap->setCancelsTouchesInView(false);
  tap->addTarget([this](ui::GestureRecognizer&) { m_remarkText_->resignFirstResponder(); });
  view()->addGestureRecognizer(tap);
}

void SetRemarkNameViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  m_remarkText_->becomeFirstResponder();
}

// Requires the controller to be owned by a shared_ptr, since shared_from_this supplies the
// delegate. The tag must be set before the alert is shown, as clickedButtonAtIndex picks the
// action by it.
void SetRemarkNameViewController::showQuestion(int64_t tag, const std::string& message) {
  alert1_ = std::make_shared<ui::AlertView>(
      "提示", message, std::static_pointer_cast<SetRemarkNameViewController>(shared_from_this()), "取消",
      std::vector<std::string>{"确认"});
  alert1_->setTag(tag);
  alert1_->show();
}

// Empty input leads to the delete question instead of a request. A length of exactly 6 is sent,
// while 7 is refused with a message and the typed text stays in the field.
void SetRemarkNameViewController::okButtonClick() {
  m_remarkText_->resignFirstResponder();
  const std::string text = m_remarkText_->text();
  if (GameCommon::isEmtity(text)) {
    showQuestion(kDeleteAlertTag, "是否删除用户备注");
    return;
  }
  if (GameCommon::shareGameCommon().unicodeLengthOfString(text) > kMaxLength) {
    showAlertViewWithTitle("提示", "备注名称最长6个汉字", "确定");
    return;
  }
  reMarkNickName(text);
}

void SetRemarkNameViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() == kDeleteAlertTag) {
    if (buttonIndex == alert.cancelButtonIndex()) return;
    // The field is cleared too, because the answer handler in reMarkNickName reads the field
    // rather than the argument while the editor exists.
    m_remarkText_->setText("");
    reMarkNickName("");
    return;
  }
  if (alert.tag() == kLeaveAlertTag) {
    // The qualified call skips this class's own override, which would ask the same question again.
    if (buttonIndex != alert.cancelButtonIndex()) BaseViewController::backButtonClick(nullptr);
    return;
  }
  BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
}

void SetRemarkNameViewController::reMarkNickName(const std::string& remark) {
  // The callbacks hold only a weak reference, so a pending request does not keep a closed editor
  // alive. Whatever they need without the editor is captured by value.
  auto weak = std::weak_ptr<SetRemarkNameViewController>(
      std::static_pointer_cast<SetRemarkNameViewController>(shared_from_this()));
  // The server keeps the remark even when the editor has gone before its answer: the store and
  // the lists then learn it all the same.
  RequestForResultManager::singleton().requestResult(
      base::Json{{"frienduserid", userId_}, {"friendalias", remark}},
      [weak] {
        if (auto editor = weak.lock(); editor && editor->hud) editor->hud->show(true);
      },
      RequestCode::kSetFriendRemark,
      [weak, sent = remark, nickName = nickName_, userId = userId_](const io::HttpOperationRef&, const base::Json&) {
        auto editor = weak.lock();
        if (editor && editor->hud) editor->hud->hide(true);
        const std::string text = editor ? editor->m_remarkText_->text() : sent;
        // With the remark deleted, the user is indexed under the nickname again.
        const std::string nameIndex = getNameIndex(GameCommon::isEmtity(text) ? nickName : text);
        DataStoreManager::saveFriendRemarkName(text, userId, nameIndex, [weak, text, userId, nameIndex](bool, std::string) {
          // The cached user goes before the notification, so a listener that looks the user up in
          // response does not get the old entry.
          UserManager::singleton().removeUserCacheInfo(userId);
          base::NotificationCenter::defaultCenter().post(
              "changeRemarkName", nullptr,
              base::Json{{"remarkName", text}, {"userId", userId}, {"nameKey", nameIndex}});
          auto editor = weak.lock();
          if (!editor) return;
          // Pops only while this editor is on top; otherwise another screen would be closed in its
          // place.
          if (auto* navigation = editor->navigationController();
              navigation && navigation->topViewController() == editor.get())
            navigation->popViewController(true);
        });
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        // On failure nothing is stored or posted, and the editor stays open with its text for
        // another try.
        auto editor = weak.lock();
        if (!editor) return;
        if (editor->hud) editor->hud->hide(true);
        editor->showErrorMsg(error);
      });
}

std::string SetRemarkNameViewController::getNameIndex(const std::string& name) {
  if (GameCommon::isEmtity(name)) return "未知";
  // Two UTF-16 units are examined because an emoji outside the basic plane takes a surrogate pair;
  // one unit would cut it in half. The min keeps a one-unit name in range.
  const std::string head = base::utf16SubstringTo(name, std::min<size_t>(2, base::utf16Length(name)));
  const std::string latin = GameCommon::convertChineseToPinYin(name);
  // If the conversion yields "zhang", the index is "Z".
  const std::string letter = base::toUpper(base::utf16SubstringTo(latin, std::min<size_t>(1, base::utf16Length(latin))));
  if (GameCommon::stringContainsEmoji(head) || GameCommon::stringContainsEmoji(letter)) return "未知";
  return letter;
}

// An empty field leaves at once. Otherwise the screen stays until clickedButtonAtIndex receives
// the confirmation.
void SetRemarkNameViewController::backButtonClick(ui::Control* sender) {
  if (GameCommon::isEmtity(m_remarkText_->text())) {
    BaseViewController::backButtonClick(sender);
    return;
  }
  showQuestion(kLeaveAlertTag, "您的个人标签还未保存，确认要退出吗");
}
