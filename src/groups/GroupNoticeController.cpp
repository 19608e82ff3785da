/*
 * Takes the text of a group notice, checks its length and sends it to the chosen members.
 * okButtonClick validates and sets isOnClick_, and sendNotice makes the request; either answer
 * clears the flag so that the button works again. On success a chat message per receiver goes to
 * the local store, then the group helper message is created, and after that the assistant screen
 * opens. Callbacks hold the screen weakly and do nothing to it once it is gone.
 */
#include "groups/GroupNoticeController.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/Text.h"
#include "app/MImageCache.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

constexpr const char* kNoticeHint = "在这里输入您要发布的信息……";

// Splits at each comma and keeps empty parts: "7,12" gives "7" and "12", while an empty string
// gives one empty id. The result therefore has at least one entry.
std::vector<std::string> groupNoticeReceivers(const std::string& joined) {
  std::vector<std::string> ids;
  size_t start = 0;
  while (true) {
    const size_t end = joined.find(',', start);
    ids.push_back(joined.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return ids;
}

}  // namespace

GroupNoticeController::~GroupNoticeController() {
  // The text view holds this screen as a plain pointer, which must not stay behind if the view
  // lives longer.
  if (m_contentTextView_) m_contentTextView_->setDelegate(nullptr);
}

void GroupNoticeController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Set before the first edit, because both the counter and the check in okButtonClick use it.
  maxZiShu_ = 200;
  view()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  setTopViewWithTitle("发布群组助手", false);
  const double width = ui::Screen::main().bounds().width();
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  // Locks the weak pointer anew at each call and yields null once the screen is gone. The handlers
  // below sit in views the screen owns, so a strong pointer in them would keep it alive for good.
  const auto self = [weak] { return std::static_pointer_cast<GroupNoticeController>(weak.lock()); };

  auto back = std::make_shared<ui::Button>(ui::Rect::make(0, 20, 40, 44));
  back->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("backButton"),
                           ui::ControlState::Normal);
  back->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("backButton_click"),
                           ui::ControlState::Highlighted);
  back->setBackgroundColor(ui::Color::clear());
  back->addTarget(
      [self](ui::Control& sender) {
        if (auto page = self()) page->backButtonClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(back);

  auto panel = std::make_shared<ui::View>(ui::Rect::make(0, startX, width, 110));
  panel->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(panel);
  m_contentTextView_ = std::make_shared<ui::TextView>(ui::Rect::make(0, 0, width, 90));
  m_contentTextView_->setBackgroundColor(ui::Color::whiteColor());
  m_contentTextView_->setFont(ui::Font::systemFont(15));
  m_contentTextView_->setDelegate(this);
  panel->addSubview(m_contentTextView_);

  placeholderL_ = std::make_shared<ui::Label>(ui::Rect::make(5, startX + 10, width - 30, 20));
  placeholderL_->setTextColor(ui::Color::gray());
  placeholderL_->setFont(ui::Font::systemFont(13));
  placeholderL_->setBackgroundColor(ui::Color::clear());
  // The hint lies over the text view; with interaction off, a touch on it goes through and starts
  // editing.
  placeholderL_->setUserInteractionEnabled(false);
  placeholderL_->setText("请输入群公告内容");
  view()->addSubview(placeholderL_);

  // Stays blank until the first edit, since refreshZiLabelText runs from textViewDidChange.
  m_ziNumLabel_ = std::make_shared<ui::Label>(ui::Rect::make(width - 160, startX + 90, 150, 20));
  m_ziNumLabel_->setTextAlignment(ui::TextAlignment::Right);
  m_ziNumLabel_->setFont(ui::Font::systemFont(12));
  m_ziNumLabel_->setBackgroundColor(ui::Color::clear());
  m_ziNumLabel_->setTextColor(ui::Color::gray());
  view()->addSubview(m_ziNumLabel_);

  okButton_ = std::make_shared<ui::Button>(ui::Rect::make(10, 270, width - 20, 44));
  okButton_->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("group_list_btn1"),
                                ui::ControlState::Normal);
  okButton_->setTitle("完成", ui::ControlState::Normal);
  okButton_->addTarget(
      [self](ui::Control& sender) {
        if (auto page = self()) page->okButtonClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(okButton_);

  // Only prepared here; sendNotice shows it once a request starts.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("处理中...");
  view()->addSubview(hud);

  // A touch outside the text ends editing.
  auto tap = std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer&) {
    auto page = self();
    if (page && page->m_contentTextView_->isFirstResponder())
      page->m_contentTextView_->resignFirstResponder();
  });
  // Lets touches still reach the buttons and the text view, which the recogniser would otherwise
  // cancel on a tap.
  tap->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tap);
}

// Shows what is left of the limit: a text of length 12 gives "188/200", one of length 205 gives
// "-5/200" in red. Typing past the limit is possible, and okButtonClick refuses such a text.
void GroupNoticeController::refreshZiLabelText() {
  const int64_t remaining =
      maxZiShu_ - GameCommon::shareGameCommon().unicodeLengthOfString(m_contentTextView_->text());
  m_ziNumLabel_->setText(fmt::format("{}{}{}", remaining, "/", maxZiShu_));
  m_ziNumLabel_->setTextColor(remaining < 0 ? ui::Color::rgb255(255, 0, 0) : ui::Color::black());
}

bool GroupNoticeController::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange,
                                                    const std::string& replacement) {
  // The text view asks before it applies the edit, so text() is still the old text here. Typing
  // the first character therefore already removes the hint.
  const bool empty = textView.text().empty() && replacement.empty();
  placeholderL_->setText(empty ? kNoticeHint : "");
  return true;
}

void GroupNoticeController::textViewDidChange(ui::TextView&) { refreshZiLabelText(); }

void GroupNoticeController::okButtonClick(ui::Control*) {
  if (m_contentTextView_->isFirstResponder()) m_contentTextView_->resignFirstResponder();
  const std::string text = m_contentTextView_->text();
  // Trimming serves this test alone. The text is sent with its outer spaces, and they count
  // towards the length.
  if (base::trimWhitespace(text).empty()) {
    showAlertViewWithTitle("提示", "请输入有效的文字！", "确定");
    return;
  }
  const int64_t length = GameCommon::shareGameCommon().unicodeLengthOfString(text);
  // A text of exactly 200 passes, 201 is refused.
  if (maxZiShu_ - length < 0) {
    showAlertViewWithTitle("提示", "输入字数超过上限，请修改！", "确定");
    return;
  }
  if (length < kMinLength) {
    showAlertViewWithTitle("提示", "输入字数不得少于10个！", "确定");
    return;
  }
  // Drops further taps while a request is under way, so one notice is not sent twice. The flag is
  // set after all the checks, so a refused text does not lock the button.
  if (isOnClick_) return;
  isOnClick_ = true;
  sendNotice(text);
}

void GroupNoticeController::sendNotice(const std::string& text) {
  std::weak_ptr<GroupNoticeController> weak =
      std::static_pointer_cast<GroupNoticeController>(shared_from_this());
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId_}, {"content", text}, {"toUserId", usersId_}},
      [weak] {
        auto page = weak.lock();
        if (!page || !page->hud) return;
        page->hud->setLabelText("处理中...");
        page->hud->show(true);
      },
      RequestCode::kGroupManagement716,
      [weak, text](const io::HttpOperationRef&, const base::Json&) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->isOnClick_ = false;
        page->showMessageWindowWithContent("发布成功", 0);
        // The request carries all receivers at once, but the local store gets a separate message
        // for each.
        for (const std::string& userId : groupNoticeReceivers(page->usersId_))
          page->sendNormalChatTextMsg(text, userId);
        DataStoreManager::createGroupHelperMessage([weak](bool, std::string) {
          // Notifying and opening a screen are user interface work, so they are queued on the main
          // queue whichever thread the store calls back on.
          base::Queue::main().async([weak] {
            // Posted before the screen is checked, so listeners hear of the notice even if this
            // screen has closed meanwhile.
            base::NotificationCenter::defaultCenter().post("sendGroupNotice");
            auto page = weak.lock();
            if (!page) return;
            if (auto* navigation = page->navigationController()) {
              if (auto assistant = ScreenRegistry::make("NoticeAssistantController"))
                navigation->pushViewController(assistant, true);
            }
          });
        });
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        // Frees the button after a failure; the text is still in the field and can be sent again.
        page->isOnClick_ = false;
        page->showErrorMsg(error);
      },
      className());
}

void GroupNoticeController::sendNormalChatTextMsg(const std::string& text,
                                                  const std::string& userId) {
  // Each call draws its own time and uuid, so the copies for different receivers stay separate
  // messages.
  createMessage(createMsgDictionarys(text, GameCommon::getCurrentTime(),
                                     GameCommon::shareGameCommon().uuid(), "4", "you", userId,
                                     "normalchat"));
}

base::Json GroupNoticeController::createMsgDictionarys(
    const std::string& msg, const std::string& nowTime, const std::string& uuid,
    const std::string& status, const std::string& senderId, const std::string& receiveId,
    const std::string& msgType) {
  return {{"msg", msg},           {"sender", senderId}, {"time", nowTime},
          {"receiver", receiveId}, {"msgType", msgType}, {"messageuuid", uuid},
          {"status", status}};
}

void GroupNoticeController::createMessage(const base::Json& message) {
  DataStoreManager::storeMyMessage2(message);
}

// Only asks; the screen is left in clickedButtonAtIndex. The tag is how that method knows this
// alert from others.
void GroupNoticeController::backButtonClick(ui::Control*) {
  auto alert = std::make_shared<ui::AlertView>(
      "警告", "您这样返回是没有保存的喔！",
      std::static_pointer_cast<GroupNoticeController>(shared_from_this()), "确定",
      std::vector<std::string>{"取消"});
  alert->setTag(kLeaveAlertTag);
  alert->show();
}

void GroupNoticeController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // Other alerts belong to the base class and must be passed on, or their buttons would do
  // nothing.
  if (alert.tag() != kLeaveAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  // "确定" was passed in the place of the cancel button, so the cancel index is the one that
  // confirms leaving. "取消" keeps the screen and its text.
  if (buttonIndex != alert.cancelButtonIndex()) return;
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}
