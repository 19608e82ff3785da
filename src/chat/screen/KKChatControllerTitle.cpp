// The top of the chat screen: the bar with its title and profile button, the group's unread
// count in the title, the dialogs of a dissolved or left group, the @-mention banner, the
// team-apply bar of a team's leader, the back button's badge and the group activity ball.

#include <algorithm>
#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/Demangle.h"
#include "base/NumberText.h"
#include "base/UserDefaults.h"
#include "chat/screen/KKChatController.h"
#include "base/Log.h"
#include "groups/GroupManager.h"
#include "net/DetailMsgCountManager.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"
#include "teams/TeamManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "groups/views/BgallView.h"

namespace {

using base::Json;

// The badge's top edge beside the back button, below the status bar.
constexpr double kBadgeTop = 20;
// The ball's grey (62 of 255 in each channel).
constexpr double kBallShade = 0.243;
// Width the ball grows to when pushToSecond opens it; closing returns it to
// BgallView::kCollapsedWidth.
constexpr double kBallOpenWidth = 120;

}  // namespace

// ---- Views built on first use ----

const std::shared_ptr<ui::Label>& KKChatController::titleLabel() {
  // Built on the first call and kept. The text is nickName as it stands at that moment, so a later
  // change of name has to go through refreTitleText.
  if (!titleLabel_) {
    // Centred in the title button, which is as high as the top bar.
    const double width = ui::Screen::main().bounds().width();
    // With startX at 64 the label's top is (64 - 20) / 2 + 10 = 32 and it ends at 52, ten points
    // below the bar's middle, which leaves the status bar free. Its width equals that of the title
    // button in setTopViewWithTitle.
    titleLabel_ = std::make_shared<ui::Label>(
        ui::Rect::make(0, (static_cast<double>(startX) - 20) / 2 + 10, width - 120, 20));
    titleLabel_->setBackgroundColor(ui::Color::clear());
    titleLabel_->setText(nickName);
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setTextColor(ui::Color::white(1));
    titleLabel_->setFont(ui::Font::boldSystemFont(20));
  }
  return titleLabel_;
}

const std::shared_ptr<ui::Label>& KKChatController::groupunReadMsgLable() {
  if (!groupunReadMsgLable_) {
    const double width = ui::Screen::main().bounds().width();
    // This frame is only a start: setGroupNotReadMsgCount sizes and centres the label for its text
    // before showing it.
    groupunReadMsgLable_ = std::make_shared<ui::Label>(ui::Rect::make(0, 0, width - 120, 44));
    groupunReadMsgLable_->setBackgroundColor(ui::Color::clear());
    groupunReadMsgLable_->setTextAlignment(ui::TextAlignment::Center);
    groupunReadMsgLable_->setTextColor(ui::Color::white(1));
    groupunReadMsgLable_->setFont(ui::Font::systemFont(17));
    groupunReadMsgLable_->setHidden(true);
  }
  return groupunReadMsgLable_;
}

const std::shared_ptr<ui::Label>& KKChatController::unReadL() {
  if (!unReadL_) {
    unReadL_ = std::make_shared<ui::Label>(ui::Rect::make(35, kBadgeTop, 20, 20));
    unReadL_->setBackgroundColor(ui::Color::rgb(1, 0, 0));
    // Half of the 20 point side makes the square a circle, and clipping keeps the red background
    // inside it.
    unReadL_->layer()->setCornerRadius(10);
    unReadL_->setClipsToBounds(true);
    unReadL_->setTextColor(ui::Color::white(1));
    unReadL_->setTextAlignment(ui::TextAlignment::Center);
    unReadL_->setFont(ui::Font::systemFont(12));
    unReadL_->setHidden(true);
  }
  return unReadL_;
}

const std::shared_ptr<ui::Button>& KKChatController::titleButton() {
  if (!titleButton_) {
    titleButton_ = std::make_shared<ui::Button>(ui::Rect::make(0, 0, 200, 44));
    // Whether a tap loads older messages is decided once, when the button is first built, from the
    // unread count at that moment.
    if (type == "group" && unreadMsgCount > 20) {
      // The button belongs to the screen, so a handler holding the screen strongly would keep both
      // alive for good. The other handlers in this file hold it weakly for the same reason.
      std::weak_ptr<KKChatController> weak = weakChat();
      titleButton_->addTarget(
          [weak](ui::Control& sender) {
            if (auto self = weak.lock()) self->loadMoreMsg(&sender);
          },
          ui::ControlEvents::TouchUpInside);
    }
  }
  return titleButton_;
}

const std::shared_ptr<BgallView>& KKChatController::groupballView() {
  if (!groupballView_) {
    const double width = ui::Screen::main().bounds().width();
    // On a screen 320 wide the ball starts at 267 and ends at 307, which leaves 13 points to the
    // right edge, the same as below the bar.
    groupballView_ = std::make_shared<BgallView>(
        ui::Rect::make(width - 53, static_cast<double>(startX) + 13, 40, 40));
    groupballView_->setBackgroundImage(
        GameCommon::imageWithColor(ui::Color::rgb(kBallShade, kBallShade, kBallShade, 1), {40, 40}),
        ui::ControlState::Normal);
    groupballView_->setAlpha(0.9);
    groupballView_->setDelegate(this);
    std::weak_ptr<KKChatController> weak = weakChat();
    // The ball and its inner view share one handler; pushToSecond tells by the sender's tag what
    // was tapped.
    auto tapped = [weak](ui::Control& sender) {
      if (auto self = weak.lock()) self->pushToSecond(sender);
    };
    groupballView_->addTarget(tapped, ui::ControlEvents::TouchUpInside);
    groupballView_->aView()->addTarget(tapped, ui::ControlEvents::TouchUpInside);
  }
  return groupballView_;
}

// ---- The bar ----

void KKChatController::setTopViewWithTitle() {
  // The base class gets an empty title, as this screen puts its own label into the bar.
  BaseViewController::setTopViewWithTitle("", false);
  const double width = ui::Screen::main().bounds().width();
  const double barHeight = startX;
  std::weak_ptr<KKChatController> weak = weakChat();
  // Only a group that is not a team shows the ball.
  if (type == "group" && !isTeam) view()->addSubview(groupballView());

  backButton_ = std::make_shared<ui::Button>(ui::Rect::make(0, marginTop, 40, 44));
  backButton_->setImage(ui::Image::named("backButton"), ui::ControlState::Normal);
  backButton_->setImage(ui::Image::named("backButton_click"), ui::ControlState::Highlighted);
  backButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->backButtonClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(backButton_);

  titleBtn = std::make_shared<ui::Button>(ui::Rect::make(60, 0, width - 120, barHeight));
  titleBtn->setBackgroundColor(ui::Color::clear());
  titleBtn->addSubview(titleLabel());
  // In one-to-one chats and teams titleImageV stays null, which is why the methods below test it
  // before use.
  if (type == "group" && !isTeam) {
    titleBtn->addSubview(groupunReadMsgLable());
    titleImageV = std::make_shared<ui::Button>(ui::Rect::make(0, 0, 13, 13));
    titleImageV->setImage(ui::Image::named("group_chat_title_img_normal"), ui::ControlState::Normal);
    titleImageV->setImage(ui::Image::named("group_chat_title_img_click"),
                          ui::ControlState::Highlighted);
    titleImageV->setHidden(true);
    titleBtn->addSubview(titleImageV);
  }
  view()->addSubview(titleBtn);

  // Added after the title button, so where the two overlap this one takes the tap: at a width of
  // 320 the title reaches 260 and this button starts at 255.
  profileButton = std::make_shared<ui::Button>(ui::Rect::make(width - 65, marginTop, 65, 44));
  profileButton->titleLabel()->setFont(ui::Font::boldSystemFont(15));
  profileButton->setImage(ui::Image::named(type == "group" ? "groupInfoSet" : "personInfo"),
                          ui::ControlState::Normal);
  profileButton->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->userInfoClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(profileButton);
  // The badge covers part of the back button, 35 to 55 against 0 to 40, so it has to be added
  // after it to stay visible.
  view()->addSubview(unReadL());
}

// A team with 3 members and room for 5 gives "[3/5]"; for a null record the placeholder is
// returned.
std::string KKChatController::getMemberCount(const Json& team) {
  if (team.is_null()) return "[n/n]";
  return fmt::format("[{}/{}]", GameCommon::fieldText(team, "memberCount"), GameCommon::fieldText(team, "maxVol"));
}

// Besides the title, this refreshes the state other methods rely on: available and
// groupUsershipType for showErrorDialog, groupType, groupUsershipType and realmStr for
// pushToSecond. It has to run before them whenever the group's data has changed.
void KKChatController::refreTitleText() {
  if (type == "normal") {
    nickName = GameCommon::fieldText(UserManager::singleton().getUser(chatWithUser), "nickname");
  } else if (type == "group") {
    const Json info = GroupManager::singleton().getGroupInfo(chatWithUser);
    realmStr = GameCommon::fieldText(info, "gameRealm");
    if (info.is_object() && !info.empty()) {
      groupType = GameCommon::fieldText(info, "groupType");
      available = GameCommon::fieldText(info, "available");
      groupUsershipType = GameCommon::fieldText(info, "groupUsershipType");
      // A team's title starts with its member count, as in "[3/5]Name"; a plain group shows its
      // name alone.
      nickName = isTeam ? getMemberCount(TeamManager::singleton().getTeamInfo(gameId, roomId)) +
                              GameCommon::fieldText(info, "groupName")
                        : GameCommon::fieldText(info, "groupName");
    } else {
      // Without a record for the group these values matter: role "2" keeps showErrorDialog silent,
      // as that needs role 3, and keeps pushToSecond from opening the member and invitation pages,
      // which need "0" or "1".
      groupType = "";
      available = "0";
      nickName = "";
      groupUsershipType = "2";
    }
  }
  titleLabel()->setText(nickName);
}

// ---- The group's unread count in the title ----

void KKChatController::setGroupNotReadMsgCount() {
  // Both limits are included. Outside them the name comes back, so a call with a small count also
  // undoes an earlier display.
  if (unreadMsgCount >= kUnreadTitleMin && unreadMsgCount <= kUnreadTitleMax) {
    titleLabel()->setHidden(true);
    auto& label = groupunReadMsgLable();
    label->setText(fmt::format("{}{}{}", "(未读消息", unreadMsgCount, "条)"));
    label->setFont(ui::Font::boldSystemFont(18));
    ui::Size size = label->sizeThatFits({200, 20});
    // The text is cut to 200 by 20 at most and then centred, 7 points below the middle of the
    // title button. In a button 200 wide and 64 high, a text of 150 by 20 lands at x 25 and y 29.
    size.width = std::min(size.width, 200.0);
    size.height = std::min(size.height, 20.0);
    const ui::Rect area = titleBtn ? titleBtn->bounds() : ui::Rect::make(0, 0, 200, startX);
    label->setFrame(ui::Rect::make((area.width() - size.width) / 2,
                                   (area.height() - size.height) / 2 + 7, size.width, size.height));
    label->setHidden(false);
    if (titleImageV) {
      // The image sits 2 points right of the text, and 6.5 is half its height, so both share one
      // middle line. In the same example it lands at x 177 and y 32.5.
      titleImageV->setFrame(ui::Rect::make(label->frame().maxX() + 2,
                                           label->frame().midY() - 6.5, 13, 13));
      titleImageV->setHidden(false);
    }
    if (titleBtn) {
      std::weak_ptr<KKChatController> weak = weakChat();
      titleBtn->addTarget(
          this, "loadMoreMsg",
          [weak](ui::Control& sender) {
            if (auto self = weak.lock()) self->loadMoreMsg(&sender);
          },
          ui::ControlEvents::TouchUpInside);
    }
    return;
  }
  titleLabel()->setHidden(false);
  groupunReadMsgLable()->setHidden(true);
  if (titleImageV) titleImageV->setHidden(true);
}

void KKChatController::hideUnReadLable() {
  // Reads the member itself, as the accessor would build a label just to hide it. If the label is
  // not showing, the method returns before the reset below and unreadMsgCount keeps its value.
  if (!groupunReadMsgLable_ || groupunReadMsgLable_->isHidden()) return;
  groupunReadMsgLable_->setHidden(true);
  if (titleImageV) titleImageV->setHidden(true);
  titleLabel()->setHidden(false);
  unreadMsgCount = 0;
}

void KKChatController::loadMoreMsg(ui::Control*) {
  // The title button keeps its handler after the count has disappeared. hideUnReadLable has set
  // the count to 0 by then, so further taps end here.
  if (unreadMsgCount < 20) return;
  // The count must be used before hideUnReadLable clears it. One page is subtracted from it: with
  // 50 unread, 50 - kPageSize is passed on.
  loadMoreGroupChatMessages(unreadMsgCount - kPageSize, true);
  hideUnReadLable();
}

// ---- Dissolved or left group ----

void KKChatController::showErrorDialog() {
  if (type != "group") return;
  const int64_t state = base::integerValue(available);
  const int64_t role = base::integerValue(groupUsershipType);
  // Only role 3 gets a dialog, with state 1 for dissolved and 2 for no longer a member; other
  // states pass silently.
  if (role != 3) return;
  if (state == 1) {
    showInVisableDialog();
  } else if (state == 2) {
    showOutDialog();
  }
}

void KKChatController::showLeaveAlert(const std::string& message) {
  auto alert = std::make_shared<ui::AlertView>(
      "提示", message, std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()),
      std::optional<std::string>("确定"));
  // The tag is how clickedButtonAtIndex recognises this alert among the others of the screen.
  alert->setTag(kLeaveAlertTag);
  alert->show();
}

void KKChatController::showInVisableDialog() {
  // resendMsgAction shows this alert as well, so confirming it there also clears the conversation
  // and closes the chat, as clickedButtonAtIndex does for each alert with this tag.
  showLeaveAlert(isTeam ? "对不起，该队伍已经解散" : "对不起，该群组已经解散");
}

void KKChatController::showOutDialog() {
  showLeaveAlert(isTeam ? "对不起，您已经不在该组队里" : "对不起，您已经不在该群组里");
}

void KKChatController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() == kLeaveAlertTag) {
    // Confirming removes the stored conversation first and then leaves the screen.
    if (buttonIndex == 0) {
      if (isTeam) {
        TeamManager::singleton().clearTeamMessage(chatWithUser);
      } else {
        // A group's notices stay: the one of its removal or dissolution tells the user why.
        DataStoreManager::deleteGroupChatThumbMsg(chatWithUser);
        DataStoreManager::deleteGroupMsgWithSenderAndSayType(chatWithUser);
      }
      if (auto* navigation = navigationController()) navigation->popViewController(true);
    }
    return;
  }
  // Alerts without the leave tag belong to the base class and must be passed on, or their buttons
  // would do nothing.
  RootChatController::clickedButtonAtIndex(alert, buttonIndex);
}

// ---- The @-mention banner ----

void KKChatController::initAiter() {
  if (type != "group" || isTeam) return;
  // The record of the last mention is kept per chat in the user defaults and stays there until
  // hideAiterMenu removes it.
  const Json record = GameCommon::getDefaultsInfo("atterme_" + chatWithUser);
  if (!record.is_object() || record.empty() || !tView) return;
  const auto visible = tView->indexPathsForVisibleRows();
  // The test below needs the first visible row, so the table must already have its rows laid out
  // when this is called.
  if (visible.empty()) return;
  const int64_t firstVisible = visible.front().row;
  // With row 12 as the first visible one, a mention in row 5 shows the banner and one in row 14
  // does not. A mention that is not loaded gives a negative row and so shows the banner too.
  if (getMsgRowWithId(GameCommon::fieldText(record, "msgId")) < firstVisible) {
    // The unread count gives way to the banner, and its number is cleared with it.
    hideUnReadLable();
    showAiterMenu(GameCommon::fieldText(record, "msg"));
  }
}

void KKChatController::showAiterMenu(const std::string& text) {
  const double width = ui::Screen::main().bounds().width();
  // At most one banner stays on the screen: the one before is removed, not merely replaced in the
  // member.
  if (aiterBtn) aiterBtn->removeFromSuperview();
  aiterBtn = std::make_shared<ui::Button>(ui::Rect::make(0, startX, width, 30));
  aiterBtn->setBackgroundColor(ui::Color::white(1, 0.9));
  // Starts transparent, so the animation at the end can fade it in.
  aiterBtn->setAlpha(0);
  auto label = std::make_shared<ui::Label>(ui::Rect::make(10, 0, width - 20, 30));
  label->setBackgroundColor(ui::Color::clear());
  label->setFont(ui::Font::systemFont(13));
  label->setTextColor(ui::Color::gray());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText("[有人@你]" + text);
  aiterBtn->addSubview(label);
  std::weak_ptr<KKChatController> weak = weakChat();
  aiterBtn->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->loadAiTerMessage();
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(aiterBtn);
  // The animation holds its own reference, so hideAiterMenu may empty the member while the fade is
  // still running.
  auto banner = aiterBtn;
  ui::View::animate(0.5, [banner] { banner->setAlpha(1); });
}

void KKChatController::hideAiterMenu() {
  // The stored mention is forgotten even if no banner is showing, so it does not come back when
  // the chat is opened again.
  base::UserDefaults::standard().removeObjectForKey(GameCommon::perUserKey("haveAiterme_" + chatWithUser));
  GameCommon::removeDefaultsInfo("atterme_" + chatWithUser);
  if (!aiterBtn) return;
  // The member is emptied before the fade begins. A banner shown during that half second is then a
  // separate view, which the completion below does not remove.
  auto banner = std::move(aiterBtn);
  aiterBtn.reset();
  ui::View::animate(
      0.5, [banner] { banner->setAlpha(0); }, [banner](bool) { banner->removeFromSuperview(); });
}

// ---- The team-apply bar ----

void KKChatController::initTopMenuView() {
  const double width = ui::Screen::main().bounds().width();
  // The bar starts with no height and hidden; showTopItemView gives it 52 points. The frames of
  // both icons are set for that height: 13 + 13 and 15 + 11 both put their middle at 26.
  topItemView = std::make_shared<ui::Button>(ui::Rect::make(0, startX, width, 0));
  topItemView->setHidden(true);
  topItemView->setBackgroundColor(ui::Color::rgb255(241, 205, 0, 0.8));
  topItemView->titleLabel()->setFont(ui::Font::boldSystemFont(15));
  topItemView->setTitleColor(ui::Color::white(1), ui::ControlState::Normal);
  // Without clipping the icons would stick out below the bar while its height is still 0 or
  // changing.
  topItemView->setClipsToBounds(true);
  std::weak_ptr<KKChatController> weak = weakChat();
  topItemView->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->showTeamInfoView();
      },
      ui::ControlEvents::TouchUpInside);
  leftImage = std::make_shared<ui::ImageView>(ui::Rect::make(10, 13, 26, 26));
  leftImage->setImage(ui::Image::named("team_apply_icon_chat"));
  topItemView->addSubview(leftImage);
  rightImage = std::make_shared<ui::ImageView>(ui::Rect::make(width - 32, 15, 22, 22));
  rightImage->setImage(ui::Image::named("team_right_top"));
  topItemView->addSubview(rightImage);
  view()->addSubview(topItemView);
}

void KKChatController::initApplyTopMenuIsSHow() {
  // Without this flag there is no bar to maintain, and the store is not asked.
  if (!teamUsershipType) return;
  // The number comes from the store on each call, so the bar follows it in both directions: 2
  // shows "2条申请", 0 takes the bar away.
  const int64_t count = DataStoreManager::getDSTeamNotificationMsgCount(chatWithUser, "3");
  if (count <= 0) {
    hideTopItemView();
  } else {
    showTopItemView(fmt::format("{}条申请", count));
  }
}

// The messages start below the team-apply bar while it shows: the table moves by the change of
// the bar's height at once, whatever the input bar has done to its frame, so the bar never lies
// over the first message.
std::optional<ui::Rect> KKChatController::tableFrameBelowTopItemView(int64_t barHeight) {
  // offsetTopHight is the bar height the table already allows for. From 0 to 52, a table at y 64
  // with height 400 moves to 116 and 348; a second call with 52 finds no change and returns
  // nothing, so the table is not moved twice. Its lower edge stays where it is.
  const double change = static_cast<double>(barHeight - offsetTopHight);
  offsetTopHight = barHeight;
  if (!tView || change == 0) return std::nullopt;
  const ui::Rect frame = tView->frame();
  return ui::Rect::make(frame.x(), frame.y() + change, frame.width(), frame.height() - change);
}

void KKChatController::showTopItemView(const std::string& text) {
  if (!topItemView) return;
  auto bar = topItemView;
  const double width = ui::Screen::main().bounds().width();
  const double top = startX;
  // Must come before the animation, as a hidden bar would not be seen growing.
  bar->setHidden(false);
  bar->setTitle(text, ui::ControlState::Normal);
  // Worked out before the animation starts, because the call also records the new height and may
  // do so only once for each change.
  const std::optional<ui::Rect> table = tableFrameBelowTopItemView(52);
  auto list = tView;
  ui::View::animate(0.3, [bar, width, top, list, table] {
    bar->setFrame(ui::Rect::make(0, top, width, 52));
    if (list && table) list->setFrame(*table);
  });
  scrollTableViewToLast(false);
}

void KKChatController::hideTopItemView() {
  if (!topItemView) {
    // No bar takes up space, so the recorded height is set back without moving the table.
    offsetTopHight = 0;
    return;
  }
  auto bar = topItemView;
  const double width = ui::Screen::main().bounds().width();
  const double top = startX;
  const std::optional<ui::Rect> table = tableFrameBelowTopItemView(0);
  auto list = tView;
  // The bar shrinks while still visible and is hidden only at the end; hiding it first would cut
  // the animation short. The blocks hold the views themselves and not the screen.
  ui::View::animate(
      0.3,
      [bar, width, top, list, table] {
        bar->setFrame(ui::Rect::make(0, top, width, 0));
        if (list && table) list->setFrame(*table);
      },
      [bar](bool) { bar->setHidden(true); });
  scrollTableViewToLast(false);
}

void KKChatController::showTeamInfoView() {
  if (teamUsershipType) {
    readTeamApplyMsg();
    teamInfoAction(nullptr);
  } else {
    // Without teamUsershipType no team page opens; a tap only refreshes the badge.
    setBackButtonNoreadMsg();
  }
}

void KKChatController::readTeamApplyMsg() {
  DataStoreManager::updateDSTeamNotificationMsgCount(chatWithUser, "1");
  std::weak_ptr<KKChatController> weak = weakChat();
  // The badge and the bar are counted from the store, so both wait for this update to finish;
  // counted earlier, they could still include the applications just read. If the screen is gone by
  // then, only the store has changed.
  DataStoreManager::updateDSTeamNotificationMsgCount(chatWithUser, "3", [weak](bool, std::string) {
    auto self = weak.lock();
    if (!self) return;
    self->setBackButtonNoreadMsg();
    self->initApplyTopMenuIsSHow();
  });
}

void KKChatController::teamInfoAction(ui::Control*) {
  oTherPage = true;
  // The team's page is addressed by room id together with game id. If no page is made or there is
  // no navigation controller, nothing is pushed.
  auto page = ScreenRegistry::make("ItemInfoViewController", Json{{"itemId", roomId}, {"gameid", gameId}});
  if (auto* navigation = navigationController(); navigation && page) navigation->pushViewController(page, true);
}

// ---- The profile button ----

void KKChatController::userInfoClick(ui::Control*) {
  if (type == "normal") {
    oTherPage = true;
    toContactProfile(chatWithUser);
  } else if (isTeam) {
    // Opening the team's page counts as reading its applications, as a tap on the apply bar does.
    readTeamApplyMsg();
    teamInfoAction(nullptr);
  } else {
    oTherPage = true;
    groupgroup();
  }
}

void KKChatController::groupgroup() {
  auto* navigation = navigationController();
  if (!navigation) return;
  const auto& stack = navigation->viewControllers();
  // A second tap while the group page is already on top must not push another copy, which the user
  // would have to close separately.
  if (!stack.empty() && base::className(typeid(*stack.back())) == "MyGroupInfomationController") return;
  auto page =
      ScreenRegistry::make("MyGroupInfomationController", Json{{"groupId", chatWithUser}, {"isChatPage", true}});
  if (page) navigation->pushViewController(page, true);
}

// A team is also of type "group", so isTeam has to be asked to tell the two apart.
std::string KKChatController::getClassStr() const {
  if (type == "normal") return "normal";
  return isTeam ? "team" : "group";
}

void KKChatController::toContactProfile(const std::string& userId) {
  oTherPage = true;
  // The profile page is told where it was opened from: this class's name followed by "_normal",
  // "_team" or "_group".
  auto page = ScreenRegistry::make("NewUserInfoController",
                                   Json{{"userId", userId}, {"className", className() + "_" + getClassStr()}});
  if (auto* navigation = navigationController(); navigation && page) navigation->pushViewController(page, true);
}

// ---- The back button's badge ----

void KKChatController::setBackButtonNoreadMsg() {
  // Counted anew from the store and not added up, so calling it more often than needed does no
  // harm.
  const int64_t count =
      GameCommon::getNoreadMsgCount2(DataStoreManager::qureyAllThumbMessagesWithType("1"));
  setNoreadMsgView(count);
}

void KKChatController::setNoreadMsgView(int64_t count) {
  // Comes before the early return, so the tab bar is told about a count of 0 as well.
  DetailMsgCountManager::singleton().displayTabbarNotification(count);
  auto& badge = unReadL();
  if (count <= 0) {
    badge->setHidden(true);
    return;
  }
  badge->setHidden(false);
  // 99 is still written out, 100 and more become "N+" to fit the 20 point circle.
  badge->setText(count > 99 ? "N+" : std::to_string(count));
}

// ---- The group activity ball ----

void KKChatController::setActiviteBall() {
  // The role is handed over on each call, whether or not there are figures for the ball.
  groupballView()->setShiptypeCount(base::integerValue(groupUsershipType));
  const Json active = DataStoreManager::getGroupActiveDict(chatWithUser);
  if (active.is_object() && !active.empty()) {
    groupballView()->setBallInfo(active);
  } else if (type == "group") {
    // A group whose activity was not fetched yet (made since the last fetch) shows what its
    // information says, nobody logged in yet: never the figures of the group shown before it
    // on this screen, nor an empty ball. A one-to-one partner's id names no group to ask for.
    const Json info = GroupManager::singleton().getGroupInfo(chatWithUser);
    groupballView()->setBallInfo(Json{{"groupCurrentMemberNum", GameCommon::fieldText(info, "currentMemberNum")},
                                      {"groupMaxMemberNum", GameCommon::fieldText(info, "maxMemberNum")},
                                      {"groupActivePeopleNum", "0"},
                                      {"groupActivePoints", GameCommon::fieldText(info, "activePoint")}});
  }
  base::log::debug("asdadsa-->>" + (active.is_null() ? std::string("(null)") : active.dump()));
}

void KKChatController::pushToSecond(ui::Control& sender) {
  // Only roles "0" and "1" are taken to the member and invitation pages; for others a tap on the
  // same place just opens or closes the ball.
  if (groupUsershipType == "0" || groupUsershipType == "1") {
    if (sender.tag() == BgallView::kTagFewLogins) {
      oTherPage = true;
      auto page = ScreenRegistry::make(
          "MemberEditViewController",
          Json{{"groupId", chatWithUser}, {"shiptype", base::integerValue(groupUsershipType)}});
      if (auto* navigation = navigationController(); navigation && page) navigation->pushViewController(page, true);
      return;
    }
    if (sender.tag() == BgallView::kTagFewMembers) {
      // Without a known group type the right invitation page cannot be chosen, so the tap ends
      // here and does not open or close the ball either.
      if (GameCommon::isEmtity(groupType)) return;
      oTherPage = true;
      std::shared_ptr<ui::ViewController> page;
      // Type "4" has its own invitation page, which gets the realm and an id passed through
      // getNewStringWithId; the other types pass the plain id and the type as a number.
      if (groupType == "4") {
        page = ScreenRegistry::make(
            "NewInvitationViewController",
            Json{{"groupId", GameCommon::getNewStringWithId(chatWithUser)}, {"realmStr", realmStr}});
      } else {
        page = ScreenRegistry::make(
            "InviteJoinIntoGroupController",
            Json{{"groupId", chatWithUser}, {"shiptypeCount", base::integerValue(groupType)}});
      }
      if (auto* navigation = navigationController(); navigation && page) navigation->pushViewController(page, true);
      return;
    }
  }
  // The flag is not changed here but by ballWillShow and ballWillHide, so this choice follows what
  // the ball last announced.
  if (flag) {
    groupballView()->hideAnim(BgallView::kCollapsedWidth);
  } else {
    groupballView()->showAnim(kBallOpenWidth);
  }
}

// Keeps the open state that pushToSecond reads; without these two callbacks each tap would repeat
// the same movement.
void KKChatController::ballWillShow(BgallView&) { flag = true; }
void KKChatController::ballWillHide(BgallView&) { flag = false; }
void KKChatController::ballDidShow(BgallView&) {}
void KKChatController::ballDidHide(BgallView&) {}
