/*
 * Serves user records from three layers: a memory cache of short dictionaries, the DSuser store
 * and the server. getUser tries them in that order and returns null when it has to ask the server;
 * the answer passes through saveUserInfo, which fills the store and the cache and then posts
 * "userInfoUpdatedSuccess". mutex_ guards cache_, inFlight_ and generation_, and is released
 * before store calls, requests and callbacks. The generation counter lets work begun before
 * clearCache notice that its result must no longer enter the cache.
 */
#include "net/UserManager.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "net/FansAndZanCountManager.h"
#include "net/PullMsgManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "store/StoreListeners.h"
#include "store/StoreSupport.h"

namespace {

// Ids beginning with "sys" or "you" are kept out of server fetches.
bool isUserId(const std::string& userId) {
  return !userId.starts_with("sys") && !userId.starts_with("you");
}

// The value as it stands, "" when missing or null.
base::Json asItStands(const base::Json& container, std::string_view key) {
  // Giving "" for a container that is no object lets lookups be chained: a first title without a
  // titleObj ends as an empty titleName.
  if (!container.is_object()) return "";
  const auto found = container.find(key);
  return found == container.end() || found->is_null() ? base::Json("") : *found;
}

// The short dictionary the stored record of this user dictionary will give (the store keeps
// the nickname with a trailing space); the title stays the earlier one when none is given.
base::Json shortUserFrom(const base::Json& user, const base::Json& earlier) {
  const std::string alias = GameCommon::fieldText(user, "alias");
  std::string nickname = alias;
  // An alias is taken unchanged, so alias "Al" gives "Al", while nickname "Bo" without an alias
  // gives "Bo ".
  if (GameCommon::isEmtity(alias)) {
    const bool hasNickname = user.contains("nickname") && !user["nickname"].is_null();
    nickname = hasNickname ? GameCommon::fieldText(user, "nickname") + " " : "";
  }
  std::string title = GameCommon::fieldText(user, "titleName");
  if (GameCommon::isEmtity(title)) title = GameCommon::fieldText(earlier, "title");
  return {{"img", GameCommon::fieldText(user, "img")},
          {"nickname", nickname},
          {"gender", GameCommon::fieldText(user, "gender")},
          {"userid", GameCommon::fieldText(user, "userid")},
          {"title", title}};
}

// The mutex and the saver are function-level statics, built at first use, so connecting a saver
// does not depend on the order in which global objects are initialised.
std::mutex& saverMutex() {
  static std::mutex mutex;
  return mutex;
}

UserManager::CharacterAndTitleSaver& connectedSaver() {
  static UserManager::CharacterAndTitleSaver saver;
  return saver;
}

UserManager::CharacterAndTitleSaver characterAndTitleSaver() {
  // Returns a copy made under the lock, so the saver is later called with the lock released and
  // may itself connect another.
  std::lock_guard lock(saverMutex());
  return connectedSaver();
}

}  // namespace

void UserManager::setCharacterAndTitleSaver(CharacterAndTitleSaver saver) {
  std::lock_guard lock(saverMutex());
  connectedSaver() = std::move(saver);
}

UserManager& UserManager::singleton() {
  static UserManager manager;
  // Cached users carry the signed-in user's remark names.
  static const bool listening = [] {
    StoreListeners::addUserChangeStep([] { manager.clearCache(); });
    return true;
  }();
  (void)listening;
  return manager;
}

// ---- Looking users up ----

base::Json UserManager::getUser(const std::string& userId) {
  {
    std::lock_guard lock(mutex_);
    if (auto found = cache_.find(userId); found != cache_.end()) return *found;
  }
  // The store is read without the lock. A miss is not cached, so the next call reads the store
  // again.
  base::Json user = getUserInfoFromDb(userId);
  if (user.is_object() && !user.empty()) {
    std::lock_guard lock(mutex_);
    cache_[userId] = user;
    return user;
  }
  // The caller gets null at once and learns of the user through the notification. Repeated calls
  // meanwhile are held to one request by inFlight_.
  requestUserFromNet(userId);
  return nullptr;
}

base::Json UserManager::getUserInfoFromDb(const std::string& userId) {
  const auto user = store::findFirst("DSuser", store::same("userId", userId));
  if (!user) return nullptr;
  const std::string remarkName = user->text("remarkName");
  // The same five keys as in shortUserFrom, so readers of the cache need not know which of the two
  // made an entry. A remark name takes the place of the nickname.
  return {
      {"img", user->text("headImgID")},
      {"nickname", GameCommon::isEmtity(remarkName) ? user->text("nickName") : remarkName},
      {"gender", user->text("gender")},
      {"userid", user->text("userId")},
      {"title", user->text("achievement")},
  };
}

void UserManager::removeUserCacheInfo(const std::string& userId) {
  if (GameCommon::isEmtity(userId)) return;
  // Just the cached copy goes; the next getUser builds it again from the store.
  std::lock_guard lock(mutex_);
  cache_.erase(userId);
}

void UserManager::clearCache() {
  std::lock_guard lock(mutex_);
  cache_ = base::Json::object();
  inFlight_.clear();
  // Raising the generation marks running fetches and saves as outdated. Emptying inFlight_ alone
  // would not do, as their answers still arrive and would put users with the former remark names
  // back into the cache.
  ++generation_;
}

std::vector<std::string> UserManager::cacheUserids() {
  // Returns a snapshot of the ids being fetched, not of the ids in cache_.
  std::lock_guard lock(mutex_);
  return {inFlight_.begin(), inFlight_.end()};
}

// ---- Fetching ----

void UserManager::requestUserFromNet(const base::Json& userId) {
  requestUserFromNet(userId, "", nullptr);
}

void UserManager::requestUserFromNet(const base::Json& userId, const std::string& className,
                                     Failure refailure) {
  // The id may come as a JSON value that is not a string; from here on it is text, so cache and
  // in-flight entries use one form.
  const std::string id = GameCommon::getNewStringWithId(userId).value_or("");
  if (base::Queue::main().isCurrent()) {
    fetch(id, className, std::move(refailure));
    return;
  }
  // The chat queue asks while storing group messages; requests start on the main queue.
  base::Queue::main().async([this, id, className, refailure = std::move(refailure)] {
    fetch(id, className, refailure);
  });
}

void UserManager::fetch(const std::string& userId, const std::string& className,
                        Failure refailure) {
  // These three checks end the call silently: no id, nobody signed in, or an id that is not
  // fetched. The failure callback is not called for them.
  if (GameCommon::isEmtity(userId)) return;
  if (!base::UserDefaults::standard().stringForKey("MyToken")) return;
  if (!isUserId(userId)) return;
  uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    // The cached copy is dropped even if a fetch is already running, so getUser falls back to the
    // store until the answer comes.
    cache_.erase(userId);
    // A second request for an id in flight is dropped together with its failure callback; the
    // first request's answer serves both through the notification.
    if (!inFlight_.insert(userId).second) return;
    // Read under the same lock as the insert, so clearCache cannot slip in between and leave the
    // id counted under the wrong generation.
    generation = generation_;
  }

  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  const base::Json characterInfo = character ? *character : base::Json();
  base::Json params = {{"userid", userId},
                       {"gameid", GameCommon::fieldText(characterInfo, "gameid")},
                       {"characterid", GameCommon::fieldText(characterInfo, "id")}};
  // The trace is sent for other users' records, not for the signed-in user's own.
  if (!className.empty() && userId != GameCommon::myUserId()) params["trace"] = className;

  // The answer of a fetch started before the signed-in user changed belongs to nobody now.
  auto current = [this, generation] {
    std::lock_guard lock(mutex_);
    return generation == generation_;
  };
  auto done = [this, userId, generation] {
    std::lock_guard lock(mutex_);
    // Say a fetch starts in generation 4, clearCache makes it 5, and the same id is fetched again.
    // The old answer sees 4 against 5 and leaves the entry, which now belongs to the newer fetch.
    if (generation == generation_) inFlight_.erase(userId);
  };
  RequestForResultManager::singleton().requestResult(
      params, nullptr, RequestCode::kUserRecord,
      [this, userId, current, done](const io::HttpOperationRef&, const base::Json& entity) {
        base::NotificationCenter::defaultCenter().post("uploadFinishUserInfo", nullptr, entity);
        // The cache takes the user before "userInfoUpdatedSuccess" goes out, and the id stays
        // in flight until then, so an observer asking again is answered without a second fetch.
        if (current()) saveUserInfo(entity, nullptr, userId);
        done();
      },
      [done, refailure](const io::HttpOperationRef& operation, const base::Json& error) {
        done();
        if (refailure) refailure(operation, error);
      });
}

// ---- Saving ----

void UserManager::saveUserInfo(const base::Json& info) { saveUserInfo(info, nullptr, ""); }

void UserManager::saveUserInfo(const base::Json& info, Completion completion) {
  saveUserInfo(info, std::move(completion), "");
}

// askedId is the id a fetch was made with, "" for other callers. The answer may carry a different
// userid, and caching under both lets a lookup by either succeed.
void UserManager::saveUserInfo(const base::Json& info, Completion completion,
                               const std::string& askedId) {
  if (!info.is_object() || !info.contains("user") || !info["user"].is_object()) {
    if (completion) completion(false, "");
    return;
  }
  base::Json entity = info;
  // A reference into the copied entity: what is filled in below goes to the store and also out
  // with the final notification, while the caller's info stays unchanged.
  base::Json& user = entity["user"];
  if (GameCommon::isEmtity(GameCommon::fieldText(user, "userid")))
    user["userid"] = asItStands(user, "id");
  if (const std::string nameSort = GameCommon::fieldText(user, "nameSort");
      !GameCommon::isEmtity(nameSort))
    user["nameIndex"] = nameSort;
  // These values arrive beside the user, not inside it, and are moved in when filled. An empty one
  // leaves what the user already holds.
  for (const char* key : {"needExperience", "baseExperience", "experience", "level"}) {
    if (const std::string value = GameCommon::fieldText(entity, key); !GameCommon::isEmtity(value))
      user[key] = value;
  }
  const base::Json titles = asItStands(entity, "title");
  const base::Json characters = asItStands(entity, "characters");
  // Read directly and not through asItStands, so a null list stays null and just a missing one
  // becomes "".
  user["gameids"] = entity.contains("gameids") ? entity["gameids"] : base::Json("");
  // The first title in the list is the one stored with the user.
  if (titles.is_array() && !titles.empty()) {
    const base::Json titleObj = asItStands(titles[0], "titleObj");
    user["titleName"] = asItStands(titleObj, "title");
    user["rarenum"] = GameCommon::fieldText(titleObj, "rarenum");
  }
  const std::string userId = GameCommon::fieldText(user, "userid");

  uint64_t generation = 0;
  base::Json earlier;
  {
    // The generation is noted before the save starts, so a sign-in change during the save is
    // noticed afterwards. The earlier entry is copied because its title may be needed for the new
    // one.
    std::lock_guard lock(mutex_);
    generation = generation_;
    if (auto found = cache_.find(userId); found != cache_.end()) earlier = *found;
  }
  // Once stored, the cache follows the stored record (unless the user changed meanwhile).
  auto refresh = [this, userId, askedId, generation,
                  completion = std::move(completion)](bool saved, std::string error) {
    if (saved && !userId.empty()) {
      // Read before taking the lock, so a slow store does not hold up other cache users; the
      // generation is then compared under the lock, right before writing.
      base::Json stored = getUserInfoFromDb(userId);
      std::lock_guard lock(mutex_);
      if (generation == generation_ && stored.is_object()) {
        cache_[userId] = stored;
        if (!askedId.empty()) cache_[askedId] = stored;
      }
    }
    // The welcome card waits for the user's own record, whose level it names.
    if (saved && !userId.empty() && userId == GameCommon::myUserId())
      PullMsgManager::singleton().setZORVIMessage();
    // The caller hears of the save after the cache step, so a completion that calls getUser can
    // find the stored record.
    if (completion) completion(saved, std::move(error));
  };
  // The save reports through refresh; the steps below do not wait for its result.
  saveUserInfoToDb(user, GameCommon::fieldText(entity, "shiptype"), std::move(refresh));

  if (!userId.empty() && userId == GameCommon::myUserId()) {
    if (base::Json latest = asItStands(entity, "latestDynamicMsg"); latest.is_object()) {
      // The post is kept under its author; the user's own answer may leave the author out.
      if (GameCommon::isEmtity(GameCommon::fieldText(latest, "userid"))) latest["userid"] = userId;
      DataStoreManager::saveDSlatestDynamic(latest);
    }
    auto count = [&entity](const char* key) {
      // Text that does not start with a number counts as 0, so an answer without these counts
      // saves 0.
      return std::strtoll(GameCommon::fieldText(entity, key).c_str(), nullptr, 10);
    };
    FansAndZanCountManager::singleton().saveFansCount(count("fansnum"));
    FansAndZanCountManager::singleton().saveZanCount(count("zannum"));
  }
  // Called whether or not the user has an id, but just when a saver is connected.
  if (const CharacterAndTitleSaver save = characterAndTitleSaver()) save(titles, characters, userId);
  updateMsgInfo(user);

  if (!userId.empty()) {
    const base::Json brief = shortUserFrom(user, earlier);
    std::lock_guard lock(mutex_);
    // Puts the user into the cache without depending on the save, so observers of the notification
    // below find an entry even if the store fails. After a sign-in change the entry is left out,
    // but the notification still goes out.
    if (generation == generation_) {
      cache_[userId] = brief;
      if (!askedId.empty()) cache_[askedId] = brief;
    }
  }
  base::NotificationCenter::defaultCenter().post("userInfoUpdatedSuccess", nullptr, entity);
}

void UserManager::saveUserInfoToDb(base::Json user, const std::string& shipType,
                                   Completion completion) {
  // A value that is no object would not accept the key set next, so an empty object takes its
  // place.
  if (!user.is_object()) user = base::Json::object();
  user["sT"] = shipType;
  startToSave(user, std::move(completion));
}

void UserManager::startToSave(const base::Json& user, Completion completion) {
  // The ship type travels inside the user dictionary under "sT" and is read back here as the
  // separate argument.
  DataStoreManager::newSaveAllUserWithUserManagerList(user, GameCommon::fieldText(user, "sT"),
                                                      std::move(completion));
}

void UserManager::updateMsgInfo(const base::Json& user) {
  const std::string alias = GameCommon::fieldText(user, "alias");
  // The alias goes before the nickname here too, so recommendations show the name the signed-in
  // user chose.
  const std::string name =
      GameCommon::isEmtity(alias) ? GameCommon::fieldText(user, "nickname") : alias;
  DataStoreManager::updateRecommendImgAndNickNameWithUser(GameCommon::fieldText(user, "userid"),
                                                          name, GameCommon::fieldText(user, "img"));
}

void UserManager::updateExperience(const base::Json& levelInfo, const std::string& userId,
                                   Completion completion) {
  DataStoreManager::updateExperience(userId, levelInfo, std::move(completion));
}

// ---- The signed-in user's games ----

std::optional<std::string> UserManager::getUserGameIds() {
  // Keeps two cases apart: nullopt means the signed-in user has no stored record, while a record
  // without games gives the stored text.
  if (!store::findFirst("DSuser", store::same("userId", GameCommon::myUserId()))) return std::nullopt;
  return DataStoreManager::queUserGameIds(GameCommon::myUserId());
}

std::vector<std::string> UserManager::getUserGameIdArray() {
  const std::string text = getUserGameIds().value_or("");
  std::vector<std::string> ids;
  // Without this, splitting "" would give one empty id instead of none.
  if (text.empty()) return ids;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // For "1,2,5" the starts are 0, 2 and 4, giving "1", "2" and "5"; the last piece has no comma
    // after it and runs to the end. Two commas in a row give an empty id.
    ids.push_back(text.substr(start, comma == std::string::npos ? std::string::npos
                                                                : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}

bool UserManager::isContainsGameid(const std::string& gameId) {
  if (GameCommon::isEmtity(gameId)) return false;
  const auto ids = getUserGameIdArray();
  return std::find(ids.begin(), ids.end(), gameId) != ids.end();
}

void UserManager::addNewGameId(const std::string& gameId) {
  if (GameCommon::isEmtity(gameId)) return;
  auto ids = getUserGameIdArray();
  // Leaving here for a known id also protects the selected character: adding "2" again does not
  // forget it, just the first adding does.
  if (std::find(ids.begin(), ids.end(), gameId) != ids.end()) return;
  // Forgotten through the per-user storage, which adds "_<user id>" to the name itself.
  if (gameId == "2") GameCommon::removeDefaultsInfo(GameCommon::selectedCharacterKey());
  ids.push_back(gameId);
  storeGameIds(ids);
}

void UserManager::removeGameId(const std::string& gameId) {
  auto ids = getUserGameIdArray();
  const auto found = std::find(ids.begin(), ids.end(), gameId);
  // An id that is not listed leaves the store untouched.
  if (found == ids.end()) return;
  ids.erase(found);
  storeGameIds(ids);
}

void UserManager::storeGameIds(const std::vector<std::string>& ids) {
  std::string joined;
  // The comma goes before each id but the first: "1" and "2" give "1,2". An empty list gives "",
  // which getUserGameIdArray reads back as no ids.
  for (size_t i = 0; i < ids.size(); ++i) joined += (i == 0 ? "" : ",") + ids[i];
  DataStoreManager::updateUserGameIds(joined, GameCommon::myUserId(), nullptr);
}

std::string UserManager::getImageIdsStr(const base::Json& list) {
  return GameCommon::getImageIdsStr(list);
}
