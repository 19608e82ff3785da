#pragma once
// The team assistant's messages and the user's team-push preferences in the local store: the
// recommendations of teams that match the preferences, kept per game and room, and the
// preferences of each character. For now it updates a kept recommendation and forgets the
// preferences of a character that is gone.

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
  // Deletes the stored team-push preferences of the character (no request, no completion).
  static void deletePreferences(const std::string& characterId);
};
