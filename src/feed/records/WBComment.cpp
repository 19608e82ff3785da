/*
 * Supplies the key tables for a comment under a post; the mapper calls a setter only when its key
 * is present and not null, so other fields keep their defaults.
 */
#include "feed/records/WBComment.h"

#include "feed/records/WBUser.h"

std::vector<FeedRecordMapper::Key<WBComment>> WBComment::modelCustomPropertyMapper() {
  using M = FeedRecordMapper;
  return {
      {"id", [](WBComment& c, const base::Json& d, const char* k) { c.commentId = M::text(d, k); }},
      {"comment", [](WBComment& c, const base::Json& d, const char* k) { c.comment = M::text(d, k); }},
      {"createDate", [](WBComment& c, const base::Json& d, const char* k) { c.createDate = M::text(d, k); }},
  };
}

std::vector<FeedRecordMapper::Key<WBComment>> WBComment::modelContainerPropertyGenericClass() {
  using M = FeedRecordMapper;
  // Each user is mapped completely, its derived fields included, before it is stored; a non-object
  // destUser leaves the comment a plain one.
  return {
      {"commentUser", [](WBComment& c, const base::Json& d, const char* k) { c.commentUser = M::modelWithJSON<WBCommentUser>(d[k]); }},
      {"destUser", [](WBComment& c, const base::Json& d, const char* k) { c.destUser = M::modelWithJSON<WBDestUser>(d[k]); }},
  };
}
