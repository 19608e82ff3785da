/*
 * Keeps one channel's state in plain fields and shows it in a two-line title and a bottom bar. A
 * subclass calls viewDidLoad, sets its publishing flag, then builds the bars and asks for the
 * information. Server answers and the unfollow notice change the fields first and then call
 * initTitleMsg or referBottomView to show them; the second is virtual, so subclasses can lay out
 * their own views along with the bar. Answers that touch the screen reach it through a weak
 * pointer.
 */
#include "channels/base/BaseChannelContentController.h"

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/AttributedString.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

// The observer captures a bare this and must be removed. The bar is shared and could outlive the
// screen, so its delegate is cleared.
BaseChannelContentController::~BaseChannelContentController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (bottomView_) bottomView_->setDelegate(nullptr);
}

std::weak_ptr<BaseChannelContentController> BaseChannelContentController::weakContent() {
  return std::static_pointer_cast<BaseChannelContentController>(shared_from_this());
}

void BaseChannelContentController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  base::NotificationCenter::defaultCenter().addObserver(
      this, "cancelAttentionChannelSuccessful", nullptr, [this](const base::Notification& note) {
        // The note's object must be a base::Json holding the channel id. Without one the id
        // becomes empty, which the handler below ignores. The call is virtual, so a subclass
        // override receives every notice, including those about other channels.
        const auto* object = static_cast<const base::Json*>(note.object);
        cancelAttentionChannelSuccessfulNotification(
            object ? GameCommon::getNewStringWithId(*object).value_or("") : "");
      });
  // A default only: a subclass that forbids publishing has to set it after calling this method.
  isAllowPublish = true;
}

void BaseChannelContentController::cancelAttentionChannelSuccessfulNotification(const std::string& id) {
  // With 12 members and isGuanZhu at "1", the notice gives 11 and "0". A repeated notice finds "0"
  // and leaves 11 alone. The old state is therefore read before it is overwritten below.
  if (id.empty() || id != channelId) return;
  // A follow raised the head's count of members; leaving lowers it again.
  if (base::integerValue(isGuanZhu) == 1 && subscriberTotal > 0) {
    --subscriberTotal;
    initTitleMsg();
  }
  isGuanZhu = "0";
  referBottomView();
}

// The type must be set before this call, because the opening report is decided here; a type that
// arrives later with the information does not send it. The title is filled last, once the top bar
// has been set up.
void BaseChannelContentController::createTopBarView() {
  createBottom();
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请稍等...");
  view()->addSubview(hud);
  setTopViewWithTitle("详情", true);
  // Zero lifts the line limit, which the title needs for its name and count lines.
  if (baseTitleLabel) baseTitleLabel->setNumberOfLines(0);
  rightButton_ = rightButton(ui::Image::named("channel_info_normal.png"),
                             ui::Image::named("channel_info_click.png"),
                             [this](ui::Control&) { rightButtonAction(); });
  view()->addSubview(rightButton_);
  initTitleMsg();
  if (reportsOpening(type)) channelInfoCallBack();
}

void BaseChannelContentController::createBottom() {
  const ui::Size screen = ui::Screen::main().bounds().size;
  bottomView_ = std::make_shared<ChannelContentBottomView>(ui::Rect::make(
      0, screen.height - ChannelContentBottomView::kHeight, screen.width, ChannelContentBottomView::kHeight));
  bottomView_->setBackgroundColor(ui::Color::rgb255(38, 39, 36));
  bottomView_->setDelegate(this);
  view()->addSubview(bottomView_);
  // Virtual, so a subclass override already runs at this point and must cope with views it has not
  // built yet.
  referBottomView();
}

void BaseChannelContentController::referBottomView() {
  // The information can arrive before createBottom has run; there is then no bar to update.
  if (!bottomView_) return;
  bottomView_->referBottomView(isAllowPublish, base::integerValue(isGuanZhu) != 0, ownerUserId);
}

// Counts characters over UTF-16 units, where one outside the basic plane takes two. Nine letters,
// an emoji and two more letters are 13 units but 12 characters: the tenth ends at unit 11, so cut
// is 11 and the emoji stays whole before the "...".
std::string BaseChannelContentController::titleName(const std::string& channelName) {
  if (GameCommon::isEmtity(channelName)) return "详情";
  const std::u16string units = base::toUtf16(channelName);
  size_t characters = 0;
  size_t cut = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    // Both halves must be present and in order; a lone half counts as one character.
    const bool pairStart = units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size() &&
                           units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
    ++characters;
    if (pairStart) ++i;
    if (characters == kTitleNameLength) cut = i + 1;
  }
  // Exactly ten characters come back unchanged, without dots.
  if (characters <= kTitleNameLength) return channelName;
  return base::toUtf8(std::u16string_view(units).substr(0, cut)) + "...";
}

void BaseChannelContentController::initTitleMsg() {
  const std::string name = titleName(channelName);
  // For example, 25 with "个" and "成员" reads "25个成员" under the name.
  const std::string second = "\n" + std::to_string(subscriberTotal) + comparison + memberNickName;
  ui::AttributedString text;
  ui::TextAttributes nameAttributes;
  nameAttributes.font = ui::Font::systemFont(15);
  text.append(name, nameAttributes);
  ui::TextAttributes countAttributes;
  countAttributes.font = ui::Font::systemFont(10);
  text.append(second, countAttributes);
  text.setLineSpacing(0);
  if (!baseTitleLabel) return;
  baseTitleLabel->setTextAlignment(ui::TextAlignment::Center);
  baseTitleLabel->setAttributedText(text);
}

void BaseChannelContentController::channelInfoViewLoadData(bool force) {
  // A known follow state is taken to mean the opener supplied the information, so only a forced
  // call asks again.
  if (!GameCommon::isEmtity(isGuanZhu) && !force) return;
  if (GameCommon::isEmtity(channelId)) return;
  auto weak = weakContent();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"channelId", channelId}}, nullptr, RequestCode::kChannels789,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen || !entity.is_object()) return;
        screen->channelInfoDict_ = entity;
        // Observers get a pointer to the answer itself and must copy what they want to keep. The
        // post comes before this screen takes over the new fields.
        base::NotificationCenter::defaultCenter().post("channelInfoSuccessful", &entity);
        screen->reInitChannelInfo(screen->channelInfoDict_);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto screen = weak.lock()) screen->showErrorMsg(error);
      },
      "");
}

void BaseChannelContentController::reInitChannelInfo(const base::Json& info) {
  type = base::integerValue(GameCommon::fieldText(info, "type"));
  channelName = GameCommon::fieldText(info, "name");
  subscriberTotal = base::integerValue(GameCommon::fieldText(info, "subscriberTotal"));
  memberNickName = GameCommon::fieldText(info, "memberNickName");
  comparison = GameCommon::fieldText(info, "comparison");
  ownerUserId = GameCommon::fieldText(info, "masterId");
  const std::string following = GameCommon::fieldText(info, "isGuanZhu");
  // An answer without a follow state must not wipe a known one. The other fields are overwritten
  // whatever the answer holds.
  if (!GameCommon::isEmtity(following)) isGuanZhu = following;
  initTitleMsg();
  referBottomView();
}

void BaseChannelContentController::channelDetailAttentionChannel(ChannelContentBottomView&) {
  attentionChannel();
}

// The overlay is raised by the start callback and lowered by both outcomes; a new exit path in
// either must lower it too.
void BaseChannelContentController::attentionChannel() {
  auto weak = weakContent();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"channelId", channelId}},
      [weak] {
        if (auto screen = weak.lock(); screen && screen->hud) screen->hud->show(true);
      },
      RequestCode::kChannels779,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        // Success alone marks the channel as followed, before the answer's content is looked at.
        // An answer that is not an object therefore still updates the bar, but changes no count
        // and posts no notice.
        screen->isGuanZhu = "1";
        screen->referBottomView();
        if (!entity.is_object()) return;
        const base::Json channel = entity.contains("channel") ? entity["channel"] : base::Json();
        // The answer counts the user among the members: the title says so at once.
        const std::string members = GameCommon::fieldText(channel, "subscriberTotal");
        if (!GameCommon::isEmtity(members)) {
          screen->subscriberTotal = base::integerValue(members);
          screen->initTitleMsg();
        }
        // The pointer is to a local value, valid only during this callback. If the answer has no
        // "channel", observers get a null Json, not a null pointer.
        base::NotificationCenter::defaultCenter().post("attentionChannelSuccessful", &channel);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        screen->showErrorMsg(error);
      },
      "");
}

void BaseChannelContentController::rightButtonAction() {
  auto info = ScreenRegistry::make("ChannelInfoController", base::Json{{"channelId", channelId}});
  if (!info) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(info, true);
}

// Only a failure is of interest here: it is shown to the user, while a successful answer is
// dropped.
void BaseChannelContentController::channelInfoCallBack() {
  auto weak = weakContent();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"channelId", channelId},
                 {"gameid", GameCommon::getNewStringWithId(TempData::sharedInstance().getGameid())}},
      nullptr, RequestCode::kChannels795, [](const io::HttpOperationRef&, const base::Json&) {},
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto screen = weak.lock()) screen->showErrorMsg(error);
      },
      "");
}

// The counterpart of channelInfoCallBack: type 5 reports on opening and sends nothing here, type 2
// does the reverse. The callbacks do not touch the screen, so the answer may arrive after it is
// gone, and a failure stays silent.
void BaseChannelContentController::backToChannelDetail() {
  if (reportsOpening(type) || GameCommon::isEmtity(channelId)) return;
  RequestForResultManager::singleton().requestResult(
      base::Json{{"channelId", channelId}}, nullptr, RequestCode::kChannels771,
      [](const io::HttpOperationRef&, const base::Json& entity) {
        base::log::debug("channel leave report: " + entity.dump());
      },
      [](const io::HttpOperationRef&, const base::Json&) {}, "");
}

// The report goes out before the base handles the tap. The two handlers below keep the same order;
// another way of leaving the screen would need the same call.
void BaseChannelContentController::backButtonClick(ui::Control* sender) {
  backToChannelDetail();
  BaseViewController::backButtonClick(sender);
}

void BaseChannelContentController::backTolastPage(ui::GestureRecognizer* sender) {
  backToChannelDetail();
  BaseViewController::backTolastPage(sender);
}

void BaseChannelContentController::ceshi() {
  backToChannelDetail();
  BaseViewController::ceshi();
}
