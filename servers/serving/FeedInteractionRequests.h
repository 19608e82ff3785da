#pragma once
// What users do with the posts of the friend circle at the application stand-in: comments and
// replies ("186", deleted with "195"), likes ("185", a toggle), deleting one's own post ("193"),
// a post's comments page by page ("328"), its likers page by page ("329") and the about-me
// notices ("343", one deleted with "344"). A like or comment on another user's post leaves him
// a notice and raises the counter that "345" hands over. It works on FeedRequests' tables and
// keeps the notices in a table of its own.

#include <cstdint>
#include <optional>
#include <string>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class ServingStore;

class FeedInteractionRequests {
 public:
  // Notice kinds as the clients read them.
  static constexpr const char* kLikeNotice = "4";
  static constexpr const char* kCommentNotice = "5";

  FeedInteractionRequests(AccountBook& accounts, ServingStore& store);
  void addTo(RequestTable& table);

  // Makes the notices' table (also before any request).
  static void makeTables(ServingStore& store);

  // The likes and comments in the demo posts of a seed (found by author and text) leave their
  // notices and raise the about-me counters, as a like through "185" and a comment through "186"
  // do; once per state folder under the mark. The counters so count just the notices listed.
  void seedNoticesOnce(const base::Json& seed, const char* mark);

 private:
  base::Json addComment(const AppRequest& request, const std::string& me);
  base::Json deleteComment(const AppRequest& request, const std::string& me);
  base::Json toggleLike(const AppRequest& request, const std::string& me);
  base::Json deletePost(const AppRequest& request, const std::string& me);
  base::Json commentsPage(const AppRequest& request);
  // The text of the user's newest post ("" for none), and his games' ids joined by ",".
  std::string latestPostText(const std::string& userId);
  std::string gameIdsOf(const std::string& userId);
  base::Json likersPage(const AppRequest& request);
  base::Json aboutMePage(const AppRequest& request, const std::string& me);
  base::Json deleteAboutMe(const AppRequest& request, const std::string& me);

  base::Json userOf(const std::string& userId);

  AccountBook& accounts_;
  ServingStore& store_;
};

}  // namespace serving
