#pragma once
// Teammate judging at the application stand-in, in the stand-ins' store: the teammate profiles of
// characters ("401" by character id, "402" by profile id or by name and realm; a character not
// seen before gets a new profile), their judgements page by page ("403"; the judgements are the
// gag wall's posts about the profile), writing one ("404"), the likers of one ("409"), the recent
// matches of a character one at a time ("405"), his current match ("410"), the share count
// ("450") and the profile's place by weight ("460"). A profile's weight is its starting weight,
// 10 for each judgement and 1 for each like of them. The demo profiles, matches in which the demo
// users are teammates, a current match and a few judgements are made once per state folder.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

namespace serving {

class AccountBook;
class BoardRequests;
class CloudStorage;
class RequestTable;
class ServingStore;
struct AppRequest;

class JudgingRequests {
 public:
  JudgingRequests(ServingStore& store, AccountBook& accounts, BoardRequests& boards, CloudStorage& cloud);

  void addTo(RequestTable& table);
  // The address the hero pictures' keys are appended to.
  void setPictureBase(std::string base) { pictureBase_ = std::move(base); }
  // The demo profiles, matches and judgements, once per state folder.
  void seedOnce();

  // One player of a match as stored.
  struct Player {
    std::string name;
    std::string realm;
    std::string characterId;
    std::string hero;
    // "K/D/A" of a finished match, the one-line record of a current one.
    std::string standings;
    // "1" the match's star, "2" a strong loser; blame "1" carried along, "2" the one who lost it.
    std::string superStar;
    std::string blame;
    bool bot = false;
  };
  // Adds a match of game "2": the two sides, which of them won (0 or 1), its time in ms, whether
  // it is still being played (a current match) and side 0's chance of winning in percent; its id.
  int64_t addMatch(const std::string& gid, const std::vector<Player>& side0, const std::vector<Player>& side1,
                   int winner, int64_t timeMs, bool current, int winRate);
  // The profile of the character, made when it was not seen before (weight 0, no tags); its id.
  int64_t profileFor(const std::string& name, const std::string& realm, const std::string& characterId,
                     const std::string& gameId, const std::string& owner);

 private:
  base::Json profileByCharacter(const AppRequest& request, const std::string& userId);
  base::Json profileByName(const AppRequest& request, const std::string& userId);
  base::Json judgements(const AppRequest& request, const std::string& userId);
  base::Json judge(const AppRequest& request, const std::string& userId);
  base::Json recentMatch(const AppRequest& request, const std::string& userId);
  base::Json likers(const AppRequest& request, const std::string& userId);
  base::Json currentMatch(const AppRequest& request, const std::string& userId);
  base::Json share(const AppRequest& request, const std::string& userId);
  base::Json place(const AppRequest& request, const std::string& userId);

  // The profile dictionary; null when there is no profile of that id.
  base::Json profile(int64_t id);
  // The id of the profile of the name and realm; 0 when none.
  int64_t findProfile(const std::string& name, const std::string& realm);
  // The weight of the profile as its judgements and their likes made it.
  int64_t weightOf(int64_t id);
  // Who owns a character of that id, or of that name and realm: {owner, id, name, realm, gameid}.
  base::Json ownerOf(const std::string& characterId, const std::string& name, const std::string& realm);
  // A side of the match as a list of player dictionaries for the asker's character.
  base::Json side(int64_t matchId, int sideNumber, const std::string& askerName, const std::string& askerRealm);

  ServingStore& store_;
  AccountBook& accounts_;
  BoardRequests& boards_;
  CloudStorage& cloud_;
  std::string pictureBase_;
};

}  // namespace serving
