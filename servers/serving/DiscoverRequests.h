#pragma once
// What players find of each other on the application stand-in, in the stand-ins' store (tables
// "discover_positions", "discover_checkins" and "discover_cards"): the device position a user
// reports ("108"); the players near a position or of a city ("794") and how many they are
// ("801"), the players with a check-in ("793") and checking in with a mood ("792"); the hot cities ("211"); the same-realm cards of a
// realm ("383"), writing one's own ("384") and changing it ("386"), the games' same-realm tags
// ("385"); the games a group's members play ("710"). The demo users' positions, check-ins and
// cards, and the nearby check-in channel "-1", are made once per state folder from
// resources/servers/discover.json.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "serving/RequestTable.h"
#include "serving/ServingStore.h"

namespace serving {

class AccountBook;
class ChannelRequests;
class CloudStorage;
class GroupBook;

class DiscoverRequests {
 public:
  // Rows of a page of nearby players and of check-ins.
  static constexpr int64_t kNearbyPageSize = 20;
  // The largest page of same-realm cards one request gets.
  static constexpr int64_t kLargestCardPage = 50;
  // The longest card message, in UTF-16 units, and the most tags a card carries.
  static constexpr size_t kLongestCardMessage = 15;
  static constexpr size_t kMostCardTags = 3;

  // `data` is the resource discover.json (tags, cities, games; the seed).
  DiscoverRequests(ServingStore& store, AccountBook& accounts, GroupBook& groups, base::Json data);

  void addTo(RequestTable& table);
  // The demo positions, check-ins, cards, game pictures and the check-in channel, unless the
  // store has them already.
  void seedOnce(ChannelRequests& channels, CloudStorage& cloud);

  // The players the check-in channel lists (everyone who checked in); none for another channel.
  std::vector<std::string> playersOf(ServingStore::Work& work, const std::string& channelId) const;

  // Metres between two positions on the earth (haversine).
  static double distanceMetres(double lat1, double lon1, double lat2, double lon2);

 private:
  base::Json reportPosition(const AppRequest& request, const std::string& userId);
  base::Json nearby(const AppRequest& request, const std::string& userId);
  base::Json checkIns(const AppRequest& request, const std::string& userId);
  base::Json checkIn(const AppRequest& request, const std::string& userId);
  base::Json hotCities() const;
  base::Json cards(const AppRequest& request, const std::string& userId);
  base::Json writeCard(const AppRequest& request, const std::string& userId, bool change);
  base::Json tags(const std::string& gameId) const;
  base::Json groupGames(const AppRequest& request, const std::string& userId);

  struct Position {
    double latitude = 0;
    double longitude = 0;
  };
  struct Found {
    std::string userId;
    double distance = 0;
  };
  std::optional<Position> positionOf(const std::string& userId);
  // The players the asker meets nearby, nearest to `from` first: those of the city the code
  // names, else those with a position; of one gender ("0", "1") or either; never himself nor
  // anyone on his black list.
  std::vector<Found> playersNear(const std::string& userId, const std::optional<Position>& from,
                                 const std::string& gender, const std::string& cityCode);
  // The nearby entry's reminder ("801"): how many players the nearby list shows him.
  base::Json nearbyReminder(const std::string& userId);
  // The row of a nearby list for the user, its distance from `from` (nothing: "-1").
  base::Json nearbyRow(const std::string& userId, const std::optional<Position>& from);
  // The user's city name as the code names it ("" for a code nobody lives in).
  std::string cityOfCode(const std::string& code) const;
  // The tag records of the game for the ids, in the ids' order; unknown ids left out.
  base::Json tagRecords(const std::string& gameId, const std::string& tagIds) const;
  base::Json cardEntry(const std::vector<base::Json>& row);
  // The game's name and picture as the games' catalogue and the seed know them.
  std::string gameName(const std::string& gameId) const;

  ServingStore& store_;
  AccountBook& accounts_;
  GroupBook& groups_;
  base::Json data_;
};

}  // namespace serving
