#include "chat/dispatch/GroupChatHandler.h"

#include "app/GameCommon.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "groups/GroupManager.h"
#include "groups/GroupMemberInfoManager.h"
#include "store/ChatRoomDataStoreManager.h"
#include "store/DataStoreManager.h"

std::shared_ptr<GroupChatHandler> GroupChatHandler::sharedGroupChatHandler() {
  static const std::shared_ptr<GroupChatHandler> instance(new GroupChatHandler());
  return instance;
}

std::string GroupChatHandler::subMsgNumber(const std::string& msgId) {
  base::log::debug("group message id--" + msgId);
  return ChatRoomDataStoreManager::subMsgNumber(msgId);
}

void GroupChatHandler::atDetail(const base::Json& dict) {
  const std::string payloadText = GameCommon::fieldText(dict, "payload");
  const std::string groupId = GameCommon::fieldText(dict, "groupId");
  if (payloadText.empty()) return;
  const base::Json payload = base::parseJson(payloadText, false).value_or(base::Json());
  const std::string atUsers = GameCommon::fieldText(payload, "groupAtUser");
  const std::string atAll = GameCommon::fieldText(payload, "groupAtAll");
  const std::string myUserId =
      GameCommon::getNewStringWithId(base::UserDefaults::standard().stringForKey("MyUserId").value_or(""));
  if (myUserId.empty()) return;

  // The ids are joined by ","; one of them must be his, not merely contain it.
  bool mentioned = !atAll.empty();
  for (size_t start = 0; !mentioned && start <= atUsers.size();) {
    size_t end = atUsers.find(',', start);
    if (end == std::string::npos) end = atUsers.size();
    mentioned = GameCommon::getNewStringWithId(atUsers.substr(start, end - start)) == myUserId;
    start = end + 1;
  }
  if (!mentioned) return;
  GameCommon::saveDefaultsInfo(dict, "atterme_" + groupId);
  base::UserDefaults::standard().setBool(GameCommon::perUserKey("haveAiterme_" + groupId), true);
}

namespace {

// A group line carries the name its sender goes by in the group (his nickname there, else his
// own). When the member record kept here names him otherwise (he gave himself a nickname in the
// group, or changed his own, since it was fetched), the record is fetched again; the rows that
// show it follow its arrival ("uploadFinishGroupMemberInfo"). Main queue.
void followSendersName(const std::string& sender, const std::string& groupId, const std::string& name) {
  if (name.empty() || sender.empty()) return;
  auto& members = GroupMemberInfoManager::singleton();
  const base::Json member = members.getGroupMemberInfo(sender, groupId);
  if (!member.is_object() || member.empty()) return;
  std::string kept = GameCommon::fieldText(member, "groupNickName");
  if (kept.empty()) kept = GameCommon::fieldText(member, "nickname");
  if (kept != name) members.requestGroupMemberInfo(sender, groupId);
}

}  // namespace

void GroupChatHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const base::Json body =
      base::parseJson(GameCommon::fieldText(dict, "msg"), false).value_or(base::Json());
  const std::string sendersName = GameCommon::fieldText(body, "userNickName");
  // The content as the sender wrote it: spaces and line breaks at its ends are part of it.
  const auto content = body.is_object() ? body.find("content") : body.end();
  if (body.is_object() && content != body.end() && content->is_string()) {
    dict["msg"] = *content;
  } else {
    dict["msg"] = GameCommon::fieldText(body, "content");
  }

  const std::string groupId = GameCommon::fieldText(dict, "groupid");
  if (groupId.empty()) return;
  dict["serialnumber"] = subMsgNumber(GameCommon::fieldText(dict, "msgId"));
  dict["groupId"] = groupId;
  dict["sayHiType"] = "1";

  // League of Legends team chats keep out of the conversation list.
  const base::Json payload = getPayloadDic(dict);
  const bool teamLine = GameCommon::fieldText(payload, "team") == "teamchat";
  const bool saveRow = !(teamLine && GameCommon::fieldText(payload, "gameid") == "2");
  // A team room's lines are named from the team's members, not from the group's.
  const std::string sender = teamLine ? std::string() : GameCommon::fieldText(dict, "sender");

  // The receipt's group and id are read here while the dictionary is at hand, not from it after
  // the group's commit.
  auto self = sharedGroupChatHandler();
  std::string msgId = GameCommon::fieldText(dict, "msgId");
  DataStoreManager::storeNewGroupMsgs(
      std::move(dict),
      [self, storedGroupId = groupId, msgId = std::move(msgId), sender, sendersName](base::Json& stored,
                                                                                     bool repeat) {
        self->feedBackGroupMessage(storedGroupId, msgId, "group", storedGroupId);
        // Delivered again (its receipt was lost): acknowledged, nothing more.
        if (repeat) return;
        atDetail(stored);
        followSendersName(sender, storedGroupId, sendersName);
        // The dictionary goes on into the notification.
        const bool signal = GroupManager::getGroupMsgSettingState(storedGroupId) == 0;
        announce("my_groupchatmsg", std::move(stored), signal);
      },
      saveRow);
}
