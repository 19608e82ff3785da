/*
 * Answers questions about the supported games from local files, a memory cache and the connected
 * server. The list comes from the stored file when that holds a non-empty one, else from a request
 * whose whole answer is then also passed to catalogueFetched. Game details are requested each time
 * and a usable answer is written to a file before the caller gets it. Icon, colour and team
 * support share attribute(), which puts one cache in front of three table files. The server
 * connection has its own mutex, apart from the one guarding the cache.
 */
#include "app/GameListManager.h"

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/PropertyList.h"

namespace {

bool gameListIsNonEmpty(const base::Json& value) { return value.is_array() && !value.empty(); }

// A part of a file name that comes from the server: no separators and no NUL.
bool gameListIsPlainNamePart(std::string_view part) {
  // The length 3 is given because the set contains a NUL; measured as a plain C string it would
  // end before it and the NUL would go unchecked.
  return part.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::mutex& serverMutex() {
  static std::mutex mutex;
  return mutex;
}

GameListManager::Server& connectedServer() {
  static GameListManager::Server server;
  return server;
}

GameListManager::Server server() {
  // Returns a copy, so a request runs without the lock and keeps its callbacks even if
  // connectServer() replaces them meanwhile.
  std::lock_guard lock(serverMutex());
  return connectedServer();
}

}  // namespace

void GameListManager::connectServer(Server server) {
  std::lock_guard lock(serverMutex());
  connectedServer() = std::move(server);
}

GameListManager& GameListManager::singleton() {
  static GameListManager instance;
  return instance;
}

std::string GameListManager::getGameIcon(const std::string& gameId) {
  // The cache key differs from the table's key: game 500 is cached as "gameIcon_500" but looked up
  // in the file as "id500". The prefix keeps the three kinds of value apart in the one cache.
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

void GameListManager::resetForTesting() {
  std::lock_guard lock(mutex_);
  gameIdIcons_ = base::Json::object();
}

std::string GameListManager::attribute(const std::string& cacheKey, const char* fileName,
                                       const std::string& fileKey) {
  std::lock_guard lock(mutex_);
  // Entries are written only below, as strings, so get<std::string>() fits whatever is found here.
  if (auto it = gameIdIcons_.find(cacheKey); it != gameIdIcons_.end() && !GameCommon::isEmtity(*it))
    return it->get<std::string>();

  std::string value;
  // The lock is held during the read, so a second thread asking for the same key waits and then
  // finds the first one's non-empty value. Requests for other keys wait too.
  const std::optional<base::Json> table = base::plist::readFile(base::Folders::documents() / fileName);
  if (table) value = GameCommon::fieldText(*table, fileKey);
  gameIdIcons_[cacheKey] = value;
  return value;
}

void GameListManager::getGameListFromLocal(ListBlock success, ErrorBlock error) {
  // A missing or unreadable file becomes an empty object, which leaves the list null and leads to
  // the fetch below.
  const base::Json stored =
      base::plist::readFile(base::Folders::documents() / "openDatas2.plist").value_or(base::Json::object());
  const base::Json list = stored.is_object() && stored.contains("gamelist") ? stored["gamelist"] : base::Json();
  if (gameListIsNonEmpty(list)) {
    base::log::debug(base::log::maskedJsonText(list));
    analysisGameList(list, success);
    return;
  }
  GetGageListFromNet(
      [this, success](const base::Json& fetched) {
        base::log::debug(base::log::maskedJsonText(fetched));
        analysisGameList(fetched, success);
      },
      std::move(error));
}

void GameListManager::getGameListDicFromLocal(ListBlock success, ErrorBlock error) {
  getGameListFromLocal(std::move(success), std::move(error));
}

void GameListManager::GetGageListFromNet(ListBlock success, ErrorBlock error) {
  const Server connected = server();
  // Without a connection neither block is called, so a caller must not wait for one of them.
  if (!connected.fetchCatalogue) return;
  connected.fetchCatalogue(
      [success, fetched = connected.catalogueFetched](const base::Json& entity) {
        const base::Json list =
            entity.is_object() && entity.contains("gamelist") && !entity["gamelist"].is_null()
                ? entity["gamelist"]
                : base::Json("");
        if (success) success(list);
        // An answer that is not an object still reaches the list block, as "", but is not passed
        // on as a refresh.
        if (entity.is_object() && fetched) fetched(entity);
      },
      [error](const base::Json& failure) {
        if (error) error(failure);
      });
}

void GameListManager::analysisGameList(const base::Json& list, const ListBlock& success) {
  if (success) success(list);
}

std::optional<std::filesystem::path> GameListManager::gameInfoFile(const std::string& gameId,
                                                                   const std::string& param) {
  // Both parts become one file name: game "500" with param "2" gives "openInfogameid_500_2", while
  // an id such as "../x" is refused.
  if (!gameListIsPlainNamePart(gameId) || !gameListIsPlainNamePart(param)) return std::nullopt;
  return base::safeJoin(base::Folders::documents(), "openInfogameid_" + gameId + "_" + param);
}

void GameListManager::getGameInfoWithGameID(const std::string& gameId, const std::string& param) {
  // Null blocks are allowed because each is tested before its call; this form serves only to renew
  // the stored file.
  getGameInfoWithGameID(gameId, param, nullptr, nullptr);
}

void GameListManager::getGameInfoWithGameID(const std::string& gameId, const std::string& param,
                                            EntityBlock success, ErrorBlock error) {
  const Server connected = server();
  if (!connected.fetchGameInfo) return;
  connected.fetchGameInfo(
      base::Json{{"gameid", gameId}, {"param", param}},
      [gameId, param, success](const base::Json& entity) {
        // An empty or non-object answer leaves an earlier stored file untouched.
        if (entity.is_object() && !entity.empty()) {
          if (const auto file = gameInfoFile(gameId, param)) {
            base::Folders::ensure(base::Folders::documents());
            base::plist::writeFile(*file, entity);
          } else {
            base::log::line("游戏详情文件名无效: " + gameId + "_" + param);
          }
        }
        // Runs after the write attempt and whatever its outcome, so the caller gets the entity
        // even when the file name was refused.
        if (success) success(entity);
      },
      [error](const base::Json& failure) {
        if (error) error(failure);
      });
}
