#pragma once
// Who a user is, for the whole app: a memory cache of short user dictionaries in front of the
// stored user records, and the "201" fetch of users neither knows. Safe from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Json.h"

namespace io {
class HttpOperation;
}

class UserManager {
 public:
  using Completion = std::function<void(bool saved, std::string error)>;
  using Failure = std::function<void(const std::shared_ptr<io::HttpOperation>&, const base::Json&)>;

  static UserManager& singleton();

  UserManager(const UserManager&) = delete;
  UserManager& operator=(const UserManager&) = delete;

  // {"img", "nickname" (the remark name unless empty, else the nickname), "gender", "userid",
  // "title"} from the cache, else from the stored user (then cached). Otherwise null, and the
  // user is fetched on the main queue; "userInfoUpdatedSuccess" tells when the answer is here.
  // Ids beginning "sys" or "you" are read from the cache and the store like others, never fetched.
  base::Json getUser(const std::string& userId);
  // The short dictionary of the stored user (id compared ignoring case), or null.
  base::Json getUserInfoFromDb(const std::string& userId);

  // Fetches one user with "201" unless the id is empty, nobody is signed in, the id is not a
  // user's ("sys…", "you…") or a fetch of it is under way. Runs on the main queue (called from
  // another thread it is posted there). className: "trace" of the request for other users.
  void requestUserFromNet(const base::Json& userId);
  void requestUserFromNet(const base::Json& userId, const std::string& className,
                          Failure refailure);
  // The ids whose fetch is under way.
  std::vector<std::string> cacheUserids();

  // Drops the id's cache entry so that the next getUser reads the store again.
  void removeUserCacheInfo(const std::string& userId);
  // Forgets every cached user and fetch (another user's database was opened); answers of
  // earlier fetches are then dropped.
  void clearCache();

  // Stores a user-info dictionary ("201" entity, sign-in answer): the user with its relation,
  // the signed-in user's counts, titles and characters; the cache takes the user before
  // "userInfoUpdatedSuccess" is posted. The completion gets the store's report (false at once
  // when there is no user dictionary).
  void saveUserInfo(const base::Json& info);
  void saveUserInfo(const base::Json& info, Completion completion);
  // Stores a user dictionary with a known relation ("1" friend, "2" following, "3" fan).
  void saveUserInfoToDb(base::Json user, const std::string& shipType,
                        Completion completion = nullptr);
  void startToSave(const base::Json& user, Completion completion);
  // Renames the user's friend recommendation (remark name, else nickname; head image).
  void updateMsgInfo(const base::Json& user);
  void updateExperience(const base::Json& levelInfo, const std::string& userId,
                        Completion completion);

  // Stores the titles and the characters of a user-info dictionary for the user: the characters'
  // service does, and the launch connects it; until then they are not stored.
  using CharacterAndTitleSaver =
      std::function<void(const base::Json& titles, const base::Json& characters, const std::string& userId)>;
  static void setCharacterAndTitleSaver(CharacterAndTitleSaver saver);

  // ---- The signed-in user's games ----
  // The stored comma-separated game ids; nullopt when the user has no stored value.
  std::optional<std::string> getUserGameIds();
  std::vector<std::string> getUserGameIdArray();
  bool isContainsGameid(const std::string& gameId);
  void addNewGameId(const std::string& gameId);
  void removeGameId(const std::string& gameId);
  // The entries' text forms joined by ","; "" for anything but a non-empty list.
  static std::string getImageIdsStr(const base::Json& list);

 private:
  UserManager() = default;

  void fetch(const std::string& userId, const std::string& className, Failure refailure);
  void saveUserInfo(const base::Json& info, Completion completion, const std::string& askedId);
  void storeGameIds(const std::vector<std::string>& ids);

  std::mutex mutex_;
  base::Json cache_ = base::Json::object();  // user id -> short user dictionary
  std::set<std::string> inFlight_;           // ids whose "201" is under way
  uint64_t generation_ = 0;                  // bumped whenever the signed-in user changes
};
