// What taps and long presses on the cells of the chat table do: the pages a card opens, joining
// a team from an invitation, mentions by a head long press, the long-press menu and resending.

#include <algorithm>
#include <filesystem>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/Teamlimit.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "chat/bubbles/KKChatCell.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/KKImgCell.h"
#include "chat/screen/MessagetTypeFactory.h"
#include "groups/GroupManager.h"
#include "groups/GroupMemberInfoManager.h"
#include "messages/voice/PlayerManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "teams/TeamManager.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "web/H5PublicViewController.h"
#include "web/OtherWebViewController.h"
#include "web/WebSelectViewController.h"

using base::Json;

namespace {

// Shown on the overlay both while the team is fetched and while the join request runs, so the two
// steps look like one wait.
constexpr const char* kJoiningText = "正在加入中...";
constexpr const char* kNoCharacterPageText = "该游戏暂不支持角色详情展示";
constexpr const char* kOneTeamText = "您已创建了1个队伍，加入新的队伍之前请先解散当前队伍";

// From its arrival on screen until it starts to leave it (under another screen, or gone).
bool inSight(const ui::ViewController& screen) { return screen.isAppearing() || screen.isVisible(); }

// Decodes the payload carried as text inside a message. Text that does not parse, or parses to
// something other than an object, gives an empty object, so callers can look up fields without a
// check of their own.
Json cellPayload(const Json& message) {
  auto parsed = base::parseJson(GameCommon::fieldText(message, "payload"));
  return parsed && parsed->is_object() ? *parsed : Json::object();
}

// Addresses from other users open only on the web.
bool isWebAddress(const std::string& address) {
  std::string lower;
  for (char c : address.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

void hideTabBar() { Custom_tabbar::showTabBar().hideTabBar(true); }

}  // namespace

// ---- Pages opened over the chat ----

void KKChatController::pushOtherPage(std::shared_ptr<ui::ViewController> page) {
  // A null page leaves both the flag and the navigation stack untouched, so callers can hand over
  // a freshly made page without testing it.
  if (!page) return;
  oTherPage = true;
  if (auto* navigation = navigationController()) navigation->pushViewController(std::move(page), true);
}

// A team chat is a group chat with isTeam set: chatWithUser holds the group id, and type "group"
// sends deletions down the group branches of deleteMsg, while isTeam keeps headOnLongClick from
// adding mentions.
void KKChatController::pushTeamChat(const std::string& groupId, const std::string& room,
                                    const std::string& game) {
  auto chat = std::make_shared<KKChatController>();
  chat->unreadMsgCount = 0;
  chat->chatWithUser = groupId;
  chat->type = "group";
  chat->roomId = room;
  chat->gameId = game;
  chat->isTeam = true;
  pushOtherPage(chat);
}

void KKChatController::myHeadImgClicked(KKChatCell&) {
  // Set by hand because this path does not go through pushOtherPage, which sets the flag for the
  // other pages.
  oTherPage = true;
  toContactProfile(GameCommon::myUserId());
}

void KKChatController::chatUserHeadImgClicked(KKChatCell& cell) {
  // A cell without a message passes on an empty id rather than dereferencing a null message.
  toContactProfile(cell.message() ? GameCommon::fieldText(*cell.message(), "sender") : std::string());
}

// ---- Bubble taps ----

void KKChatController::onCellBgClick(ui::Button& bubble) {
  // Bubble tags are the row plus one, so tag 4 means row 3 and an untagged bubble (0) becomes -1,
  // which the range check drops. The upper bound matters as well, since the tag may be older than
  // the current list.
  const int64_t row = bubble.tag() - 1;
  if (row < 0 || row >= static_cast<int64_t>(messages.size())) return;
  // A copy, not a reference, so the branches below do not depend on the list staying as it is
  // while they open pages.
  const Json message = *messages[static_cast<size_t>(row)];
  const int64_t kind = MessagetTypeFactory::msgType(message);
  // The kind comes from the whole message, while the fields the pages need come from the payload
  // decoded here; a broken payload yields empty fields, not a failure.
  const Json payload = cellPayload(message);
  switch (kind) {
    case 1:
      openShareCard(payload);
      break;
    case 5:
      pushOtherPage(ScreenRegistry::make("ItemInfoViewController",
                                         Json{{"itemId", GameCommon::fieldText(payload, "roomId")},
                                              {"gameid", GameCommon::fieldText(payload, "gameid")}}));
      break;
    case 8:
    case 11:
      openCharacterCard(kind, payload);
      break;
    case 9:
      oTherPage = true;
      toContactProfile(GameCommon::fieldText(payload, "userid"));
      break;
    case 10:
      joinTeamFromCard(message);
      break;
    default:
      break;
  }
}

// Chooses the page by the card's isDyn, compared as text. A missing value counts as "0", and a
// value not listed here opens nothing.
void KKChatController::openShareCard(const Json& payload) {
  const std::string isDyn = GameCommon::fieldText(payload, "isDyn");
  if (isDyn.empty() || isDyn == "0") {
    pushOtherPage(ScreenRegistry::make("OnceDynamicViewController",
                                       Json{{"messageid", GameCommon::fieldText(payload, "messageid")}}));
  } else if (isDyn == "1") {
    pushOtherPage(ScreenRegistry::make("RSSChannelDetailsViewController",
                                       Json{{"detailMsgId", GameCommon::fieldText(payload, "messageid")}}));
  } else if (isDyn == "2") {
    // Two pages show a character: game "2" has its own, and the other games share the H5 page. The
    // two take the same data under different keys, "gameID" against "gameId", so the dictionaries
    // can't be swapped.
    if (GameCommon::fieldText(payload, "gameid") == "2") {
      pushOtherPage(ScreenRegistry::make("ViewController",
                                         Json{{"characterName", GameCommon::fieldText(payload, "characterName")},
                                              {"isSwitch", false},
                                              {"isbtn", true},
                                              {"realm", GameCommon::fieldText(payload, "gamerealm")},
                                              {"characterId", GameCommon::fieldText(payload, "characterId")},
                                              {"gameID", GameCommon::fieldText(payload, "gameid")}}));
    } else {
      pushOtherPage(ScreenRegistry::make("H5CharacterDetailsViewController",
                                         Json{{"characterId", GameCommon::fieldText(payload, "characterId")},
                                              {"gameId", GameCommon::fieldText(payload, "gameid")},
                                              {"characterName", GameCommon::fieldText(payload, "characterName")},
                                              {"realm", GameCommon::fieldText(payload, "gamerealm")}}));
    }
  } else if (isDyn == "3") {
    // The address was written by whoever sent the card, so it is checked before toRecordPage hides
    // the tab bar; a refused address leaves the screen as it was.
    if (!isWebAddress(GameCommon::fieldText(payload, "url"))) return;
    toRecordPage(GameCommon::fieldText(payload, "url"), GameCommon::fieldText(payload, "characterId"),
                 GameCommon::fieldText(payload, "characterName"), GameCommon::fieldText(payload, "gamerealm"),
                 GameCommon::fieldText(payload, "gameid"));
  } else if (isDyn == "4") {
    if (!isWebAddress(GameCommon::fieldText(payload, "urlLink"))) return;
    auto page = std::make_shared<OtherWebViewController>();
    page->setUrlLink(GameCommon::fieldText(payload, "urlLink"));
    page->setTitletext(GameCommon::fieldText(payload, "title"));
    // Whatever the card says, the page gets the top bar and its back button: a page without
    // them would be a dead end.
    page->setIsShowTitle("1");
    pushOtherPage(page);
  } else if (isDyn == "5" || isDyn == "10000") {
    hideTabBar();
    pushOtherPage(ScreenRegistry::make("UserLeveController"));
  } else if (isDyn == "6") {
    hideTabBar();
    pushOtherPage(ScreenRegistry::make("MMoGirlViewH5Controller"));
  } else if (isDyn == "7") {
    hideTabBar();
    const std::string me = GameCommon::myUserId();
    pushOtherPage(ScreenRegistry::make("CircleHeadViewController", Json{{"userId", me}}));
    DataStoreManager::clearFriendCircleCountWithUserid(me);
  } else if (isDyn == "8") {
    // Leaves the chat instead of covering it. The pop comes first, then the tab change, then the
    // notification. The pop may release this screen, so the lines after it use no member of it.
    if (auto* navigation = navigationController()) navigation->popViewController(true);
    Custom_tabbar::showTabBar().when_tabbar_is_selected(1);
    base::NotificationCenter::defaultCenter().post("jumpToMoGirlPage");
  } else if (isDyn == "9") {
    pushOtherPage(ScreenRegistry::make("ZVGagWallController"));
  } else if (isDyn == "10") {
    // The page is built from params alone, so a card without that field opens nothing.
    if (!payload.contains("params")) return;
    auto page = std::make_shared<H5PublicViewController>();
    page->setDataDic(payload["params"]);
    page->setMmType(100);
    pushOtherPage(page);
  } else if (isDyn == "11") {
    auto page = std::make_shared<WebSelectViewController>();
    page->setName(GameCommon::fieldText(payload, "characterName"));
    page->setRealm(GameCommon::fieldText(payload, "gamerealm"));
    pushOtherPage(page);
  }
}

// Serves kinds 8 and 11, which store the character differently. Kind 8 nests it under teamUser and
// keeps the game in "gameid"; in kind 11 the payload itself is the character, and the page's game
// id is read from "gameId". Which page opens is decided by "gameid" for both.
void KKChatController::openCharacterCard(int64_t kind, const Json& payload) {
  const std::string game = GameCommon::fieldText(payload, "gameid");
  if (game == "3") {
    // Game "3" has no character page, so a notice is placed at the middle of the screen: on one of
    // 320 by 568 that is the point 160, 284.
    const ui::Size size = ui::Screen::main().size();
    showMessageWithContent(kNoCharacterPageText, ui::Point{size.width / 2, size.height / 2});
    return;
  }
  // A kind 8 card whose teamUser is missing or not an object falls back to an empty object; the
  // page still opens, with empty character fields.
  const Json character = kind == 8 ? (payload.contains("teamUser") && payload["teamUser"].is_object()
                                          ? payload["teamUser"]
                                          : Json::object())
                                   : payload;
  const std::string pageGame = kind == 8 ? game : GameCommon::fieldText(payload, "gameId");
  if (game == "2") {
    // isSwitch is true for a kind 8 card whose userid is someone else's. It is false for the
    // user's own card and for every kind 11 card.
    pushOtherPage(ScreenRegistry::make(
        "ViewController",
        Json{{"characterName", GameCommon::fieldText(character, "characterName")},
             {"isbtn", true},
             {"realm", GameCommon::fieldText(character, "realm")},
             {"characterId", GameCommon::fieldText(character, "characterId")},
             {"gameID", pageGame},
             {"isSwitch", kind == 8 && GameCommon::fieldText(payload, "userid") != GameCommon::myUserId()}}));
    return;
  }
  pushOtherPage(ScreenRegistry::make("H5CharacterDetailsViewController",
                                     Json{{"gameId", pageGame},
                                          {"characterName", GameCommon::fieldText(character, "characterName")},
                                          {"characterId", GameCommon::fieldText(character, "characterId")},
                                          {"realm", GameCommon::fieldText(character, "realm")},
                                          {"myViewType", 1}}));
}

// Does not check the address itself, so a caller passing one from a message has to do so first, as
// openShareCard does.
void KKChatController::toRecordPage(const std::string& url, const std::string& characterId,
                                    const std::string& characterName,
                                    const std::string& realmName, const std::string& game) {
  hideTabBar();
  pushOtherPage(ScreenRegistry::make("AgainstRecordController", Json{{"myURL", url},
                                                                    {"characterId", characterId},
                                                                    {"characterName", characterName},
                                                                    {"gameId", game},
                                                                    {"realmName", realmName}}));
}

// Acts when both gameid and roomId are present in the payload, whatever their values. They serve
// here as a test; teamInfoAction is called without them.
void KKChatController::joinTeamAction(KKChatCell&, const Json& msgDict) {
  const Json payload = cellPayload(msgDict);
  if (!payload.contains("gameid") || !payload.contains("roomId")) return;
  base::log::debug("joinTeamAction: " + msgDict.dump());
  teamInfoAction(nullptr);
}

// ---- Joining a team from an invitation ----

void KKChatController::joinTeamFromCard(const Json& message) {
  if (GameCommon::fieldText(message, "payload").empty()) return;
  const Json payload = cellPayload(message);
  const std::string room = GameCommon::fieldText(payload, "roomId");
  const std::string game = GameCommon::fieldText(payload, "gameid");
  if (room.empty() || game.empty()) return;
  const Json team = DataStoreManager::queryDSTeamInfo(game, room);
  const int64_t role = Teamlimit::sharedTeamlimit().teamLimit();
  const bool inTeam = role == Teamlimit::kCreator || role == Teamlimit::kMember;
  if (team.is_object() && !team.empty()) {
    const std::string group = GameCommon::fieldText(team, "groupId");
    if (!inTeam) {
      JoinInThisItemWithNet(room, game);
    } else if (room == GameCommon::fieldText(GameCommon::getDefaultsInfo("newTeamInfo"), "roomId")) {
      pushTeamChat(group, room, game);
    } else if (role == Teamlimit::kMember) {
      JoinInThisItemWithNet(room, game);
    } else {
      showAlertViewWithTitle("提示", kOneTeamText, "确定");
    }
    return;
  }
  // Refused before the fetch, so a creator causes no network request that could not lead to a
  // join.
  if (role == Teamlimit::kCreator) {
    showAlertViewWithTitle("提示", kOneTeamText, "确定");
    return;
  }
  getTeamInfo(room, game);
}

// Fetches a team that is not in the store, then goes on to JoinInThisItemWithNet. If the same game
// and room are being fetched already, it waits for that answer through a notification instead of
// sending a second request.
void KKChatController::getTeamInfo(const std::string& room, const std::string& game) {
  auto& teams = TeamManager::singleton();
  const auto running = teams.cacheids();
  if (std::find(running.begin(), running.end(), TeamManager::cacheKey(game, room)) != running.end()) {
    // A fetch of this team runs already and will call no block of a second one: the join goes
    // on with the running fetch's answer once it is stored.
    auto& center = base::NotificationCenter::defaultCenter();
    const std::string name = "teamInfoUpdatedSuccess";
    // Removing the earlier observer first keeps repeated taps on the card from stacking up
    // observers, which would send one join per tap. It also means that the latest room waited for
    // replaces the one before.
    center.removeObserver(this, name);
    center.addObserver(this, name, nullptr, [this, room, game, name](const base::Notification& note) {
      // The notification also comes for other teams. Those are ignored and the observer stays
      // until the awaited room arrives, then is removed so that later updates of the room don't
      // join again.
      if (GameCommon::fieldText(note.userInfo, "roomId") != room) return;
      base::NotificationCenter::defaultCenter().removeObserver(this, name);
      JoinInThisItemWithNet(room, game);
    });
    return;
  }
  if (hud && inSight(*this)) {
    hud->setLabelText(kJoiningText);
    hud->show(true);
  }
  // The blocks hold a weak reference, so a pending request does not keep the closed chat alive,
  // and an answer that arrives after it is gone is dropped.
  auto weak = weakChat();
  TeamManager::singleton().GETInfoWithNet(
      game, room,
      [weak, room, game](const Json& team) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        // The content of the answer is not used beyond this check; the join needs just the room
        // and game captured above.
        if (team.is_object()) self->JoinInThisItemWithNet(room, game);
      },
      [weak](const Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(error);
      });
}

// Sends the join with the current character and, on success, updates the shared state before
// opening the team's chat. The character's id is captured with the room and game, so the answer is
// handled with the values that were sent even if the selection changes meanwhile.
void KKChatController::JoinInThisItemWithNet(const std::string& room, const std::string& game) {
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  // With no character selected, both character fields go out as empty strings; the request is
  // still made.
  const std::string characterId = character ? GameCommon::fieldText(*character, "id") : "";
  const std::string characterGame = character ? GameCommon::fieldText(*character, "gameid") : "";
  auto weak = weakChat();
  RequestForResultManager::singleton().requestResult(
      Json{{"roomId", room}, {"characterId", characterId}, {"gameid", characterGame}},
      [weak] {
        auto self = weak.lock();
        // A join that goes on after the chat went under another screen (its team came in late)
        // goes on without the overlay: no one sees it there.
        if (!self || !self->hud || !inSight(*self)) return;
        self->hud->setLabelText(kJoiningText);
        self->hud->show(true);
      },
      RequestCode::kChatScreen267,
      [weak, room, game, characterId](const io::HttpOperationRef&, const Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        // Hidden before anything else and without asking whether the chat is in sight, so an
        // overlay shown earlier does not stay behind if the screen was covered in the meantime.
        if (self->hud) self->hud->hide(true);
        // An answer that is not an object is treated as an empty one, so the field reads below
        // give empty text.
        const Json answer = entity.is_object() ? entity : Json::object();
        const std::string groupId = GameCommon::fieldText(answer, "groupId");
        const std::string answerRoom = GameCommon::fieldText(answer, "roomId");
        TeamManager::singleton().upDateTeamMemBerCount(game, answerRoom,
                                                       GameCommon::fieldText(answer, "memberCount"));
        auto& center = base::NotificationCenter::defaultCenter();
        center.post("refreshTeamList_tq");
        // The joined room travels as the notification's object.
        const Json joined{{"groupId", groupId},
                          {"roomId", answerRoom},
                          {"gameId", game},
                          {"roomName", GameCommon::fieldText(answer, "description")},
                          {"characterId", characterId},
                          {"teamUserShipType", GameCommon::fieldText(answer, "teamUsershipType")},
                          {"myMemberId", GameCommon::fieldText(answer, "myMemberId")}};
        // The object is passed as the address of a local, so observers may read it during the post
        // but must not keep the pointer.
        center.post("joinTeamChatRoom", &joined);
        GroupManager::singleton().changGroupState(groupId, "0", "3");
        // The chat opens from the completion block, after the stored team has been updated, and
        // updateRoomState is posted just before the push. The block ignores the result it is
        // given, so the chat opens whether or not the update worked.
        DataStoreManager::updataTeamListTeamUserShipType(
            game, room, "1", [weak, groupId, answerRoom, game](bool, std::string) {
              auto self = weak.lock();
              if (!self) return;
              base::NotificationCenter::defaultCenter().post(
                  "updateRoomState", nullptr, Json{{"roomId", answerRoom}, {"gameid", game}});
              self->pushTeamChat(groupId, answerRoom, game);
            });
      },
      [weak](const io::HttpOperationRef&, const Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(error);
      },
      className());
}

// ---- Mentions by a head long press ----

void KKChatController::headOnLongClick(KKChatCell&, const Json& msgDict) {
  // Mentions are for ordinary groups: one-to-one chats and team chats leave here. The sender is
  // then looked up among the members of this group, and one who is not found adds nothing.
  if (type != "group" || isTeam) return;
  const Json member =
      GroupMemberInfoManager::singleton().getGroupMemberInfo(GameCommon::fieldText(msgDict, "sender"), chatWithUser);
  if (!member.is_object() || member.empty()) return;
  // The visible "@name" text and the member record are added together, so the record behind the
  // mention matches what the user sees in the input.
  addAiterUserToEdit("@" + getGroupNickName(member));
  addAiterUser(member);
}

// ---- The long-press menu ----

void KKChatController::showEditMenu(int64_t row, ui::View& anchor, std::vector<ui::MenuItem> items) {
  // Remembers the target row twice: readyIndex finds the message in deleteMsg and indexPathTo
  // removes the table row. They must be set together, or the list and the table would lose
  // different rows.
  readyIndex = row;
  indexPathTo = ui::IndexPath{0, row};
  ui::MenuController& shared = ui::MenuController::shared();
  menu = &shared;
  shared.setMenuItems(std::move(items));
  // The menu points at a fixed 60 by 90 area from the anchor's top left corner, however wide the
  // bubble is. A frame is in the coordinates of the superview, hence the conversion from there to
  // this screen's view.
  ui::Rect target{anchor.frame().origin, ui::Size{60, 90}};
  if (anchor.superview() && view()) target = anchor.superview()->convertRectToView(target, view().get());
  shared.setTargetRect(target, view().get());
  shared.setMenuVisible(true, true);
}

void KKChatController::onLongClickImg(KKChatCell& cell) {
  auto* picture = dynamic_cast<KKImgCell*>(&cell);
  if (!picture || !picture->msgImageView()) return;
  // On picture views the tag is the row itself, unlike the bubble buttons, whose tag is the row
  // plus one; subtracting one here would pick the message above.
  const int64_t row = picture->msgImageView()->tag();
  if (row < 0 || row >= static_cast<int64_t>(messages.size())) return;
  showEditMenu(row, *picture->msgImageView(), {delItem});
}

void KKChatController::onCellBgLongClick(KKChatCell& cell) {
  if (!cell.bgImageView()) return;
  tempBtn = cell.bgImageView();
  const int64_t row = tempBtn->tag() - 1;
  if (row < 0 || row >= static_cast<int64_t>(messages.size())) return;
  const Json& message = *messages[static_cast<size_t>(row)];
  // The text is taken at the long press, so copyMsg still copies the right message if the rows
  // shift while the menu is open.
  tempStr = GameCommon::fieldText(message, "msg");
  // Voice messages are recognised by the payload's type and offer no copying, just deletion.
  const bool audio = GameCommon::fieldText(cellPayload(message), "type") == "audio";
  showEditMenu(row, *tempBtn, audio ? std::vector<ui::MenuItem>{delItem}
                                     : std::vector<ui::MenuItem>{copyItem, delItem});
}

// ---- Resending ----

void KKChatController::onResendMessage(KKChatCell& cell) {
  if (cell.failImage()) resendMsgClick(*cell.failImage());
}

void KKChatController::resendMsgClick(ui::Button& button) {
  // Kept until the sheet is answered; clickedButtonAtIndex then reads the row from the button's
  // tag, which is the row plus one.
  tempBtn = std::static_pointer_cast<ui::Button>(button.shared_from_this());
  auto sheet = std::make_shared<ui::ActionSheet>(
      "选择", std::static_pointer_cast<KKChatController>(shared_from_this()), "取消", std::nullopt,
      std::vector<std::string>{"重新发送"});
  // This screen is the delegate of more than one sheet, and the tag is how clickedButtonAtIndex
  // tells them apart.
  sheet->setTag(kResendSheetTag);
  sheet->showInView(view().get());
}

// ---- Pictures ----

void KKChatController::lookBigImage(KKChatCell& cell) {
  auto* picture = dynamic_cast<KKImgCell*>(&cell);
  if (!picture || !picture->msgImageView()) return;
  const int64_t row = picture->msgImageView()->tag();
  if (row < 0 || row >= static_cast<int64_t>(messages.size())) return;
  const std::string address = getImageStr(*messages[static_cast<size_t>(row)]);
  // Stays 0 when the address is not in showImages, so the browser opens at the first picture. If
  // an address occurs twice, the first occurrence is shown.
  int64_t index = 0;
  for (size_t i = 0; i < showImages.size(); ++i) {
    if (showImages[i] == address) {
      index = static_cast<int64_t>(i);
      break;
    }
  }
  auto browser = std::make_shared<PictureBrowser>(ui::Rect{});
  browser->setDelegate(this);
  browser->showWithPictureIDs(showImages, index);
}

void KKChatController::didDisappearOfPictureBrowser(PictureBrowser&) {
  if (tView) tView->reloadData();
}

void KKChatController::copyMsg() { ui::Pasteboard::general().setString(tempStr); }

// Deletes the message chosen in showEditMenu from the store, the list, the conversation row, the
// table, the picture list and the player's state, in that order. The id, the kind and the message
// itself are taken before the removal, because later steps still need them when the row already
// belongs to another message.
void KKChatController::deleteMsg() {
  if (readyIndex < 0 || readyIndex >= static_cast<int64_t>(messages.size())) return;
  const int64_t row = readyIndex;
  const base::JsonRef message = messages[static_cast<size_t>(row)];
  const std::string msgId = GameCommon::fieldText(*message, "messageuuid");
  const int64_t kind = MessagetTypeFactory::msgType(*message);

  // One-to-one messages leave the store (saved in the background); group and team messages stay
  // hidden, keeping their serial numbers for history paging (saved before going on).
  if (type == "normal") {
    DataStoreManager::deleteMsgInCommentWithUUid(msgId);
  } else if (type == "group") {
    DataStoreManager::deleteGroupMsgInCommentWithUUid(msgId);
  }
  deleteFinalMsg(row);

  // The conversation's row in the messages tab shows the new last message, or goes with the last
  // one; a group's row follows its chat as a one-to-one row does.
  if (!messages.empty()) {
    const Json& last = *messages.back();
    if (type == "normal") {
      DataStoreManager::refreshThumbMsgsAfterDeleteCommonMsg(last, chatWithUser, false);
    } else if (type == "group") {
      DataStoreManager::refreshGroupThumbMsgsAfterDeleteCommonMsg(last, chatWithUser, false);
    }
  } else if (type == "normal") {
    DataStoreManager::refreshThumbMsgsAfterDeleteCommonMsg(Json(), chatWithUser, true);
  } else if (type == "group") {
    DataStoreManager::refreshGroupThumbMsgsAfterDeleteCommonMsg(Json(), chatWithUser, true);
  }

  if (tView) {
    tView->deleteRows({indexPathTo}, ui::TableViewRowAnimation::Right);
    tView->reloadData();
  }

  if (kind == MessagetTypeFactory::kPicture) {
    const std::string address = getImageStr(*message);
    auto found = std::find(showImages.begin(), showImages.end(), address);
    // Erases a single entry, so another message with the same picture keeps its own.
    if (found != showImages.end()) showImages.erase(found);
  }

  // The voice message playing keeps its animation on the row it now has; the rows below the
  // deleted one moved up by one.
  PlayerManager& player = PlayerManager::sharedManager();
  // Without an id the row decides. That works because playIndex is not adjusted until further
  // down, so it and row both still count in the old order.
  const bool deletedPlaying =
      player.messageuuid.empty() ? row == player.playIndex : player.messageuuid == msgId;
  if (kind == MessagetTypeFactory::kVoice && deletedPlaying) {
    // Its row is gone: the stop report must not touch the row that took its place.
    clickCellNum = -1;
    player.stopPlaying();
    player.messageuuid.clear();
    return;
  }
  if (!isPlaying) return;
  // The row is looked up again by id rather than computed: if row 6 plays and row 4 goes, the
  // lookup gives 5, and clickCellNum and playIndex both have to follow.
  const int64_t playingRow = getMsgRowWithId(player.messageuuid);
  clickCellNum = playingRow;
  player.playIndex = playingRow;
  if (kind == MessagetTypeFactory::kVoice) startPayloadAudioAnimation(playingRow);
}

void KKChatController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  // Resending needs a button other than cancel and a remembered one from resendMsgClick. The row
  // is checked again, because messages may have gone while the sheet was open.
  if (sheet.tag() == kResendSheetTag && buttonIndex != sheet.cancelButtonIndex() && tempBtn) {
    const int64_t row = tempBtn->tag() - 1;
    if (row >= 0 && row < static_cast<int64_t>(messages.size())) {
      resendMsgAction(messages[static_cast<size_t>(row)], row);
    }
    return;
  }
  if (sheet.tag() != kBackgroundSheetTag) return;
  if (buttonIndex == 0) {
    photoFromPhotoLibrary();
  } else if (buttonIndex == 1) {
    // No file is no fault: the default background is applied all the same.
    std::error_code ignored;
    // The file goes before setBgImage runs, so the background is set again without the custom
    // picture. The overload with an error code reports failure there instead of throwing.
    std::filesystem::remove(backgroundFile(), ignored);
    setBgImage();
  }
}

bool KKChatController::canPerformAction(const std::string& action, const void*) const {
  // Limits the long-press menu to these three actions; any other, such as the system's own editing
  // commands, is refused.
  return action == "transferMsg" || action == "copyMsg" || action == "deleteMsg";
}

// ---- Scrolling ----

void KKChatController::hideEditMenu() {
  // Falls back to the shared menu when showEditMenu has not run yet, so scrolling before the first
  // long press is fine. The visibility check matters because this is called on every scroll step.
  ui::MenuController& shared = menu ? *menu : ui::MenuController::shared();
  if (shared.isMenuVisible()) shared.setMenuVisible(false, true);
}

void KKChatController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  hideEditMenu();
  // True while at least 201 points of content lie below the visible part, so it is false near the
  // bottom. With content 1000 high and a frame of 500, offset 299 leaves 201 and gives true;
  // offset 300 leaves 200 and gives false.
  endOfTable = scrollView.contentSize().height - scrollView.contentOffset().y -
                   scrollView.frame().height() >=
               201.0;
}

void KKChatController::scrollViewDidEndDragging(ui::ScrollView&, bool) { hideEditMenu(); }

void KKChatController::scrollViewWillBeginDragging(ui::ScrollView&) { hideKeyEmView(); }
