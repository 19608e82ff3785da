// The daily news and channel news pulls and their acknowledgements. A pending acknowledgement
// belongs to the user whose pull stored the news: it waits under that user's key and goes again
// whenever that user is signed in and a trigger comes.

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "io/Reachability.h"
#include "net/PullMsgManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"

namespace {

using Json = base::Json;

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
        base::log::info(fmt::format("{} 确认失败: {}", code, base::log::maskedJsonText(error)));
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

void PullMsgManager::appBecomeActiveWithNet(const base::Notification& notification) {
  // The monitor whose status changed posts itself as the object: its status is the news.
  const auto* monitor = static_cast<const io::Reachability*>(notification.object);
  if (monitor == nullptr || !monitor->isReachable() || signedInUser().empty()) return;
  requestDayListNewsAck();
  // The pull itself follows with the others the application delegate asks for when its
  // network returns.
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
        base::log::info(fmt::format("315 请求失败: {}", base::log::maskedJsonText(error)));
      });
}

std::string PullMsgManager::saveDalyResult(const Json& answer) {
  std::string result;
  if (!answer.is_array()) return result;
  for (const auto& entry : answer) {
    if (!entry.is_object() || !entry.contains("dailyNewsList")) continue;
    const Json& list = entry["dailyNewsList"];
    if (!list.is_array() || list.empty()) continue;
    // The server forgets what is acknowledged: a game whose news did not all reach the store is
    // left out, so that they come again with the next pull.
    if (saveDalyNews(list)) result += GameCommon::fieldText(entry, "gameid") + ",";
  }
  return result;
}

bool PullMsgManager::saveDalyNews(const Json& list) {
  if (!list.is_array()) return false;
  bool stored = true;
  for (auto item = list.rbegin(); item != list.rend(); ++item)
    stored = saveDalyNewsMsg(*item) && stored;
  return stored;
}

bool PullMsgManager::saveDalyNewsMsg(const Json& item) {
  // Not a news item: nothing to show and nothing to wait for.
  if (!item.is_object() || item.empty()) return true;
  const Json message = {{"msg", GameCommon::fieldText(item, "editorNote")},
                        {"msgType", "dailynews"},
                        {"msgId", GameCommon::shareGameCommon().uuid()},
                        {"time", GameCommon::fieldText(item, "time")},
                        {"title", item.dump()},
                        {"gameid", GameCommon::fieldText(item, "gameid")},
                        {"sayHiType", "1"}};
  // The store calls back at once, and only when the item is in the file.
  bool stored = false;
  DataStoreManager::saveDSNewsMsgs(message, [this, &stored](const Json& saved) {
    stored = true;
    base::NotificationCenter::defaultCenter().post("newsMessage", nullptr,
                                                   getNewMessageDict(saved));
  });
  return stored;
}

Json PullMsgManager::getNewMessageDict(const Json& message) const {
  const Json item = base::parseJson(GameCommon::fieldText(message, "title")).value_or(Json());
  return Json{{"groupId", ""},
              {"messageuuid", GameCommon::shareGameCommon().uuid()},
              {"msgContent", GameCommon::fieldText(item, "editorNote")},
              {"msgType", "dailynews"},
              {"payload", ""},
              {"receiveTime", GameCommon::getCurrentTime()},
              {"sayHiType", "1"},
              {"sendTime", GameCommon::fieldText(message, "time")},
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
    channel["releaseTime"] = GameCommon::fieldText(last, "releaseTime");
    channel["title"] = GameCommon::fieldText(last, "title");
    channel["msgType"] = GameCommon::fieldText(last, "channelDetails");
    DataStoreManager::saveChannelInfo(channel, [channel](bool, std::string) {
      base::NotificationCenter::defaultCenter().post("channelInfos", &channel);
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
    result += GameCommon::fieldText(item, "id") + ",";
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
