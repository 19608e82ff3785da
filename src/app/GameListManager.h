#pragma once
// The supported games: the per-game icon, theme colour and team support, read from the tables
// the first-open service stores and kept in a memory cache in front of them.

#include <mutex>
#include <string>

#include "base/Json.h"

class GameListManager {
 public:
  static GameListManager& singleton();

  GameListManager(const GameListManager&) = delete;
  GameListManager& operator=(const GameListManager&) = delete;

  // The game's icon picture key; "" when unknown.
  std::string getGameIcon(const std::string& gameId);
  // The game's theme colour as hexadecimal text; "" when unknown.
  std::string getGameColor(const std::string& gameId);
  // The game's team-support text (a non-zero integer means teams are supported); "" when unknown.
  std::string getIsTeamSuppert(const std::string& gameId);

  // A copy of the memory cache: "gameIcon_<id>", "gameColor_<id>", "gameTeamSuppert_<id>" → text.
  base::Json gameIdIcons() const;

 private:
  GameListManager() = default;

  // The cached value when it is not empty; else the entry of the table file, cached.
  std::string attribute(const std::string& cacheKey, const char* fileName, const std::string& fileKey);

  mutable std::mutex mutex_;
  // Never cleared: a non-empty value stays until the next launch; an empty one is read again.
  base::Json gameIdIcons_ = base::Json::object();
};
