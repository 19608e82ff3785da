#pragma once
// The team assistant's messages: recommendations of teams that match the user's team-push
// preferences, kept in the store per game and room.

#include <functional>
#include <string>

class PreferencesMsgManager {
 public:
  using Completion = std::function<void()>;

  // Sets memberCount and maxVol of the stored team-assistant message of that game and room, if
  // there is one; the completion runs after the save, on the main queue.
  static void updatePreferenceMsg(const std::string& gameId, const std::string& roomId,
                                  const std::string& memberCount, const std::string& maxVol,
                                  Completion successcompletion);
};
