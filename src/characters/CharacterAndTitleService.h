#pragma once
// The game characters and titles of users as their profiles arrive. For now they are kept in
// memory for the running session; the character store will take them over.

#include <map>
#include <mutex>
#include <string>

#include "base/Json.h"

class CharacterAndTitleService {
 public:
  static CharacterAndTitleService& singleton();

  CharacterAndTitleService(const CharacterAndTitleService&) = delete;
  CharacterAndTitleService& operator=(const CharacterAndTitleService&) = delete;

  // Keeps the user's characters (a list; anything else keeps nothing). For the signed-in user
  // the first character of game "2" also becomes the first character.
  static void saveCharacterArray(const base::Json& characters, const std::string& userId);
  // Keeps the user's titles; a value that is not a non-empty list keeps nothing.
  static void saveTitleArray(const base::Json& titles, const std::string& userId);

  // The kept lists of a user (an empty list when none), and the first character (null if none).
  base::Json characters(const std::string& userId);
  base::Json titles(const std::string& userId);
  base::Json firstCharacter();
  void setFirstCharacter(const base::Json& character);

 private:
  CharacterAndTitleService() = default;

  std::mutex mutex_;
  std::map<std::string, base::Json> characters_;
  std::map<std::string, base::Json> titles_;
  base::Json firstCharacter_;
};
