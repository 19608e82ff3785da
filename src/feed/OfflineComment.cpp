/*
 * Empties the signed-in user's queue of comments and likes when a notification says the network or
 * the program came back. Both notifications lead to sendPending, which first flushes the old
 * user-defaults queue, then picks a sender for each stored row by its type. The senders turn a row
 * into request parameters, and sendRow guards them with two sets, inFlight_ and taken_, so that
 * overlapping passes do not send the same row twice.
 */
#include "feed/OfflineComment.h"

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "db/Record.h"
#include "io/Reachability.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

// Gives an empty string both without a login and with a login whose MyUserId is missing, so
// callers test one condition for both.
std::string offlineSignedInUser() {
  if (!TempData::sharedInstance().isHaveLogin()) return "";
  return base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
}

// The store matches uuids without regard to case; so does the record of requests on their way.
std::string offlineFlightKey(bool comment, const std::string& uuid) {
  // The prefix keeps a comment and a like with the same uuid apart. Only A to Z is lowered: AB-1
  // as a comment becomes c:ab-1.
  std::string key = comment ? "c:" : "z:";
  for (char c : uuid) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return key;
}

}  // namespace

OfflineComment& OfflineComment::singleton() {
  // Never deleted, so the this captured by the observers and by requests still running stays valid
  // until the program ends.
  static OfflineComment* instance = new OfflineComment();
  return *instance;
}

OfflineComment::OfflineComment() {
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(this, io::Reachability::kReachabilityChangedNotification, nullptr,
                     [this](const base::Notification& notification) { appBecomeActiveWithNet(notification); });
  // The monitor tells only of changes: rows left from an earlier run, or kept while the program
  // was away, go when the program starts or comes back on a network, not at some later change.
  center.addObserver(this, "Notification_BecomeActive", nullptr, [this](const base::Notification&) {
    AppDelegate* app = AppDelegate::shared();
    if (app && app->reach && app->reach->isReachable()) sendPending();
  });
}

void OfflineComment::appBecomeActiveWithNet(const base::Notification& notification) {
  if (offlineSignedInUser().empty()) return;
  // The cast is unchecked: whoever posts this notification must pass a Reachability or null. Null
  // counts as reachable and the pass goes on.
  const auto* monitor = static_cast<const io::Reachability*>(notification.object);
  if (monitor && !monitor->isReachable()) return;
  sendPending();
}

void OfflineComment::sendPending() {
  const std::string userId = offlineSignedInUser();
  if (userId.empty()) return;
  sendLeftInDefaults(userId);
  const auto comments = DataStoreManager::queryallcomments();
  const auto likes = DataStoreManager::queryallOfflineZan();

  for (const auto& row : comments) {
    if (!row) continue;
    if (row->text("type") == kPigCommentType) postPigCommentWithOffLine(*row);
    else postCommentWithOffLine(*row);
  }
  for (const auto& row : likes) {
    if (!row) continue;
    const std::string type = row->text("type");
    if (type == kMoGirlZanType) postMoGirlZan(*row);
    else if (type == kPigZanType) postPigZan(*row);
    else postZanWithMsgId(*row);
  }
}

// Requests queued in the user defaults before the store held the queue go once, as they stand.
void OfflineComment::sendLeftInDefaults(const std::string& userId) {
  auto& defaults = base::UserDefaults::standard();
  const std::string key = std::string(kQueueKey) + "_" + userId;
  const std::optional<base::Json> stored = defaults.objectForKey(key);
  if (!stored) return;
  // The key goes before the first request, so a second pass finds nothing to repeat; stored is a
  // copy and stays usable.
  defaults.removeObjectForKey(key);
  if (!stored->is_array()) return;
  for (const base::Json& entry : *stored) {
    const std::string code = GameCommon::fieldText(entry, "method");
    if (code.empty()) continue;
    const base::Json params = entry.contains("params") && entry["params"].is_object() ? entry["params"] : base::Json::object();
    RequestForResultManager::singleton().requestResult(
        params, code, [](const io::HttpOperationRef&, const base::Json&) {},
        [](const io::HttpOperationRef&, const base::Json&) {});
  }
}

void OfflineComment::sendRow(bool comment, const std::string& uuid, const std::string& code, base::Json params) {
  const std::string flight = offlineFlightKey(comment, uuid);
  // taken_ is asked first so that a row awaiting its removal is not entered into inFlight_, where
  // no answer would ever clear it.
  if (taken_.count(flight) || !inFlight_.insert(flight).second) return;
  RequestForResultManager::singleton().requestResult(
      params, code,
      [this, comment, uuid, flight](const io::HttpOperationRef&, const base::Json&) {
        // On success the row moves from inFlight_ to taken_; on failure it only leaves inFlight_
        // and, still stored, is picked up by the next pass.
        inFlight_.erase(flight);
        // The row stays marked until its removal has reached the store (saves run in order).
        taken_.insert(flight);
        if (comment) DataStoreManager::removeOfflineCommentsWithuuid(uuid);
        else DataStoreManager::removeOfflineZanWithuuid(uuid);
        // An empty save queued behind the removal: its completion marks the moment when
        // sendPending can no longer read the row, and only then is the key dropped.
        store::saveLater([](db::Context&) {}, [this, flight](bool, std::string) { taken_.erase(flight); });
      },
      [this, flight](const io::HttpOperationRef&, const base::Json&) { inFlight_.erase(flight); });
}

void OfflineComment::postCommentWithOffLine(const db::Record& row) {
  const std::string uuid = row.text("uuid");
  const std::string text = row.text("comments");
  // A comment without text is dropped, never sent.
  if (text.empty()) {
    DataStoreManager::removeOfflineCommentsWithuuid(uuid);
    return;
  }
  base::Json params{{"messageId", row.text("msgId")}};
  // Optional fields are left out rather than sent empty.
  if (const std::string dest = row.text("destCommentId"); !GameCommon::isEmtity(dest)) params["destCommentId"] = dest;
  if (const std::string dest = row.text("destUserid"); !GameCommon::isEmtity(dest)) params["destUserid"] = dest;
  params["comment"] = text;
  sendRow(true, uuid, "186", std::move(params));
}

void OfflineComment::postPigCommentWithOffLine(const db::Record& row) {
  const std::string uuid = row.text("uuid");
  const std::string text = row.text("comments");
  if (text.empty()) {
    DataStoreManager::removeOfflineCommentsWithuuid(uuid);
    return;
  }
  base::Json params{{"judgeId", row.text("msgId")}};
  if (const std::string dest = row.text("destCommentId"); !GameCommon::isEmtity(dest)) params["destCommentId"] = dest;
  params["content"] = text;
  params["userid"] = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
  sendRow(true, uuid, "408", std::move(params));
}

void OfflineComment::postZanWithMsgId(const db::Record& row) {
  sendRow(false, row.text("uuid"), "185", base::Json{{"messageId", row.text("msgId")}});
}

void OfflineComment::postMoGirlZan(const db::Record& row) {
  const std::string uuid = row.text("uuid");
  // The row's uuid does double duty here: it is the flight key and also the magicGirlId sent.
  sendRow(false, uuid, "381", base::Json{{"gameid", row.text("msgId")}, {"magicGirlId", uuid}});
}

void OfflineComment::postPigZan(const db::Record& row) {
  sendRow(false, row.text("uuid"), "406",
          base::Json{{"judgeId", row.text("msgId")},
                     {"userid", base::UserDefaults::standard().stringForKey("MyUserId").value_or("")}});
}
