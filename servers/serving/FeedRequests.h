#pragma once
// The friend circle of the application stand-in: posts with their pictures, likes and comments,
// the cover picture, the liked-friends switch, the about-me counter and the relations a follow
// makes, in tables of their own in the stand-ins' store. It answers a page of the circle ("324"),
// the switch ("199"), the cover ("198"), the about-me counter ("345"), a follow ("109"), a
// greeting ("153") and a user's own posts ("325").

#include <string>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class CloudStorage;
class ServingStore;

class FeedRequests {
 public:
  FeedRequests(AccountBook& accounts, ServingStore& store);
  void addTo(RequestTable& table);

  // The demo posts of a resource ({"pictures": [{"key", "color"}], "relations": [{"userid",
  // "otherid", "shiptype"}], "posts": [{"userid", "msg", "img", "urlLink", "title", "type",
  // "topic", "minutesAgo", "likes": [userid], "comments": [{"from", "to", "text"}]}],
  // "aboutMe": [{"userid", "count", "img"}]}), drawn and stored once per state folder.
  static bool seedOnce(ServingStore& store, CloudStorage& cloud, const base::Json& seed);

  // Makes the tables (also before the seed).
  static void makeTables(ServingStore& store);

 private:
  base::Json page(const std::string& userId, const std::string& cursor, int64_t size);
  base::Json ownPosts(const std::string& userId, int64_t size);
  base::Json postOf(const std::string& viewer, const base::Json& row);
  base::Json userOf(const std::string& userId);
  std::string relation(const std::string& userId, const std::string& otherId);

  AccountBook& accounts_;
  ServingStore& store_;
};

}  // namespace serving
