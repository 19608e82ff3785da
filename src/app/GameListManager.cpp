#include "app/GameListManager.h"

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/PropertyList.h"

GameListManager& GameListManager::singleton() {
  static GameListManager instance;
  return instance;
}

std::string GameListManager::getGameIcon(const std::string& gameId) {
  return attribute("gameIcon_" + gameId, "gameicon_tq", "id" + gameId);
}

std::string GameListManager::getGameColor(const std::string& gameId) {
  const std::string key = "gameColor_" + gameId;
  return attribute(key, "gamecolor_tq", key);
}

std::string GameListManager::getIsTeamSuppert(const std::string& gameId) {
  const std::string key = "gameTeamSuppert_" + gameId;
  return attribute(key, "gameTeamSuppert_tq", key);
}

base::Json GameListManager::gameIdIcons() const {
  std::lock_guard lock(mutex_);
  return gameIdIcons_;
}

std::string GameListManager::attribute(const std::string& cacheKey, const char* fileName,
                                       const std::string& fileKey) {
  std::lock_guard lock(mutex_);
  if (auto it = gameIdIcons_.find(cacheKey); it != gameIdIcons_.end() && !GameCommon::isEmtity(*it))
    return it->get<std::string>();

  std::string value;
  const std::optional<base::Json> table = base::plist::readFile(base::Folders::documents() / fileName);
  if (table) value = GameCommon::fieldText(*table, fileKey);
  gameIdIcons_[cacheKey] = value;
  return value;
}
