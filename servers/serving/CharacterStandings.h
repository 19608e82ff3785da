#pragma once
// Where the games' characters stand in the hero list: each character has one steady value per
// ranked quantity, and its places among the asking user's friends, its realm and the whole game
// follow from those values. The ranking lists and a character's details both read them here, so
// a character's own line and its details always show the same value and place.

#include <string>
#include <vector>

#include "base/Json.h"

namespace serving {

class AccountBook;
class ProfileRequests;

class CharacterStandings {
 public:
  // A character of the games as the records see it: bound to an account or not.
  struct Character {
    std::string id;
    std::string gameId;
    std::string name;
    std::string realm;
    std::string img;
    // Empty for a character nobody bound.
    std::string ownerId;
    std::string nickname;
    std::string gender;
  };
  // One line of a list: its place (from 1) and the character's value.
  struct Line {
    int place = 0;
    int value = 0;
    const Character* character = nullptr;
  };
  // The lists: "1" the asking user's friends (and him), "2" the ranked character's realm, "3"
  // every character of the game.
  static constexpr const char* kLists[] = {"1", "2", "3"};

  // `catalogue`: the characters' resource (its "characters" are the games' unbound characters).
  CharacterStandings(AccountBook& accounts, ProfileRequests& profile, const base::Json& catalogue);

  const std::vector<Character>& characters() const { return characters_; }
  const Character* find(const std::string& characterId) const;

  // The character's value of the quantity (a key of the hero list's categories).
  static int valueOf(const std::string& characterId, const std::string& quantity);
  // The lines of one list of the game, best first, as `userId` sees them. The ranked character
  // picks the realm of list "2" (`realm` when it is unknown) and counts as a friend's in list "1".
  std::vector<Line> lines(const std::string& gameId, const std::string& characterId, const std::string& list,
                          const std::string& quantity, const std::string& realm, const std::string& userId) const;
  // The character's line of that list; place 0 when it is not in the list.
  Line lineOf(const std::string& characterId, const std::string& list, const std::string& quantity,
              const std::string& userId) const;

 private:
  ProfileRequests& profile_;
  std::vector<Character> characters_;
};

}  // namespace serving
