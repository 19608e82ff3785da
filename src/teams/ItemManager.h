#pragma once
// Team requests made from lists and screens outside the team pages: leaving or dissolving a team.

#include <functional>
#include <string>

#include "base/Json.h"

class ItemManager {
 public:
  using Prepare = std::function<void()>;
  using Success = std::function<void(const base::Json& entity)>;
  // The error as the gateway gives it: {"failMessage", "failErrorCode"} for a refusing answer;
  // "" or a transport error ({"domain": "io.http", ...}) when no answer came.
  using Failure = std::function<void(const base::Json& error)>;

  static ItemManager& singleton();

  ItemManager(const ItemManager&) = delete;
  ItemManager& operator=(const ItemManager&) = delete;

  // Leaves the team, or dissolves it when the user leads it: request "270" with roomId, gameid
  // and flag (flag only when not empty). The prepare block runs before sending; a success posts
  // "refreshTeamList_tq" and then calls the success block. `classObject` names the caller the
  // request is registered under. Blocks run on the main queue.
  void dissoTeam(const std::string& roomId, const std::string& gameId, Prepare prepare, Success success,
                 Failure failure, const std::string& classObject, const std::string& flag);

  // Whether an error of the blocks above is the server's answer (rather than no answer at all).
  static bool isAnswer(const base::Json& error);

 private:
  ItemManager() = default;
};
