#pragma once
// The supported games: the list (stored by the first-open service, else fetched), one game's
// details by variant, and the per-game icon, theme colour and team support, read from the
// tables the first-open service stores and kept in a memory cache in front of them. The requests
// go through the server connection the launch makes (the request and first-open services stand
// above this room); until then nothing is fetched.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "base/Json.h"

class GameListManager {
 public:
  static GameListManager& singleton();

  GameListManager(const GameListManager&) = delete;
  GameListManager& operator=(const GameListManager&) = delete;

  // Takes the game list (a list of game entries, or "" when an answer had none).
  using ListBlock = std::function<void(const base::Json& list)>;
  // Takes a game's details (the answer's entity).
  using EntityBlock = std::function<void(const base::Json& entity)>;
  // Takes the failure value as the request gateway reports it.
  using ErrorBlock = std::function<void(const base::Json& error)>;

  struct Server {
    // Request "391", answering with its entity.
    std::function<void(EntityBlock success, ErrorBlock error)> fetchCatalogue;
    // Request "216" with the parameters, answering with its entity.
    std::function<void(const base::Json& params, EntityBlock success, ErrorBlock error)> fetchGameInfo;
    // Takes a fetched catalogue's whole answer, after the list went to its block: the first-open
    // service's refresh.
    EntityBlock catalogueFetched;
  };
  // Replaces the connection (any thread; the launch makes it before anything asks).
  static void connectServer(Server server);

  // The stored list ("openDatas2.plist"), handed over before returning when it is a non-empty
  // list; else fetched from the server. Main queue.
  void getGameListFromLocal(ListBlock success, ErrorBlock error);
  void getGameListDicFromLocal(ListBlock success, ErrorBlock error);
  // Request "391": the success block gets the answer's "gamelist" first, then the whole answer
  // goes to the first-open service as a refresh.
  void GetGageListFromNet(ListBlock success, ErrorBlock error);
  // Hands the list to the block (which may be empty).
  void analysisGameList(const base::Json& list, const ListBlock& success);

  // Request "216" for the game and variant; a non-empty dictionary answer is kept in the
  // documents file "openInfogameid_<game id>_<param>".
  void getGameInfoWithGameID(const std::string& gameId, const std::string& param);
  void getGameInfoWithGameID(const std::string& gameId, const std::string& param,
                             EntityBlock success, ErrorBlock error);
  // That file's path; nullopt when the game id or param could take the name out of the folder.
  static std::optional<std::filesystem::path> gameInfoFile(const std::string& gameId,
                                                           const std::string& param);

  // The game's icon picture key; "" when unknown.
  std::string getGameIcon(const std::string& gameId);
  // The game's theme colour as hexadecimal text; "" when unknown.
  std::string getGameColor(const std::string& gameId);
  // The game's team-support text (a non-zero integer means teams are supported); "" when unknown.
  std::string getIsTeamSuppert(const std::string& gameId);

  // A copy of the memory cache: "gameIcon_<id>", "gameColor_<id>", "gameTeamSuppert_<id>" → text.
  base::Json gameIdIcons() const;
  // Empties the memory cache as a new launch finds it (each test case starts from it).
  void resetForTesting();

 private:
  GameListManager() = default;

  // The cached value when it is not empty; else the entry of the table file, cached.
  std::string attribute(const std::string& cacheKey, const char* fileName, const std::string& fileKey);

  mutable std::mutex mutex_;
  // Never cleared: a non-empty value stays until the next launch; an empty one is read again.
  base::Json gameIdIcons_ = base::Json::object();
};
