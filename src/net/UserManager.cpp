#include "net/UserManager.h"

#include "app/GameCommon.h"
#include "store/StoreSupport.h"

UserManager& UserManager::singleton() {
  static UserManager manager;
  return manager;
}

base::Json UserManager::getUser(const std::string& userId) {
  if (userId.starts_with("sys") || userId.starts_with("you")) return nullptr;
  {
    std::lock_guard lock(mutex_);
    if (auto found = cache_.find(userId); found != cache_.end()) return *found;
  }
  const auto user = store::findFirst("DSuser", store::same("userId", userId));
  if (!user) {
    // Users the store does not know yet will be fetched from the server here once the user
    // requests exist; until then the caller gets no dictionary.
    return nullptr;
  }
  const std::string remarkName = user->text("remarkName");
  base::Json dictionary = {
      {"img", user->text("headImgID")},
      {"nickname", GameCommon::isEmtity(remarkName) ? user->text("nickName") : remarkName},
      {"gender", user->text("gender")},
      {"userid", user->text("userId")},
      {"title", user->text("achievement")},
  };
  std::lock_guard lock(mutex_);
  cache_[userId] = dictionary;
  return dictionary;
}

void UserManager::clearCache() {
  std::lock_guard lock(mutex_);
  cache_ = base::Json::object();
}
