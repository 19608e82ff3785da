/*
 * Gives the mapper the tables that fill a comment from a server dictionary, the plain texts first
 * and then the two users as nested records.
 */
#include "feed/records/ReplyStatus.h"

#include "feed/records/WBUser.h"

std::vector<FeedRecordMapper::Key<ReplyStatus>> ReplyStatus::modelCustomPropertyMapper() {
  using M = FeedRecordMapper;
  // The time stays text here; the row's layout parses it when it builds the time label.
  return {
      {"id", [](ReplyStatus& r, const base::Json& d, const char* k) { r.replyId = M::text(d, k); }},
      {"comment", [](ReplyStatus& r, const base::Json& d, const char* k) { r.comment = M::text(d, k); }},
      {"createDate", [](ReplyStatus& r, const base::Json& d, const char* k) { r.createDate = M::text(d, k); }},
  };
}

std::vector<FeedRecordMapper::Key<ReplyStatus>> ReplyStatus::modelContainerPropertyGenericClass() {
  using M = FeedRecordMapper;
  // A user value that is not an object gives null, the same as a missing one.
  return {
      {"commentUser",
       [](ReplyStatus& r, const base::Json& d, const char* k) { r.commentUser = M::modelWithJSON<WBCommentUser>(d[k]); }},
      {"destUser", [](ReplyStatus& r, const base::Json& d, const char* k) { r.destUser = M::modelWithJSON<WBDestUser>(d[k]); }},
  };
}
