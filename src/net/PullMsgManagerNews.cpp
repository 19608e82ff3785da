// The daily news and channel news pulls and their acknowledgements. A pending acknowledgement
// belongs to the user whose pull stored the news: it waits under that user's key and goes again
// whenever that user is signed in and a trigger comes.

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "net/PullMsgManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"

namespace {

using Json = base::Json;

std::string field(const Json& container, std::string_view key) {
  return GameCommon::fieldText(container, key);
}

// Without the trailing ",".
std::string withoutLastCharacter(const std::string& text) {
  return text.empty() ? text : text.substr(0, text.size() - 1);
}

}  // namespace

std::string PullMsgManager::pendingKey(const char* key, const std::string& userId) {
  return fmt::format("{}_{}", key, userId);
}

void PullMsgManager::acknowledge(const char* code, const char* paramName, const char* pendingName,
                                 const std::string& userId, const std::string& ids) {
  // Only the owner's session may acknowledge the owner's news.
  if (!isEnableNetwork() || userId.empty() || signedInUser() != userId) return;
  const std::string key = pendingKey(pendingName, userId);
  RequestForResultManager::singleton().requestResult(
      Json{{paramName, ids}}, RequestForResultManager::Prepare{}, code,
      [key, ids](const io::HttpOperationRef&, const Json&) {
        auto& defaults = base::UserDefaults::standard();
        if (defaults.stringForKey(key).value_or("") == ids) defaults.removeObjectForKey(key);
      },
      [code](const io::HttpOperationRef&, const Json& error) {
        base::log::info(fmt::format("{} 确认失败: {}", code, error.dump()));
      });
}

bool PullMsgManager::resendPending(const char* pendingName, const char* code,
                                   const char* paramName) {
  const std::string userId = signedInUser();
  if (userId.empty()) return false;
  const auto ids = base::UserDefaults::standard().stringForKey(pendingKey(pendingName, userId));
  if (!ids || ids->empty()) return false;
  acknowledge(code, paramName, pendingName, userId, *ids);
  return true;
}

void PullMsgManager::appBecomeActiveWithNet(const base::Notification&) {
  // The sender is not read: the app's own monitor decides, and the acknowledgements ask it again.
  if (!isEnableNetwork() || signedInUser().empty()) return;
  requestDayListNewsAck();
  requestChanelInfo();
}

// ---- Daily news ----

void PullMsgManager::requestNewDalyNews() {
  if (!isEnableNetwork()) return;
  if (requestDayListNewsAck()) return;
  const std::string userId = signedInUser();
  RequestForResultManager::singleton().requestResult(
      nullptr, RequestForResultManager::Prepare{}, RequestCode::kDailyNews,
      [this, userId](const io::HttpOperationRef&, const Json& answer) {
        const std::string ids = withoutLastCharacter(saveDalyResult(answer));
        if (ids.empty() || userId.empty()) return;
        base::UserDefaults::standard().setString(pendingKey(kDayListNewsGameIds, userId), ids);
        acknowledge(RequestCode::kAcknowledgeDailyNews, "gameids", kDayListNewsGameIds, userId,
                    ids);
      },
      [](const io::HttpOperationRef&, const Json& error) {
        base::log::info(fmt::format("315 请求失败: {}", error.dump()));
      });
}

std::string PullMsgManager::saveDalyResult(const Json& answer) {
  std::string result;
  if (!answer.is_array()) return result;
  for (const auto& entry : answer) {
    if (!entry.is_object() || !entry.contains("dailyNewsList")) continue;
    const Json& list = entry["dailyNewsList"];
    if (!list.is_array() || list.empty()) continue;
    result += field(entry, "gameid") + ",";
    saveDalyNews(list);
  }
  return result;
}

void PullMsgManager::saveDalyNews(const Json& list) {
  if (!list.is_array()) return;
  for (auto item = list.rbegin(); item != list.rend(); ++item) saveDalyNewsMsg(*item);
}

void PullMsgManager::saveDalyNewsMsg(const Json& item) {
  if (!item.is_object() || item.empty()) return;
  const Json message = {{"msg", field(item, "editorNote")},
                        {"msgType", "dailynews"},
                        {"msgId", GameCommon::shareGameCommon().uuid()},
                        {"time", field(item, "time")},
                        {"title", item.dump()},
                        {"gameid", field(item, "gameid")},
                        {"sayHiType", "1"}};
  DataStoreManager::saveDSNewsMsgs(message, [this](const Json& stored) {
    base::NotificationCenter::defaultCenter().post("newsMessage", nullptr,
                                                   getNewMessageDict(stored));
  });
}

Json PullMsgManager::getNewMessageDict(const Json& message) const {
  const Json item = Json::parse(field(message, "title"), nullptr, false);
  return Json{{"groupId", ""},
              {"messageuuid", GameCommon::shareGameCommon().uuid()},
              {"msgContent", field(item, "editorNote")},
              {"msgType", "dailynews"},
              {"payload", ""},
              {"receiveTime", GameCommon::getCurrentTime()},
              {"sayHiType", "1"},
              {"sendTime", field(message, "time")},
              {"senderId", "sys00000011"},
              {"senderNickname", "每日一闻"},
              {"senderType", "dailynews"},
              {"status", "1"}};
}

void PullMsgManager::ackRequestNewDalyNews(const std::string& ids) {
  acknowledge(RequestCode::kAcknowledgeDailyNews, "gameids", kDayListNewsGameIds, signedInUser(),
              ids);
}

bool PullMsgManager::requestDayListNewsAck() {
  return resendPending(kDayListNewsGameIds, RequestCode::kAcknowledgeDailyNews, "gameids");
}

// ---- Channel news ----

void PullMsgManager::requestRRSInfo() {
  if (!isEnableNetwork()) return;
  if (requestChanelInfo()) return;
  const std::string userId = signedInUser();
  if (userId.empty()) return;
  RequestForResultManager::singleton().requestResult(
      Json{{"userid", userId}}, RequestForResultManager::Prepare{},
      RequestCode::kPendingChannelNews,
      [this, userId](const io::HttpOperationRef&, const Json& answer) {
        const std::string ids = withoutLastCharacter(saveChannelResult(answer));
        if (ids.empty()) return;
        base::UserDefaults::standard().setString(pendingKey(kChannelListNewsInfoIds, userId), ids);
        acknowledge(RequestCode::kAcknowledgeChannelNews, "infoIds", kChannelListNewsInfoIds,
                    userId, ids);
      },
      [](const io::HttpOperationRef&, const Json&) {});
}

std::string PullMsgManager::saveChannelResult(const Json& answer) {
  std::string result;
  if (!answer.is_array()) return result;
  for (const auto& entry : answer) {
    if (!entry.is_object() || !entry.contains("chlInfoes")) continue;
    // A copy: the answer stays as the server sent it.
    Json channel = entry;
    Json list = channel["chlInfoes"];
    if (!list.is_array() || list.empty()) continue;
    const Json& last = list.back();
    channel["releaseTime"] = field(last, "releaseTime");
    channel["title"] = field(last, "title");
    channel["msgType"] = field(last, "channelDetails");
    DataStoreManager::saveChannelInfo(channel, [channel](bool, std::string) {
      base::NotificationCenter::defaultCenter().post("channelInfos", nullptr, channel);
    });
    const std::string ids = saveChannelDetailInfo(list);
    if (!ids.empty()) result += withoutLastCharacter(ids) + ",";
  }
  return result;
}

std::string PullMsgManager::saveChannelDetailInfo(Json& list) {
  std::string result;
  if (!list.is_array()) return result;
  for (auto& item : list) {
    // Items that are not dictionaries are not stored and not acknowledged.
    if (!item.is_object()) continue;
    result += field(item, "id") + ",";
    item["msgType"] = "channelDetails";
    DataStoreManager::saveChannelDetails(item, nullptr);
  }
  return result;
}

void PullMsgManager::ackRequestChannelInfos(const std::string& ids) {
  acknowledge(RequestCode::kAcknowledgeChannelNews, "infoIds", kChannelListNewsInfoIds,
              signedInUser(), ids);
}

bool PullMsgManager::requestChanelInfo() {
  return resendPending(kChannelListNewsInfoIds, RequestCode::kAcknowledgeChannelNews, "infoIds");
}
