#pragma once
// The friend circle of the application stand-in: posts with their pictures, likes and comments,
// the cover picture, the liked-friends switch and the about-me counter, in tables of their own in
// the stand-ins' store; who is whose friend is the user pages' follows (ProfileRequests). It
// answers a page of the circle ("324"), the switch ("199"), the cover ("198"), the about-me
// counter ("345"), the count of the friends' posts since the last ask ("316"), a user's own posts
// ("325"), another user's circle ("331") and one post ("187").

#include <string>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class CloudStorage;
class ProfileRequests;
class ServingStore;
class StandInChatServer;

class FeedRequests {
 public:
  FeedRequests(AccountBook& accounts, ServingStore& store, ProfileRequests& relations);
  void addTo(RequestTable& table);

  // Tells each friend of the author who is signed in to chat about his new post
  // ("frienddynamicmsg", with the author's head picture): the friend's circle counts it then, and
  // his next count of the friends' new posts ("316") no longer does. A friend away counts it with
  // that next count.
  void tellFriendsOfPost(const std::string& author, int64_t postId, StandInChatServer& chat);

  // The demo posts of a resource ({"pictures": [{"key", "color"}], "follows": [{"follower",
  // "followee"}], "posts": [{"userid", "msg", "img", "urlLink", "title", "type",
  // "topic", "minutesAgo", "likes": [userid], "comments": [{"from", "to", "text"}]}]}), drawn
  // and stored once per state folder; their notices are FeedInteractionRequests::seedNoticesOnce.
  // `mark` names the seed in the store, so a later seed file is added once to older folders too.
  static bool seedOnce(ServingStore& store, CloudStorage& cloud, const base::Json& seed,
                       const char* mark = "feed posts");

  // The demo topics' own picture and description ({"topics": [{"id", "img", "color",
  // "description"}]}): the picture drawn, both stored once per state folder for topicOf.
  static bool seedTopicsOnce(ServingStore& store, CloudStorage& cloud, const base::Json& seed);

  // The demo users' own cover pictures ({"covers": [{"userid", "img", "color"}]}): drawn, and
  // given to each user who has none yet, once per state folder.
  static bool seedCoversOnce(ServingStore& store, CloudStorage& cloud, const base::Json& seed);

  // Makes the tables (also before the seed).
  static void makeTables(ServingStore& store);

  // The topic of that id as the posts carry it ({"id", "title", ...}), with its picture ("img")
  // and "description" where the store keeps them; null when no post has it.
  static base::Json topicOf(ServingStore& store, const std::string& topicId);

  // A stored post (id, userid, created, body, likes, comments) as `viewer` sees it.
  base::Json postOf(const std::string& viewer, const base::Json& row);

 private:
  // {"count", "img"}: the friends' posts since the user last asked, and the head picture of the
  // newest one's author.
  base::Json friendsNewPosts(const std::string& me);
  base::Json page(const std::string& userId, const std::string& cursor, int64_t size);
  // The posts as `viewer` sees them (his likes); the author's view when empty.
  base::Json ownPosts(const std::string& userId, const std::string& cursor, int64_t size,
                      const std::string& viewer = "");
  base::Json userOf(const std::string& userId);
  void putAliases(base::Json& post, const std::string& viewer);

  AccountBook& accounts_;
  ServingStore& store_;
  ProfileRequests& relations_;
};

}  // namespace serving
