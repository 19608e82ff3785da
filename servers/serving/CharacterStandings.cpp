/*
 * Gathers the characters once, in the constructor, and then ranks them on demand by a value hashed
 * from the character's id and the quantity. No ranking is stored: lines filters, scores, sorts and
 * numbers the characters afresh, and lineOf picks its answer out of that same result, so the two
 * agree. Each line points into characters_, which only the constructor fills, so a line must not
 * outlive this object.
 */
#include "serving/CharacterStandings.h"

#include <algorithm>

#include "serving/AccountBook.h"
#include "serving/FieldReader.h"
#include "serving/ProfileRequests.h"

namespace serving {

namespace {

}  // namespace

CharacterStandings::CharacterStandings(AccountBook& accounts, ProfileRequests& profile, const base::Json& catalogue)
    : profile_(profile) {
  // Bound characters go in first, so that the catalogue loop below skips an id an account already
  // holds and the entry with the owner is the one kept.
  for (const auto& account : accounts.all()) {
    for (const auto& character : account.characters) {
      characters_.push_back({FieldReader::integerField(character, "id"), FieldReader::integerField(character, "gameid"),
                             FieldReader::integerField(character, "name"),
                             FieldReader::integerField(character, "realm"), FieldReader::integerField(character, "img"),
                             account.userId, FieldReader::integerField(account.user, "nickname"),
                             FieldReader::integerField(account.user, "gender")});
    }
  }
  const base::Json none = base::Json::array();
  const base::Json& unbound = catalogue.is_object() && catalogue.contains("characters") ? catalogue["characters"] : none;
  for (const auto& character : unbound) {
    const std::string id = FieldReader::integerField(character, "id");
    // find also sees the catalogue entries added so far, so a repeated id is taken once.
    if (find(id) != nullptr) continue;
    characters_.push_back({id, FieldReader::integerField(character, "gameid"),
                           FieldReader::integerField(character, "name"), FieldReader::integerField(character, "realm"),
                           FieldReader::integerField(character, "img"), "", "", ""});
  }
}

const CharacterStandings::Character* CharacterStandings::find(const std::string& characterId) const {
  if (characterId.empty()) return nullptr;
  const auto found = std::find_if(characters_.begin(), characters_.end(),
                                  [&](const Character& c) { return c.id == characterId; });
  return found == characters_.end() ? nullptr : &*found;
}

int CharacterStandings::valueOf(const std::string& characterId, const std::string& quantity) {
  // A steady figure from 500 to 3500 for each character and quantity.
  uint64_t state = 1469598103934665603ULL;
  // The separator keeps id "1" with quantity "23" apart from id "12" with "3". The unsigned
  // products wrap around, which the hash relies on.
  for (unsigned char c : characterId + "|" + quantity) state = (state ^ c) * 1099511628211ULL;
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  // The remainder runs from 0 to 3000, so a shifted state of 3000 gives 3500 and one of 3001 gives
  // 500 again.
  return 500 + static_cast<int>((state >> 33) % 3001);
}

std::vector<CharacterStandings::Line> CharacterStandings::lines(const std::string& gameId,
                                                                const std::string& characterId,
                                                                const std::string& list, const std::string& quantity,
                                                                const std::string& realm,
                                                                const std::string& userId) const {
  std::vector<Line> result;
  if (list != "1" && list != "2" && list != "3") return result;
  const Character* ranked = find(characterId);
  // A known character's own realm wins over the argument.
  const std::string listRealm = ranked != nullptr ? ranked->realm : realm;
  std::vector<std::string> circle;
  if (list == "1") {
    circle = profile_.friendsOf(userId);
    circle.push_back(userId);
    if (ranked != nullptr && !ranked->ownerId.empty()) circle.push_back(ranked->ownerId);
  }
  for (const auto& character : characters_) {
    if (character.gameId != gameId) continue;
    // The empty owner is ruled out first, since an empty userId would put "" in the circle and
    // match the unbound characters.
    if (list == "1" && (character.ownerId.empty() ||
                        std::find(circle.begin(), circle.end(), character.ownerId) == circle.end()))
      continue;
    if (list == "2" && character.realm != listRealm) continue;
    result.push_back({0, valueOf(character.id, quantity), &character});
  }
  // Equal values keep the order of characters_, so ties do not swap between calls: 900, 900 and
  // 700 take places 1, 2 and 3.
  std::stable_sort(result.begin(), result.end(), [](const Line& a, const Line& b) { return a.value > b.value; });
  for (size_t i = 0; i < result.size(); ++i) result[i].place = static_cast<int>(i + 1);
  return result;
}

CharacterStandings::Line CharacterStandings::lineOf(const std::string& characterId, const std::string& list,
                                                    const std::string& quantity, const std::string& userId) const {
  const Character* character = find(characterId);
  if (character == nullptr) return {0, valueOf(characterId, quantity), nullptr};
  // Comparing addresses is enough, because both pointers lead into characters_.
  for (const Line& line : lines(character->gameId, characterId, list, quantity, character->realm, userId))
    if (line.character == character) return line;
  // An unbound character ends here for list "1": it has a value but no place.
  return {0, valueOf(characterId, quantity), character};
}

}  // namespace serving
