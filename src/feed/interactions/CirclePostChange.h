#pragma once
// The one notice by which a feed screen tells the others that a post changed under a user's hand:
// a like given or taken back, a comment the server took, a comment deleted, the post deleted. A list showing the
// same post (the friend circle, a topic page, one person's posts) takes it on return, so that it
// shows what the server holds and its toggling like goes the right way. The sender travels as
// the notification's object, so that a list can pass over its own news.
//
// User info: "id" (the post) and one of "isZan" ("1"/"0", the like as it stands now), "comment"
// (the comment as the post lists give comments, with its "id"), "commentId" (the comment
// deleted) or "deleted" ("1": the post itself is gone).

#include <string>

#include "base/Json.h"

class CirclePostChange {
 public:
  static constexpr const char* kNotification = "circlePostChanged";

  static void like(const void* sender, const std::string& postId, bool liked);
  static void comment(const void* sender, const std::string& postId, const base::Json& comment);
  static void commentDeleted(const void* sender, const std::string& postId, const std::string& commentId);
  static void deleted(const void* sender, const std::string& postId);

 private:
  static void post(const void* sender, const std::string& postId, base::Json change);
};
