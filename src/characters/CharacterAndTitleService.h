#pragma once
// The game characters and titles of users as their profiles arrive: kept in the user's local
// store, and the signed-in user's first character.

#include <mutex>
#include <string>

#include "base/Json.h"

class CharacterAndTitleService {
 public:
  static CharacterAndTitleService& singleton();

  CharacterAndTitleService(const CharacterAndTitleService&) = delete;
  CharacterAndTitleService& operator=(const CharacterAndTitleService&) = delete;

  // Stores each character of the list for the user (characters missing from the list stay);
  // anything but a list stores nothing. For the signed-in user the first character of game "2"
  // also becomes the first character.
  static void saveCharacterArray(const base::Json& characters, const std::string& userId);
  // Stores each title of the list (each names its holder); a value that is not a non-empty list
  // stores nothing.
  static void saveTitleArray(const base::Json& titles, const std::string& userId);

  // Asks the server for the user's titles (request "129" with {userid}, and "hide" "0" when the
  // kind is not empty); an answer dictionary's "0" and "1" lists replace the signed-in user's
  // shown and hidden titles. Nothing for an empty user id; failures change nothing. Main thread.
  void getTitleInfo(const std::string& userId, const std::string& type);
  // Replaces the user's stored titles of the hide state (of every state for "") by the list and
  // posts "ritleInfo" with the list as its object once a non-empty list is stored. A value that
  // is not a list changes nothing.
  static void saveTitleInfo(const std::string& userId, const base::Json& titles,
                            const std::string& type);

  // The first title of the list whose "hide" is missing or 0; null when every title is hidden
  // or the value is not a list.
  base::Json getShowTitle(const base::Json& titles) const;

  // The stored characters of a user in list order, and all the user's titles (empty lists when
  // none); the first character (null if none).
  base::Json characters(const std::string& userId);
  base::Json titles(const std::string& userId);
  base::Json firstCharacter();
  void setFirstCharacter(const base::Json& character);

 private:
  CharacterAndTitleService() = default;

  std::mutex mutex_;
  base::Json firstCharacter_;
};
