/*
 * A change of relation starts at addFriend: its success handler writes the answered relation to
 * the kept profile page and then to the store, and leaves the notifications, the list cleanup, a
 * first greeting and the caller's completion to the store's completion. Greeted ids sit in one
 * array in the user defaults, which havedSayHello reads and a successful getSayHello extends.
 * Profile pages are kept apart from that array, one record per user, and addFriend patches a
 * record by reading it, changing it and saving it whole.
 */
#include "net/UserShipTypeChangManager.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "net/FansAndZanCountManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"

namespace {

constexpr const char* kShipTypeOwner = "UserShipTypeChangManager";
constexpr const char* kSayHelloKey = "sayHello_tq_info_id";
// The object of "reloadContent": "0", everything changed.
const base::Json kReloadEverything = "0";

// Profile pages are kept per signed-in user (GameCommon's per-user keys): another user of the
// device must not see this one's relations.
std::string profileKey(const std::string& userId) { return "stqInPersonInfo" + userId; }

}  // namespace

UserShipTypeChangManager& UserShipTypeChangManager::sharedUserShipTypeChangManager() {
  // The handlers in addFriend and getSayHello capture a plain this, which holds because this
  // single instance lives until the program ends.
  static UserShipTypeChangManager manager;
  return manager;
}

void UserShipTypeChangManager::addFriend(const std::string& userId, const std::string& type,
                                         Complete complete, Failure failure) {
  const base::Json params = {{"frienduserid", userId}, {"type", type}};
  RequestForResultManager::singleton().requestResult(
      params, [] {}, RequestCode::kFollowOrAddFriend,
      [this, userId, type, complete](const io::HttpOperationRef& operation,
                                     const base::Json& entity) {
        auto& defaults = base::UserDefaults::standard();
        // The key ends in the signed-in user's id, so each account on the device has its own flag.
        defaults.setBool("userShipTypeHaveChange_" + GameCommon::myUserId(), true);
        const std::string relation = GameCommon::fieldText(entity, "shiptype");
        // Only a page that is already kept gets the new relation; getUserInfo gives null
        // otherwise, and no page is created here.
        if (base::Json page = getUserInfo(userId); page.is_object()) {
          page["shiptype"] = relation;
          saveUserInfo(userId, page);
        }
        DataStoreManager::changshiptypeWithUserId(
            userId, relation,
            [this, userId, type, relation, complete, operation, entity](bool, std::string) {
              // The operation and the entity are captured by value, since the handler's reference
              // parameters may be gone when the store reports.
              auto& center = base::NotificationCenter::defaultCenter();
              center.post("friendState", nullptr, {{"userid", userId}, {"shiptype", relation}});
              DataStoreManager::deleteMemberFromListWithUserid(userId);
              if (type == "2") FansAndZanCountManager::singleton().removeFanMember();
              // The id is remembered only after the greeting succeeds, so a failed one is tried
              // again at the next addFriend for this user.
              if (!havedSayHello(userId)) getSayHello(userId);
              // The list may keep the id in another case (the server's spelling): both the
              // look-up and the delete ignore case.
              if (type == "1" && DataStoreManager::isBlack(userId))
                DataStoreManager::deletePersonFromBlackListWithUserid(userId);
              center.post("reloadContactList");
              // The object is passed by address, so it has to be a constant that outlives this
              // handler and not a temporary.
              center.post("reloadContent", &kReloadEverything);
              if (complete) complete(operation, entity);
            });
      },
      [failure](const io::HttpOperationRef& operation, const base::Json& error) {
        if (failure) failure(operation, error);
      },
      kShipTypeOwner);
}

// ---- Greetings ----

base::Json UserShipTypeChangManager::sayHelloUsers() const {
  return base::UserDefaults::standard().objectForKey(kSayHelloKey).value_or(base::Json());
}

void UserShipTypeChangManager::setSayHelloUsers(const base::Json& users) {
  base::UserDefaults::standard().setObject(kSayHelloKey, users);
}

void UserShipTypeChangManager::removeSayHelloUsers() {
  base::UserDefaults::standard().removeObjectForKey(kSayHelloKey);
}

void UserShipTypeChangManager::addSayHelloUser(const std::string& userId) {
  base::Json users = sayHelloUsers();
  // A list, even an empty one, must have been stored with setSayHelloUsers before; a missing or
  // non-array value is left as it is.
  if (!users.is_array()) return;
  users.push_back(userId);
  setSayHelloUsers(users);
}

bool UserShipTypeChangManager::havedSayHello(const std::string& userId) const {
  const base::Json users = sayHelloUsers();
  if (!users.is_array()) return false;
  return std::any_of(users.begin(), users.end(), [&](const base::Json& entry) {
    // Entries are compared by their text and exactly, case included; an entry that yields no text
    // counts as "" and so matches only an empty id.
    return GameCommon::getNewStringWithId(entry).value_or("") == userId;
  });
}

// Sends and appends without looking at the list, so a caller checks havedSayHello first, as
// addFriend does, or the id would be stored twice.
void UserShipTypeChangManager::getSayHello(const std::string& userId) {
  RequestForResultManager::singleton().requestResult(
      base::Json{{"touserid", userId}}, [] {}, RequestCode::kSayHello,
      [this, userId](const io::HttpOperationRef&, const base::Json&) {
        addSayHelloUser(userId);
        DataStoreManager::storeThumbMsgUser(userId, "1");
      },
      [](const io::HttpOperationRef&, const base::Json&) {}, kShipTypeOwner);
}

// ---- Kept profile pages ----

base::Json UserShipTypeChangManager::getUserInfo(const std::string& userId) const {
  const base::Json archive = GameCommon::getDefaultsInfo(profileKey(userId));
  // A record that is no object or lacks the wrapper key reads as no page, which addFriend relies
  // on.
  if (!archive.is_object() || !archive.contains("getDatat")) return nullptr;
  return archive["getDatat"];
}

void UserShipTypeChangManager::saveUserInfo(const std::string& userId, const base::Json& userInfo) {
  // The page is wrapped under the same key that getUserInfo unwraps, so the two must change
  // together.
  GameCommon::saveDefaultsInfo(base::Json{{"getDatat", userInfo}}, profileKey(userId));
}
