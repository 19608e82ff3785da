#pragma once
// Pulls what only the application server keeps (circle and fan counters, relation counts, news,
// banners, channels, topics), stores it and announces it; the daily and channel news are
// acknowledged to the server, and a pending acknowledgement goes again at every trigger.

#include <functional>
#include <string>

#include "base/Json.h"
#include "base/NotificationCenter.h"

class PullMsgManager {
 public:
  // The user-defaults keys of the pending acknowledgements. Each is kept per user:
  // "<key>_<user id>", sent only while that user is signed in.
  static constexpr const char* kDayListNewsGameIds = "dayListNewsGameIds";
  static constexpr const char* kChannelListNewsInfoIds = "channelListNewsInfoIds";
  // Posted (no object, no user info) once the server took a new subscription to a public
  // account; the channel news pull follows.
  static constexpr const char* kNewSubscriptionNotification = "NewDingYue";

  static PullMsgManager& singleton();

  PullMsgManager(const PullMsgManager&) = delete;
  PullMsgManager& operator=(const PullMsgManager&) = delete;

  // ---- Counters and news ----
  void appBecomeActive();                  // "516"
  void requestAboutMeCount();              // "345"
  void requestNewDynamicMsgCount();        // "316"
  void saveDyMsg(const base::Json& answer);
  void requestUserShipTypeNumber();        // "517"
  void requestNewRRS();                    // "375"
  void requestBanner();                    // "809"
  void requestChannelList();               // "796"
  void requestNewFansNum();                // "337"
  void requestNewFindPage();               // "669"
  void requestHotRRS();                    // "370"
  void getRecordCount();                   // "720"
  // Writes the welcome message of the signed-in user, once per user, once the user's own record
  // is stored (UserManager calls it again when it stores that record), through the system-message
  // sender; without one nothing is written (and it is still to write).
  void setZORVIMessage();
  // Writes a system message (text, title, picture name, sender, receiver, "isDyn") as the sharing
  // service does; the launch installs the sharing service's own.
  using SystemMessageSender =
      std::function<void(const std::string& msg, const std::string& msgTitle, const std::string& dynamicImage,
                         const std::string& fromUserId, const std::string& toUserId, const std::string& isDyn)>;
  static void setSystemMessageSender(SystemMessageSender sender);
  bool isAllowedNotification() const;
  // Whether the application's reachability monitor reports a reachable network.
  bool isEnableNetwork() const;
  void getCurrentVersion();

  // ---- Daily news ("315", acknowledged with "314") ----
  void requestNewDalyNews();
  // The game ids whose news all reached the store, each followed by ",".
  std::string saveDalyResult(const base::Json& answer);
  // Stores the items, last first; false when the store refused any of them.
  bool saveDalyNews(const base::Json& list);
  // Stores one item as a daily news message and posts "newsMessage"; false when the store refused
  // it. Anything but a dictionary is skipped and counts as stored.
  bool saveDalyNewsMsg(const base::Json& item);
  base::Json getNewMessageDict(const base::Json& message) const;
  void ackRequestNewDalyNews(const std::string& ids);
  // Whether the signed-in user had a pending daily-news acknowledgement (now sent again).
  bool requestDayListNewsAck();

  // ---- Channel news ("364", acknowledged with "365") ----
  void requestRRSInfo();
  // The ids of the stored items, each followed by ",".
  std::string saveChannelResult(const base::Json& answer);
  std::string saveChannelDetailInfo(base::Json& list);
  void ackRequestChannelInfos(const std::string& ids);
  bool requestChanelInfo();

  // A reachability monitor changed (it is the notification's object): when it reports a reachable
  // network, sends the signed-in user's pending acknowledgements again, the daily news first.
  void appBecomeActiveWithNet(const base::Notification& notification);

 private:
  PullMsgManager();

  // The signed-in user's id, "" when nobody is signed in.
  static std::string signedInUser();
  static std::string pendingKey(const char* key, const std::string& userId);
  // Sends the acknowledgement of userId's ids; on success the pending entry goes when it still
  // holds those ids.
  void acknowledge(const char* code, const char* paramName, const char* pendingName,
                   const std::string& userId, const std::string& ids);
  bool resendPending(const char* pendingName, const char* code, const char* paramName);
};
