#pragma once
// The system line of a team's chat that a member change or a dissolution leaves. The line is
// stored first; once it is on the disk (main queue) the handler's local changes run, the team's
// conversation row gains one (not for League of Legends teams, game "2"), the message is
// acknowledged to its sender and the handler announces it. A change delivered again (its line
// is stored) is acknowledged again and nothing more; one whose line could not be stored is not
// acknowledged, so that it comes again.

#include <functional>
#include <memory>
#include <string>

#include "base/Json.h"

class AckMessageBaseHandler;

class TeamLine {
 public:
  TeamLine() = delete;

  // `changes` runs before the receipt, `announce` after it; both on the main queue, for a new
  // line only.
  static void store(std::shared_ptr<AckMessageBaseHandler> handler, const base::Json& dict,
                    const std::string& gameId, std::function<void()> changes,
                    std::function<void()> announce);
};
