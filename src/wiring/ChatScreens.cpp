#include "wiring/ChatScreens.h"

#include <memory>
#include <string>

#include "app/ScreenRegistry.h"
#include "boards/MMoGirlViewH5Controller.h"
#include "boards/MMogirlViewController.h"
#include "boards/gagwall/ZVGagWallController.h"
#include "channels/ChannelListViewController.h"
#include "characters/MainCharacterInfoViewController.h"
#include "characters/ViewController.h"
#include "characters/binding/BangdingRolesViewController.h"
#include "chat/screen/KKChatController.h"
#include "groups/GroupListViewController.h"
#include "groups/InviteJoinIntoGroupController.h"
#include "groups/MemberEditViewController.h"
#include "groups/MyGroupInfomationController.h"
#include "groups/NewInvitationViewController.h"
#include "messages/AttentionMessageViewController.h"
#include "messages/MainMessageListViewController.h"
#include "profile/MainPersonalViewController.h"
#include "profile/relations/BlackListViewController.h"
#include "settings/ShowTextViewController.h"
#include "teams/MainTeamViewController.h"
#include "teams/info/ItemInfoViewController.h"
#include "wiring/ScreenConfig.h"

namespace {

void registerTheChatScreen() {
  // The chat screen: {"chatWithUser", "type", "isTeam", "roomId", "gameId", "unreadMsgCount",
  // "isCreateTeam"}.
  ScreenRegistry::registerScreen("KKChatController", [](const base::Json& config) {
    auto chat = std::make_shared<KKChatController>();
    chat->setConversation(config);
    return chat;
  });
  // A chat opened from a page returns to the tab screens and the group pages that open chats, over
  // whatever it opened itself in between.
  KKChatController::setKeptBelow([](ui::ViewController& page) {
    ui::ViewController* kept = &page;
    return dynamic_cast<AttentionMessageViewController*>(kept) ||
           dynamic_cast<InviteJoinIntoGroupController*>(kept) ||
           dynamic_cast<MainCharacterInfoViewController*>(kept) ||
           dynamic_cast<MainTeamViewController*>(kept) ||
           dynamic_cast<MainMessageListViewController*>(kept) ||
           dynamic_cast<GroupListViewController*>(kept) ||
           dynamic_cast<ChannelListViewController*>(kept) ||
           dynamic_cast<MainPersonalViewController*>(kept) ||
           dynamic_cast<MMogirlViewController*>(kept) || dynamic_cast<::ViewController*>(kept);
  });
}

void registerChatGroupScreens() {
  // A group's information page: {"groupId", "isChatPage"}.
  ScreenRegistry::registerScreen("MyGroupInfomationController", [](const base::Json& config) {
    auto screen = std::make_shared<MyGroupInfomationController>();
    screen->setGroupId(ScreenConfig::text(config, "groupId"));
    screen->setIsChatPage(ScreenConfig::flag(config, "isChatPage"));
    return screen;
  });
  // The managing of a group's members: {"groupId", "shiptype"}.
  ScreenRegistry::registerScreen("MemberEditViewController", [](const base::Json& config) {
    auto screen = std::make_shared<MemberEditViewController>();
    screen->setGroupId(ScreenConfig::text(config, "groupId"));
    screen->setShiptype(ScreenConfig::number(config, "shiptype"));
    return screen;
  });
  // Inviting friends into a realm group: {"groupId", "realmStr"}.
  ScreenRegistry::registerScreen("NewInvitationViewController", [](const base::Json& config) {
    auto screen = std::make_shared<NewInvitationViewController>();
    screen->setGroupId(ScreenConfig::text(config, "groupId"));
    screen->setRealmStr(ScreenConfig::text(config, "realmStr"));
    return screen;
  });
  // Inviting friends into any other group: {"groupId", "shiptypeCount"}.
  ScreenRegistry::registerScreen("InviteJoinIntoGroupController", [](const base::Json& config) {
    auto screen = std::make_shared<InviteJoinIntoGroupController>();
    screen->setGroupId(ScreenConfig::text(config, "groupId"));
    screen->setShiptypeCount(ScreenConfig::number(config, "shiptypeCount"));
    return screen;
  });
}

void registerChatCardScreens() {
  // A team's page: {"itemId", "gameid"}.
  ScreenRegistry::registerScreen("ItemInfoViewController", [](const base::Json& config) {
    auto screen = std::make_shared<ItemInfoViewController>();
    screen->setItemId(ScreenConfig::text(config, "itemId"));
    screen->setGameid(ScreenConfig::text(config, "gameid"));
    return screen;
  });
  // The board's web page and the gag wall.
  ScreenRegistry::registerScreen("MMoGirlViewH5Controller", [](const base::Json&) {
    return std::make_shared<MMoGirlViewH5Controller>();
  });
  ScreenRegistry::registerScreen("ZVGagWallController", [](const base::Json&) {
    return std::make_shared<ZVGagWallController>();
  });
}

void registerChatSettingAndSignInScreens() {
  // The users one has blocked.
  ScreenRegistry::registerScreen("BlackListViewController", [](const base::Json&) {
    return std::make_shared<BlackListViewController>();
  });
  // A text of the installation shown under a title: {"myViewTitle", "fileName"}.
  ScreenRegistry::registerScreen("ShowTextViewController", [](const base::Json& config) {
    auto screen = std::make_shared<ShowTextViewController>();
    screen->setMyViewTitle(ScreenConfig::text(config, "myViewTitle"));
    screen->setFileName(ScreenConfig::text(config, "fileName"));
    return screen;
  });
  // The binding of a first character after signing in or registering.
  ScreenRegistry::registerScreen("BangdingRolesViewController", [](const base::Json&) {
    return std::make_shared<BangdingRolesViewController>();
  });
}

}  // namespace

void ChatScreens::registerAll() {
  registerTheChatScreen();
  registerChatGroupScreens();
  registerChatCardScreens();
  registerChatSettingAndSignInScreens();
}
