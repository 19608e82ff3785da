/*
 * Each public call wraps its one change in a small Json object and hands it to post, which adds
 * the post's id and sends it through the default notification center.
 */
#include "feed/interactions/CirclePostChange.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"

void CirclePostChange::like(const void* sender, const std::string& postId, bool liked) {
  post(sender, postId, base::Json{{"isZan", liked ? "1" : "0"}});
}

void CirclePostChange::comment(const void* sender, const std::string& postId, const base::Json& comment) {
  post(sender, postId, base::Json{{"comment", comment}});
}

void CirclePostChange::commentDeleted(const void* sender, const std::string& postId, const std::string& commentId) {
  post(sender, postId, base::Json{{"commentId", commentId}});
}

void CirclePostChange::deleted(const void* sender, const std::string& postId) {
  post(sender, postId, base::Json{{"deleted", "1"}});
}

void CirclePostChange::post(const void* sender, const std::string& postId, base::Json change) {
  // Listeners find their rows by this id, so a change without one goes nowhere.
  if (GameCommon::isEmtity(postId)) return;
  change["id"] = postId;
  base::NotificationCenter::defaultCenter().post(kNotification, sender, std::move(change));
}
