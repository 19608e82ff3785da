/*
 * Asks the server for counters, news and lists through one helper, pull(), and hands each answer
 * on by a notification, a write to the user defaults or the store, or a mix of these. Several
 * requests capture the user or game id before asking, so that a late answer is filed under the id
 * it was asked for. The constructor ties two notifications to the pending acknowledgements and the
 * channel news, so neither is heard until singleton() has first been called. The welcome message
 * takes another path: it goes through a sender that must be installed beforehand and is guarded by
 * a mutex.
 */
#include "net/PullMsgManager.h"

#include <fmt/format.h>

#include <mutex>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "device/DeviceInfo.h"
#include "io/Reachability.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"

namespace {

using Json = base::Json;

// Goes as the owner with the "516" and "720" pulls; the other pulls leave the owner empty.
constexpr const char* kPullOwner = "PullMsgManager";

void post(const std::string& name, Json userInfo = nullptr) {
  base::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
}

// A pull whose failure is only logged; the next trigger asks again.
void pull(const std::string& code, const Json& params, RequestForResultManager::Success success,
          bool logFailure = true, const std::string& owner = "") {
  // The answer arrives later through the blocks, so whatever a success block needs must be
  // captured by value, not by reference to the caller's locals.
  RequestForResultManager::singleton().requestResult(
      params, RequestForResultManager::Prepare{}, code,
      [success = std::move(success)](const io::HttpOperationRef&, const Json& entity) {
        // Calling an empty std::function throws, hence the test.
        if (success) success(entity);
      },
      [code, logFailure](const io::HttpOperationRef&, const Json& error) {
        if (logFailure)
          base::log::info(fmt::format("{} 请求失败: {}", code, base::log::maskedJsonText(error)));
      },
      owner);
}

// A copy the user-defaults store takes: null members and elements are left out.
Json withoutNulls(const Json& value) {
  // Works down through nested objects and arrays: {"a": null, "b": [1, null, 2]} becomes {"b": [1,
  // 2]}. Elements behind a dropped null move up, so positions in the copy can differ from those in
  // the answer.
  if (value.is_object()) {
    Json out = Json::object();
    for (const auto& [key, member] : value.items())
      if (!member.is_null()) out[key] = withoutNulls(member);
    return out;
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const auto& element : value)
      if (!element.is_null()) out.push_back(withoutNulls(element));
    return out;
  }
  // Plain values end the recursion. A null passed in at the top also comes back as null, since
  // only members and elements are filtered.
  return value;
}

}  // namespace

namespace {

// A function-local static is built on first use, so the sender can be installed even while other
// files' statics are still being initialised. Hold this lock for every access to
// systemMessageSender().
std::mutex& systemMessageMutex() {
  static std::mutex mutex;
  return mutex;
}

PullMsgManager::SystemMessageSender& systemMessageSender() {
  static PullMsgManager::SystemMessageSender sender;
  return sender;
}

}  // namespace

// Replaces the sender installed before. An empty one switches the welcome message off without
// marking it as shown.
void PullMsgManager::setSystemMessageSender(SystemMessageSender sender) {
  std::lock_guard lock(systemMessageMutex());
  systemMessageSender() = std::move(sender);
}

PullMsgManager& PullMsgManager::singleton() {
  // Never deleted, because the observers registered in the constructor capture this and may be
  // called until the process ends.
  static PullMsgManager* instance = new PullMsgManager();
  return *instance;
}

PullMsgManager::PullMsgManager() {
  base::NotificationCenter::defaultCenter().addObserver(
      this, io::Reachability::kReachabilityChangedNotification, nullptr,
      [this](const base::Notification& notification) { appBecomeActiveWithNet(notification); });
  // A subscription made anywhere: the server now holds the account's articles for the user, and
  // the channel news pull brings them, with the account's row behind the channels entry.
  base::NotificationCenter::defaultCenter().addObserver(
      this, kNewSubscriptionNotification, nullptr, [this](const base::Notification&) {
        // The notification may come while nobody is signed in; the pull needs a user id to ask
        // for.
        if (!signedInUser().empty()) requestRRSInfo();
      });
}

// Gives "" both when nobody is signed in and when no id is stored, so callers need to test only
// for an empty string.
std::string PullMsgManager::signedInUser() {
  if (!TempData::sharedInstance().isHaveLogin()) return "";
  return base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
}

bool PullMsgManager::isEnableNetwork() const {
  AppDelegate* app = AppDelegate::shared();
  // Without a delegate or a monitor the network counts as unreachable, and the pulls that ask here
  // first are skipped.
  return app && app->reach &&
         app->reach->currentReachabilityStatus() != io::NetworkStatus::NotReachable;
}

bool PullMsgManager::isAllowedNotification() const { return GameCommon::isAllowedNotification(); }

void PullMsgManager::getCurrentVersion() {
  if (device::DeviceInfo::shared().appBuildVersion() == "4.8.6") base::log::debug("");
}

// ---- Counters ----

void PullMsgManager::appBecomeActive() {
  const std::string userId = signedInUser();
  if (userId.empty()) return;
  const Json params = {{"isAllowedNotification", isAllowedNotification() ? "1" : "0"}};
  pull(
      RequestCode::kBecameActive, params,
      [userId](const Json& answer) {
        // The id captured before the request forms the key, so a change of user in between cannot
        // put this flag under the other user's name. Readers must use the key exactly as spelled
        // here.
        base::UserDefaults::standard().setString(fmt::format("meIsAnim_{}", userId),
                                                 GameCommon::fieldText(answer, "isAdmin"));
      },
      true, kPullOwner);
}

void PullMsgManager::requestAboutMeCount() {
  pull(RequestCode::kNewCommentAndLikeCount, nullptr, [](const Json& answer) {
    if (!answer.is_object()) return;
    const std::string count = GameCommon::fieldText(answer, "count");
    const std::string img = GameCommon::fieldText(answer, "img");
    const int64_t number = base::integerValue(count);
    // A missing or non-positive count leaves the stored one alone and posts nothing: an answer of
    // "0" does not clear an earlier "3".
    if (GameCommon::isEmtity(count) || number <= 0) return;
    const std::string userId =
        base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
    // Type 1 holds this count and type 2, in saveDyMsg, the friends' posts. The notifications wait
    // for the store's callback, so that observers do not read the count before the save was tried,
    // and they are moved to the main queue.
    DataStoreManager::saveCricleCountWithType(1, img, number, userId, [](bool, std::string) {
      base::Queue::main().async([] {
        post("refreshCircleCount");
        post("mydynamicmsg_tq");
      });
    });
  });
}

void PullMsgManager::requestNewDynamicMsgCount() {
  pull(RequestCode::kFriendsNewPostCount, nullptr,
       [this](const Json& answer) { saveDyMsg(answer); });
}

void PullMsgManager::saveDyMsg(const Json& answer) {
  if (!answer.is_object()) return;
  // As with the other circle count, zero or less changes nothing, so "0" is not a way to reset the
  // stored number.
  const int64_t count = base::integerValue(GameCommon::fieldText(answer, "count"));
  if (count <= 0) return;
  const std::string userId = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
  DataStoreManager::saveCricleCountWithType(2, GameCommon::fieldText(answer, "img"), count, userId,
                                            [](bool, std::string) {
                                              post("refreshCircleCount");
                                              post("frienddunamicmsgChange_TQ");
                                            });
}

void PullMsgManager::requestUserShipTypeNumber() {
  pull(
      RequestCode::kRelationCounters, nullptr,
      [](const Json& answer) { post("userShipTypeNumber", answer); }, false);
}

void PullMsgManager::requestNewRRS() {
  const std::string gameId = TempData::sharedInstance().getGameid();
  // Asks only with a network and a current game; otherwise no request is made and no notification
  // follows.
  if (!isEnableNetwork() || GameCommon::isEmtity(gameId)) return;
  pull(
      RequestCode::kGameSubscriptionNews, Json{{"gameid", gameId}},
      [](const Json& answer) {
        if (answer.is_object()) post("getNewRRSInfo", answer);
      },
      false);
}

void PullMsgManager::requestBanner() {
  const std::string gameId = TempData::sharedInstance().getGameid();
  if (GameCommon::isEmtity(gameId)) return;
  const Json params = {{"gameid", gameId},
                       {"pos", 1},
                       {"paramNames", Json::array()},
                       {"paramValues", Json::array()}};
  pull(
      RequestCode::kBanners, params, [](const Json& answer) { post("requestBanner", answer); },
      false);
}

void PullMsgManager::requestChannelList() {
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  // The reference may be null, so it is tested before it is dereferenced. Both ids must then be
  // present, or nothing is asked.
  if (!character || !character->is_object()) return;
  const std::string gameId = GameCommon::fieldText(*character, "gameid");
  const std::string characterId = GameCommon::fieldText(*character, "id");
  if (GameCommon::isEmtity(gameId) || GameCommon::isEmtity(characterId)) return;
  pull(
      RequestCode::kCharacterChannelList, Json{{"gameid", gameId}, {"characterId", characterId}},
      [](const Json& answer) { post("requestChannelList", answer); }, false);
}

void PullMsgManager::requestNewFansNum() {
  // Taken before the request, so that both totals are stored under the user they were asked for.
  const std::string userId = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
  pull(
      RequestCode::kNewFanCount, nullptr,
      [userId](const Json& answer) {
        if (!answer.is_object()) return;
        auto& defaults = base::UserDefaults::standard();
        // The server counts the new fans itself; its figure replaces the stored one.
        defaults.setInteger(fmt::format("newFansCount_{}", userId),
                            base::integerValue(GameCommon::fieldText(answer, "fansnum")));
        defaults.setInteger(fmt::format("totalFansNum_{}", userId),
                            base::integerValue(GameCommon::fieldText(answer, "totalFansNum")));
        post("requestNewFansNum", answer);
      },
      false);
}

void PullMsgManager::requestNewFindPage() {
  if (!isEnableNetwork()) return;
  pull(RequestCode::kDiscoverNews, nullptr, [](const Json& answer) {
    if (!answer.is_array()) return;
    // Observers get the list at once, wrapped under "arr" because the answer is a bare array; they
    // do not wait for the store.
    post("requestNewFindPageInfo", Json{{"arr", answer}});
    base::Queue::global().async([answer] {
      // The new topics are saved only from the callback of the clearing. Started side by side, the
      // clearing could wipe topics just saved. Each lambda holds its own copy of the answer, which
      // outlives the request's block.
      DataStoreManager::clearTopicList([answer](bool, std::string) {
        base::Queue::global().async([answer] {
          for (const auto& entry : answer) {
            // The const answer cannot gain a missing key, so "topicList" is checked for before it
            // is indexed. One malformed entry is skipped without losing the rest.
            if (!entry.is_object() || !entry.contains("topicList")) continue;
            const Json& topics = entry["topicList"];
            if (!topics.is_array()) continue;
            for (const auto& topic : topics)
              if (topic.is_object()) DataStoreManager::saveTopicInfo(topic);
          }
        });
      });
    });
  });
}

void PullMsgManager::requestHotRRS() {
  const std::string gameId = TempData::sharedInstance().getGameid();
  if (!isEnableNetwork() || GameCommon::isEmtity(gameId)) return;
  Json params = {{"gameid", gameId}};
  const std::string startDate =
      base::UserDefaults::standard().stringForKey("startDate").value_or("");
  // On the first pull nothing is stored and the parameter is left out; later pulls send the
  // "previousReqTime" of the last answer.
  if (!GameCommon::isEmtity(startDate)) params["startDate"] = startDate;
  pull(
      RequestCode::kHotChannelNewsSince, params,
      [gameId](const Json& answer) {
        if (!answer.is_object()) return;
        auto& defaults = base::UserDefaults::standard();
        defaults.setString("startDate", GameCommon::fieldText(answer, "previousReqTime"));
        // Only the stored copy loses its nulls; the notification below carries the answer as it
        // came.
        defaults.setObject(fmt::format("successGetHotChannelInfo_{}", gameId),
                           withoutNulls(answer));
        // A running total, unlike the fan counts, which are replaced: with "4" stored and 3 in the
        // answer, "7" is written back. Handling the same answer twice would count it twice.
        const int64_t total =
            base::integerValue(GameCommon::fieldText(answer, "lastChlInfoCount")) +
            base::integerValue(defaults.stringForKey("lastChlInfoCount").value_or(""));
        defaults.setString("lastChlInfoCount", std::to_string(total));
        post("getNewHotInfo", answer);
      },
      false);
}

void PullMsgManager::getRecordCount() {
  pull(
      RequestCode::kNewVisitorCount, nullptr,
      [](const Json& answer) {
        // A string is taken as it is because dump() would put quotes around it; a number such as 5
        // is dumped to "5".
        base::UserDefaults::standard().setString(
            "userRecordCount", answer.is_string() ? answer.get<std::string>() : answer.dump());
        post("userRecordCount");
      },
      true, kPullOwner);
}

// ---- The welcome message ----

void PullMsgManager::setZORVIMessage() {
  const std::string userId = signedInUser();
  if (userId.empty()) return;
  auto& defaults = base::UserDefaults::standard();
  const std::string shownKey = fmt::format("needShowZORVIMessage_{}", userId);
  // Any non-empty value under the user's key means the message was already written.
  if (!defaults.stringForKey(shownKey).value_or("").empty()) return;
  SystemMessageSender send;
  {
    // The sender is copied under the lock and called after its release. The mutex is not
    // recursive, so a sender that installed another one would otherwise lock it twice.
    std::lock_guard lock(systemMessageMutex());
    send = systemMessageSender();
  }
  // Returns before the mark is set, so a later call can still write the message.
  if (!send) return;
  const Json me = DataStoreManager::getUserInfoFromDbByUserid(userId);
  // The card names the user's level: it waits until the user's own record is stored (the
  // record's save through the user manager calls this again), rather than greet every new user
  // as level 0; the record is asked for here when no one has it yet.
  if (GameCommon::isEmtity(GameCommon::fieldText(me, "userid"))) {
    // The mark stays unset here too, which lets the call that follows the record's save go
    // through.
    UserManager::singleton().requestUserFromNet(Json(userId));
    return;
  }
  const int64_t level = base::integerValue(GameCommon::fieldText(me, "level"));
  // The arguments are text, title, picture, sender, receiver and "isDyn". A user at level 3 gets a
  // title ending in "当前等级3级".
  send(
      "我的页面->点击右上角头像->点击每日任务,领取经验,提升等级",
      fmt::format("欢迎来到Zorvi，当前等级{}级", level), "levelup.jpg", "10000", userId, "10000");
  // Set only after the sender has returned: if it throws, the message remains to be written.
  defaults.setString(shownKey, "1");
}
