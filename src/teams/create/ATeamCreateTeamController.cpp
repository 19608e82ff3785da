/*
 * Runs the create-team page, from filling the form to announcing the finished team. viewDidLoad
 * builds the form and loads the groups, first from the local store and then from the network. The
 * form's button leads to publishBtnActionGroupList, which checks the input and sends one request
 * at a time, guarded by isOnClick_. createSucceeded then notifies other screens, saves the team,
 * sends a card to each ticked group and, after a short pause, leaves for the next page. Request,
 * notification and delay callbacks that use the page hold it weakly, so a late answer cannot reach
 * a destroyed one.
 */
#include "teams/create/ATeamCreateTeamController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/GameListManager.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "chat/transport/KKSendMessageManager.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/MessageService.h"
#include "groups/GroupManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"
#include "teams/TeamManager.h"
#include "teams/create/ATeamChatCreateTeamViewTwo.h"
#include "ui/Color.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "widgets/MTextView.h"

namespace {

using base::Json;

// Tells whether a choice was made: null, an array and an empty object all count as none.
bool createTeamHasEntries(const Json& value) { return value.is_object() && !value.empty(); }

// Wraps each group in its own reference, because the form marks ticks inside the group objects.
// Anything but an array gives an empty list.
std::vector<base::JsonRef> createTeamGroupRefs(const Json& list) {
  std::vector<base::JsonRef> refs;
  if (!list.is_array()) return refs;
  for (const auto& group : list) refs.push_back(base::makeJsonRef(group));
  return refs;
}

}  // namespace

ATeamCreateTeamController::~ATeamCreateTeamController() { removeobserver(); }

// Needs a shared_ptr that already owns the page, so it cannot be used in the constructor or the
// destructor.
std::weak_ptr<ATeamCreateTeamController> ATeamCreateTeamController::weakCreate() {
  return std::static_pointer_cast<ATeamCreateTeamController>(shared_from_this());
}

void ATeamCreateTeamController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  const ui::Size screen = ui::Screen::main().bounds().size;
  scrollView_ = std::make_shared<ui::ScrollView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX));
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  // The content is 1.3 times the visible height, which leaves room to scroll even when the form is
  // short: 700 visible gives 910.
  scrollView_->setContentSize({screen.width, (screen.height - startX) * 1.3});
  view()->addSubview(scrollView_);
  // The height of 100 is only a start; the form's referLayout replaces it with the height its
  // content needs.
  createView_ = std::make_shared<ATeamChatCreateTeamViewTwo>(ui::Rect::make(0, 0, screen.width, 100));
  createView_->setDelegate(this);
  createView_->layer()->setCornerRadius(3);
  scrollView_->addSubview(createView_);

  auto weak = weakCreate();
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(this, MTextView::kKeyboardShowNotification, nullptr, [weak](const base::Notification&) {
    if (auto self = weak.lock()) self->keyboardWillShow();
  });
  center.addObserver(this, MTextView::kKeyboardHideNotification, nullptr, [weak](const base::Notification&) {
    if (auto self = weak.lock()) self->keyboardDidlHide();
  });
  observing_ = true;

  hud = std::make_shared<ui::ProgressHUD>(view()->bounds());
  view()->addSubview(hud);
  setTopViewWithTitle(kTitle, true);

  // Groups are loaded only when a character is already stored. The local list fills the form at
  // once, and the network's list replaces it when it arrives.
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  if (character && createTeamHasEntries(*character)) {
    createView_->setCHaracterInfo(*character);
    loadCacheGroupList();
    getGroupListFromNet();
  }
}

void ATeamCreateTeamController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  Custom_tabbar::showTabBar().hideTabBar(true);
}

// Moves the outer scroll view to a fixed offset, wherever it stood before; keyboardDidlHide
// returns it to the top.
void ATeamCreateTeamController::keyboardWillShow() {
  ui::View::animate(0.3, [this] { scrollView_->setContentOffset({0, 100}); });
}

void ATeamCreateTeamController::keyboardDidlHide() {
  ui::View::animate(0.3, [this] { scrollView_->setContentOffset({0, 0}); });
}

// May be called more than once: the flag makes later calls, including the destructor's, do
// nothing. It also covers a page whose view never loaded and so never registered.
void ATeamCreateTeamController::removeobserver() {
  if (!observing_) return;
  observing_ = false;
  base::NotificationCenter::defaultCenter().removeObserver(this);
}

void ATeamCreateTeamController::loadCacheGroupList() {
  createView_->setGroups(createTeamGroupRefs(DataStoreManager::queryGroupInfoList()));
}

// Replaces both the form's groups and the stored ones with the server's answer. A failed request
// changes neither, so the groups read from the store stay on show.
void ATeamCreateTeamController::getGroupListFromNet() {
  auto weak = weakCreate();
  RequestForResultManager::singleton().requestResult(
      nullptr, nullptr, RequestCode::kOwnGroups,
      [weak](const io::HttpOperationRef&, const Json& entity) {
        // Checked before the delete, so an answer of another shape does not empty the store.
        if (!entity.is_array()) return;
        DataStoreManager::deleteDSGroupListBeforeRefresh();
        // Only the form needs the page; the store is refreshed even if the user has left
        // meanwhile. Ticks made on the earlier list are dropped here, because setGroups starts
        // with none.
        if (auto self = weak.lock()) self->createView_->setGroups(createTeamGroupRefs(entity));
        for (const auto& group : entity) {
          GroupManager::singleton().clearGroupCache(GameCommon::fieldText(group, "groupId"));
          DataStoreManager::saveDSGroupList(group);
        }
      },
      [](const io::HttpOperationRef&, const Json&) {});
}

// The choice comes back through selectCharacter.
void ATeamCreateTeamController::didSelectCharacterAction(ATeamChatCreateTeamView&) {
  showSelectCharacterViewForFullScreen();
}

void ATeamCreateTeamController::selectCharacter(CharacterView&, const Json& characterInfo) {
  // The form exists only after viewDidLoad.
  if (createView_) createView_->setCHaracterInfo(characterInfo);
}

// Groups 12, 34 and 56 give "12,34,56". An empty result makes publishing leave "groupIds" out of
// the request.
std::string ATeamCreateTeamController::groupIds(const Json& groupList) {
  std::string ids;
  if (!groupList.is_array()) return ids;
  const size_t n = groupList.size();
  for (size_t i = 0; i < n; ++i) {
    const std::string id = GameCommon::fieldText(groupList[i], "groupId");
    if (id.empty()) continue;
    ids += id;
    if (i != n - 1) ids += ",";
  }
  return ids;
}

// The checks run in a fixed order and the first that fails shows its message and ends the attempt.
// None of them touches isOnClick_, so the user can correct the input and press again.
void ATeamCreateTeamController::publishBtnActionGroupList(
    ATeamChatCreateTeamView&, const Json& characterInfo, const Json& personInfo,
    const Json& modelInfo, const std::string& msgText, const Json& groupList) {
  if (!createTeamHasEntries(characterInfo)) {
    showAlertViewWithTitle("提示", "请选择角色", "OK");
    return;
  }
  const std::string characterId = GameCommon::fieldText(characterInfo, "id");
  const std::string gameid = GameCommon::fieldText(characterInfo, "gameid");
  const std::string failedmsg = GameCommon::fieldText(characterInfo, "failedmsg");
  // The character's own record can carry a failure mark from loading its details; such a
  // character, and any of game "3", cannot lead a team.
  if (failedmsg == "404" || failedmsg == "notSupport" || gameid == "3") {
    showMessageWithContent("无法获取角色详情数据,由于角色不存在或暂不支持");
    return;
  }
  if (!createTeamHasEntries(modelInfo)) {
    showAlertViewWithTitle("提示", "请选择分类", "OK");
    return;
  }
  // The converted text serves only the emptiness check; the request and the cards use msgText as
  // typed.
  const std::string declaration = GameCommon::getNewStringWithId(msgText);
  if (GameCommon::isEmtity(declaration)) {
    showAlertViewWithTitle("提示", "组队描述内容不能为空", "OK");
    return;
  }
  if (base::integerValue(GameListManager::singleton().getIsTeamSuppert(gameid)) == 0) {
    showMessageWithContent("该游戏暂不支持组队");
    return;
  }
  const std::string ids = groupIds(groupList);
  // A second press while a request is running ends here, so it does not create a second team. The
  // flag is cleared in createSucceeded or in the failure callback.
  if (isOnClick_) return;
  isOnClick_ = true;

  // The team size is optional: with a type mask of "5", a chosen size of "3" sends "3" and no
  // choice sends "5". The room name joins realm and name, as in "R1-Ann".
  Json params{{"characterId", characterId},
              {"gameid", gameid},
              {"typeId", GameCommon::fieldText(modelInfo, "constId")},
              {"maxVol", createTeamHasEntries(personInfo) ? GameCommon::fieldText(personInfo, "mask")
                                                          : GameCommon::fieldText(modelInfo, "mask")},
              {"roomName", GameCommon::fieldText(characterInfo, "simpleRealm") + "-" +
                               GameCommon::fieldText(characterInfo, "name")},
              {"description", msgText}};
  if (!ids.empty()) params["groupIds"] = ids;

  auto weak = weakCreate();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        // The HUD is brought to the front each time, as views added since viewDidLoad may lie over
        // it.
        auto self = weak.lock();
        if (!self || !self->hud) return;
        self->view()->bringSubviewToFront(self->hud.get());
        self->hud->setLabelText("创建中...");
        self->hud->show(true);
      },
      RequestCode::kChatScreen265,
      [weak, gameid, characterId, msgText, groupList](const io::HttpOperationRef&, const Json& entity) {
        // All the work after creation happens in the page, so nothing follows if it is gone when
        // the answer arrives.
        if (auto self = weak.lock()) self->createSucceeded(entity, gameid, characterId, msgText, groupList);
      },
      [weak](const io::HttpOperationRef&, const Json& error) {
        auto self = weak.lock();
        if (!self) return;
        // Reopens the button so that the user can try again.
        self->isOnClick_ = false;
        self->showErrorMsg(error);
        if (self->hud) self->hud->hide(true);
      },
      className());
}

// Handles the server's answer. The other screens are told and the team is saved before the cards
// go out and the next page opens.
void ATeamCreateTeamController::createSucceeded(const Json& entity, const std::string& gameid,
                                                const std::string& characterId,
                                                const std::string& msgText, const Json& groupList) {
  if (hud) hud->hide(true);
  // An answer that is not an object is treated as an empty one, so the field reads below have an
  // object to work on.
  const Json answer = entity.is_object() ? entity : Json::object();
  const std::string groupId = GameCommon::fieldText(answer, "groupId");
  const std::string roomId = GameCommon::fieldText(answer, "roomId");
  const Json creator = answer.contains("createTeamUser") ? answer["createTeamUser"] : Json();
  const std::string creatorId = GameCommon::fieldText(creator, "userid");

  auto& center = base::NotificationCenter::defaultCenter();
  center.post("refreshTeamList_tq");
  // The answer spells its key "teamUsershipType" while this record uses "teamUserShipType", the
  // spelling Teamlimit reads; keep the two apart. The room name is taken from the answer's
  // description, not from the name sent in the request.
  const Json joined{{"groupId", groupId},
                    {"roomId", roomId},
                    {"gameId", gameid},
                    {"roomName", GameCommon::fieldText(answer, "description")},
                    {"characterId", characterId},
                    {"teamUserShipType", GameCommon::fieldText(answer, "teamUsershipType")},
                    {"myMemberId", GameCommon::fieldText(answer, "myMemberId")}};
  // The record is a local variable, so an observer that needs it after this method must copy it.
  center.post("joinTeamChatRoom", &joined);
  TeamManager::singleton().saveTeamInfo(entity, gameid);
  GroupManager::singleton().getGroupInfoWithNet(groupId);
  // Game "2" gets no opening message in the team chat, matching the end of this method, where it
  // is the one game whose chat is not opened.
  if (gameid != "2") {
    MessageService::groupNotAvailable("inTeamSystemMsg", "创建队伍成功", groupId, gameid, roomId,
                                      "teamchat", creatorId);
  }
  showMessageWindowWithContent("创建成功", 0);
  if (groupList.is_array()) {
    // The new team goes to each ticked group as its invitation card, which opens the team.
    Json roomInfo = answer;
    // saveGroupMsg reads the sender from "userid" and the game from "gameId", so both are set at
    // the top level here.
    roomInfo["userid"] = creatorId;
    roomInfo["gameId"] = gameid;
    // If the server returns no description, the card shows the text the user typed.
    if (GameCommon::isEmtity(GameCommon::fieldText(roomInfo, "description"))) roomInfo["description"] = msgText;
    for (const auto& group : groupList) {
      const std::string target = GameCommon::fieldText(group, "groupId");
      if (!target.empty()) saveGroupMsg(target, roomInfo);
    }
  }
  auto weak = weakCreate();
  // The navigation controller is looked up after the pause, since the page may have left its stack
  // by then. Game "2" returns to the first tab's root page; other games push the new team's chat,
  // addressed by its group id.
  base::Queue::main().after(kAfterCreateSeconds, [weak, gameid, groupId, roomId] {
    auto self = weak.lock();
    if (!self) return;
    ui::NavigationController* navigation = self->navigationController();
    if (gameid == "2") {
      Custom_tabbar::showTabBar().when_tabbar_is_selected(0);
      if (navigation) navigation->popToRootViewController(true);
      return;
    }
    auto chat = ScreenRegistry::make("KKChatController", base::Json{{"roomId", roomId},
                                                                    {"gameId", gameid},
                                                                    {"unreadMsgCount", 0},
                                                                    {"chatWithUser", groupId},
                                                                    {"type", "group"},
                                                                    {"isTeam", true},
                                                                    {"isCreateTeam", true}});
    if (navigation && chat) navigation->pushViewController(chat, true);
  });
  isOnClick_ = false;
}

// The cards are sent only once the server has accepted the invitation; on failure the page stays
// open and nothing is sent.
void ATeamCreateTeamController::inviationGroupWithRoomId(const std::string& ids,
                                                         const std::string& gameid,
                                                         const std::string& roomid,
                                                         const Json& roomInfo) {
  auto weak = weakCreate();
  RequestForResultManager::singleton().requestResult(
      Json{{"gameid", gameid}, {"roomId", roomid}, {"groupIds", ids}}, nullptr,
      RequestCode::kTeams287,
      [weak, ids, roomInfo](const io::HttpOperationRef&, const Json&) {
        auto self = weak.lock();
        if (!self) return;
        size_t start = 0;
        // Splits the ids at the commas. For "12,34" the first pass takes "12" and moves to 3; the
        // second finds no comma, uses the length 5 as the end, takes "34" and stops at 6. Empty
        // pieces are skipped, so an empty list sends nothing.
        while (start <= ids.size()) {
          const size_t comma = std::min(ids.find(',', start), ids.size());
          const std::string groupId = ids.substr(start, comma - start);
          if (!groupId.empty()) self->saveGroupMsg(groupId, roomInfo);
          start = comma + 1;
        }
        self->showMessageWindowWithContent("发送成功", 0);
        if (auto* navigation = self->navigationController()) navigation->popViewController(true);
      },
      [](const io::HttpOperationRef&, const Json&) {}, className());
}

// Builds one invitation card and sends it to one group. The message text has the form "[type]
// description", while the payload's description is a sentence with the creator's nickname.
void ATeamCreateTeamController::saveGroupMsg(const std::string& groupId, const Json& roomInfo) {
  const Json user = UserManager::singleton().getUser(GameCommon::fieldText(roomInfo, "userid"));
  const std::string nickname = GameCommon::fieldText(user, "nickname");
  const Json type = roomInfo.is_object() && roomInfo.contains("type") ? roomInfo["type"] : Json();
  const std::string body =
      "[" + GameCommon::fieldText(type, "value") + "] " + GameCommon::fieldText(roomInfo, "description");
  // Two groups are involved: "targetGroupId" is the new team's own chat group, which the card
  // leads to, and "groupId", added below, is the group that receives the card. Swapping them would
  // make the card point at the group it is shown in.
  Json payload = createPayload(GameCommon::fieldText(roomInfo, "groupId"),
                               nickname + "创建了组队，快来加入吧!",
                               GameCommon::fieldText(roomInfo, "img"),
                               GameCommon::fieldText(roomInfo, "roomId"), kInviteType, body,
                               GameCommon::fieldText(roomInfo, "gameId"));
  payload["groupId"] = groupId;
  sendGroupMessage(groupId, "groupchat", body, payload.dump());
}

// The keys are what readers of the card look up. The game is stored as "gameid" here, although
// roomInfo calls it "gameId".
Json ATeamCreateTeamController::createPayload(const std::string& targetGroupId,
                                              const std::string& description,
                                              const std::string& img, const std::string& roomId,
                                              const std::string& type, const std::string& msg,
                                              const std::string& gameid) {
  return Json{{"targetGroupId", targetGroupId}, {"description", description}, {"img", img},
              {"roomId", roomId}, {"type", type}, {"msg", msg}, {"gameid", gameid}};
}

void ATeamCreateTeamController::sendGroupMessage(const std::string& groupId,
                                                 const std::string& msgType,
                                                 const std::string& body,
                                                 const std::string& payloadStr) {
  // One id serves the stored copy, the receipt watch and the sent message, so that all three refer
  // to the same message.
  const std::string msgId = GameCommon::shareGameCommon().uuid();
  const std::string nowTime = GameCommon::getCurrentTime();
  const base::JsonRef message = base::makeJsonRef(Json{{"sender", "you"},
                                                       {"msgType", msgType},
                                                       {"msg", body},
                                                       {"msgId", msgId},
                                                       {"messageuuid", msgId},
                                                       {"status", "2"},
                                                       {"payload", payloadStr},
                                                       {"sayHiType", "1"},
                                                       {"time", nowTime},
                                                       {"groupId", groupId},
                                                       {"receiver", groupId}});
  // The group's members get the card through the chat server; the sender's copy is on disk first.
  DataStoreManager::storeTeamInviteInGroupMessage(*message);
  // Registered before sending, so that even a quick receipt finds the message being watched.
  MessageAckService::singleton().addMessage(message);
  auto& sender = KKSendMessageManager::singleton();
  const std::string domain = GameCommon::defaultsText("domain");
  sender.sendMessage(
      body, nowTime, msgId, GameCommon::defaultsText("MyUserId") + domain,
      groupId + sender.getDomain(domain, "group"), msgType, "text", "chat", payloadStr, "group",
      // A card that could not go out gets no receipt: the receipt watch marks it failed.
      [] {}, [](const std::string&) {});
  // Posted right after the send call without waiting for its outcome, so open chat screens can
  // show the card even when it has not gone out yet.
  base::NotificationCenter::defaultCenter().post("newMessageReceived", nullptr, *message);
}
