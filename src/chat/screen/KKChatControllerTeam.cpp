// Creating a team from a group chat: the add panel's "组队" entry opens the create-team panel;
// its form's choices are checked, the team is created on the application server, recorded, its
// chat room gets its first line and the description is posted into the group.

#include "app/GameCommon.h"
#include "app/GameListManager.h"
#include "app/Teamlimit.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "chat/screen/KKChatController.h"
#include "chat/transport/MessageService.h"
#include "groups/GroupManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "teams/ATeamChatCreateTeamView.h"
#include "teams/MCreateTeamView.h"
#include "teams/TeamManager.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

using base::Json;

// Null, a value that is no object and an empty object all count as "nothing chosen".
bool hasEntries(const Json& value) { return value.is_object() && !value.empty(); }

}  // namespace

void KKChatController::btnAction(ui::Control*) {
  // The creator of a team is turned away before any panel is built.
  if (Teamlimit::sharedTeamlimit().teamLimit() == Teamlimit::kCreator) {
    showAlertViewWithTitle("提示", "您已创建了1个队伍，加入新的队伍之前请先解散当前队伍", "确定");
    return;
  }
  const ui::Size screen = ui::Screen::main().bounds().size;
  const double top = static_cast<double>(startX);
  // A panel left from an earlier tap is taken off first; otherwise the new one would lie on top of
  // it and the old one could no longer be reached through ateamV.
  if (ateamV) ateamV->removeFromSuperview();
  // The panel fills the screen below the top bar: with a height of 568 and startX at 64 it starts
  // at 64 and is 504 high.
  ateamV = MCreateTeamView::initWithFrame(ui::Rect::make(0, top, screen.width, screen.height - top),
                                          this);
  view()->addSubview(ateamV);
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  // The sorting choices open at once only if a character is already known; otherwise the user
  // picks one first, which comes back through selectCharacter.
  if (character && hasEntries(*character)) {
    ateamV->setCHaracterInfo(*character);
    ateamV->showSortingView();
  }
}

void KKChatController::didSelectCharacterAction(ATeamChatCreateTeamView&) {
  showSelectCharacterViewForFullScreen();
}

void KKChatController::selectCharacter(CharacterView&, const Json& characterInfo) {
  // The panel may not exist when the choice arrives.
  if (ateamV) ateamV->setCHaracterInfo(characterInfo);
}

void KKChatController::publishBtnAction(ATeamChatCreateTeamView&, const Json& characterInfo,
                                        const Json& personInfo, const Json& modelInfo,
                                        const std::string& msgText) {
  // The checks run in the order the form is filled in, and the first one that fails shows its
  // message and ends the attempt, so nothing is sent until all have passed. personInfo is not
  // checked, as it may be left out.
  if (!hasEntries(characterInfo)) {
    showAlertViewWithTitle("提示", "请选择角色", "OK");
    return;
  }
  const std::string characterId = GameCommon::fieldText(characterInfo, "id");
  const std::string gameid = GameCommon::fieldText(characterInfo, "gameid");
  const std::string failedmsg = GameCommon::fieldText(characterInfo, "failedmsg");
  if (failedmsg == "404" || failedmsg == "notSupport" || gameid == "3") {
    showMessageWithContent("无法获取角色详情数据,由于角色不存在或暂不支持");
    return;
  }
  if (!hasEntries(modelInfo)) {
    showAlertViewWithTitle("提示", "请选择分类", "OK");
    return;
  }
  if (GameCommon::isEmtity(msgText)) {
    showAlertViewWithTitle("提示", "组队描述内容不能为空", "OK");
    return;
  }
  if (base::integerValue(GameListManager::singleton().getIsTeamSuppert(gameid)) == 0) {
    showMessageWithContent("该游戏暂不支持组队");
    return;
  }

  // The team size comes from personInfo if one was chosen, otherwise from the mask of the chosen
  // category. The room is named after realm and character: realm "A" and name "B" give "A-B".
  Json params{{"characterId", characterId},
              {"gameid", gameid},
              {"typeId", GameCommon::fieldText(modelInfo, "constId")},
              {"maxVol", hasEntries(personInfo) ? GameCommon::fieldText(personInfo, "mask") : GameCommon::fieldText(modelInfo, "mask")},
              {"roomName", GameCommon::fieldText(characterInfo, "simpleRealm") + "-" + GameCommon::fieldText(characterInfo, "name")},
              {"description", msgText}};
  if (!GameCommon::isEmtity(chatWithUser)) params["groupIds"] = chatWithUser;

  // The answer can arrive after the screen was closed. The callbacks hold it weakly, so a pending
  // request does not keep it alive, and each one checks that it still exists.
  auto weak = weakChat();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        auto self = weak.lock();
        if (!self || !self->hud) return;
        self->view()->bringSubviewToFront(self->hud.get());
        self->hud->setLabelText("创建中...");
        self->hud->show(true);
      },
      RequestCode::kChatScreen265,
      [weak, gameid, characterId, msgText](const io::HttpOperationRef&, const Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        // An answer that is no object is replaced by an empty one, so the field reads below yield
        // empty text.
        const Json answer = entity.is_object() ? entity : Json::object();
        const std::string groupId = GameCommon::fieldText(answer, "groupId");
        const std::string roomId = GameCommon::fieldText(answer, "roomId");
        auto& center = base::NotificationCenter::defaultCenter();
        center.post("refreshTeamList_tq");
        // The object is passed by address and lives only until this callback ends, so observers
        // must copy what they want to keep.
        const Json joined{{"groupId", groupId},
                          {"roomId", roomId},
                          {"gameId", gameid},
                          {"roomName", GameCommon::fieldText(answer, "description")},
                          {"characterId", characterId},
                          {"teamUserShipType", GameCommon::fieldText(answer, "teamUsershipType")}};
        center.post("joinTeamChatRoom", &joined);
        TeamManager::singleton().saveTeamInfo(entity, gameid);
        GroupManager::singleton().getGroupInfoWithNet(groupId);
        // For game "2" the chat room gets no first line. For the others it names the creator, with
        // an empty user id if the answer has no createTeamUser.
        if (gameid != "2") {
          const Json creator = answer.contains("createTeamUser") ? answer["createTeamUser"] : Json();
          MessageService::groupNotAvailable("inTeamSystemMsg", "创建队伍成功", groupId, gameid, roomId,
                                            "teamchat", GameCommon::fieldText(creator, "userid"));
        }
        self->showMessageWindowWithContent("创建成功", 0);
        if (self->ateamV) self->ateamV->hideSortingView();
        // The description goes to the group last, once the team has been announced and saved.
        self->sendGroupChatTextMsg(msgText, self->chatWithUser);
      },
      [weak](const io::HttpOperationRef&, const Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->showErrorMsg(error);
        // The progress display is taken down on failure too, or it would stay over the chat.
        if (self->hud) self->hud->hide(true);
      },
      className());
}
