#pragma once
// The keeper of the user's team-push preferences in the local store. For now it only forgets
// the preferences of a character that is gone.

#include <string>

class PreferencesMsgManager {
 public:
  // Deletes the stored team-push preferences of the character (no request, no completion).
  static void deletePreferences(const std::string& characterId);
};
