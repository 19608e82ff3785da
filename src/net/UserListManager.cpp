/*
 * Delivers the friend list twice through one success callback, first from the store and then from
 * the server. The store pass also fills userIdsArray_, which saveFriendsList later uses to tell
 * new friends from known ones, so it has to come first. Friends are grouped under name keys, and
 * the sorted key list passed beside them fixes the order of the groups.
 */
#include "net/UserListManager.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"

namespace {

std::vector<std::string> sortedKeys(const base::Json& dictionary) {
  std::vector<std::string> keys;
  if (!dictionary.is_object()) return keys;
  for (const auto& item : dictionary.items()) keys.push_back(item.key());
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::vector<std::string> texts(const base::Json& list) {
  std::vector<std::string> result;
  if (!list.is_array()) return result;
  // An entry without text becomes "" instead of being skipped, so the result keeps the length and
  // positions of the list.
  for (const auto& entry : list) result.push_back(GameCommon::getNewStringWithId(entry).value_or(""));
  return result;
}

}  // namespace

UserListManager& UserListManager::singleton() {
  static UserListManager manager;
  return manager;
}

void UserListManager::getFriendListFromNet(Prepare prepare, Success success, Failure failure) {
  // The success callback is copied here, not moved, because the server answer needs it again.
  getFriendDateFromDataSore(nullptr, success);
  RequestForResultManager::singleton().requestResult(
      nullptr, std::move(prepare), RequestCode::kFriendList,
      [this, success](const io::HttpOperationRef&, const base::Json& entity) {
        // An answer that is not an object ends here, and the stored list stays the last one
        // delivered. An object without usable contacts goes on and delivers an empty list.
        if (!entity.is_object()) return;
        base::UserDefaults::standard().synchronize();
        const base::Json contacts = entity.contains("contacts") && entity["contacts"].is_object()
                                        ? entity["contacts"]
                                        : base::Json::object();
        std::vector<std::string> keys = sortedKeys(contacts);
        // Renamed after sorting, so the group keeps its place: "A", "B", "未知" becomes "A", "B",
        // "★".
        detailNameKey(keys);
        if (success) success(contacts, keys, "1");
        saveFriendsList(contacts);
      },
      std::move(failure));
}

void UserListManager::getFriendDateFromDataSore(Prepare, Success success) {
  const base::Json stored = DataStoreManager::newQuerySections("1", "1");
  userIdsArray_ = texts(stored.value("userids", base::Json::array()));
  std::vector<std::string> keys = texts(stored.value("nameKey", base::Json::array()));
  detailNameKey(keys);
  if (success) success(stored.value("userList", base::Json::object()), keys, "0");
}

void UserListManager::saveFriendsList(const base::Json& contacts) {
  // The keys are taken from contacts again, since the displayed list holds "★", which would find
  // no group here.
  for (const auto& key : sortedKeys(contacts)) {
    const base::Json& users = contacts[key];
    if (!users.is_array()) continue;
    // Each user is copied, so the added nameIndex reaches the store but not the caller's
    // dictionary.
    for (base::Json user : users) {
      if (!user.is_object()) continue;
      user["nameIndex"] = key;
      const std::string userId = GameCommon::fieldText(user, "userid");
      // The ids grow during the loop, so a friend listed under two keys is stored once, under the
      // first.
      if (std::find(userIdsArray_.begin(), userIdsArray_.end(), userId) != userIdsArray_.end())
        continue;
      userIdsArray_.push_back(userId);
      UserManager::singleton().saveUserInfoToDb(user, GameCommon::fieldText(user, "shiptype"));
    }
  }
}

void UserListManager::detailNameKey(std::vector<std::string>& nameKeys) {
  std::replace(nameKeys.begin(), nameKeys.end(), std::string("未知"), std::string("★"));
}
