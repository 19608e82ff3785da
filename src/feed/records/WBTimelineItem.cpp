/*
 * Maps one page of posts and sets off the mapping of everything beneath it, as the list's setter
 * calls the mapper for each post, which in turn maps its users and comments.
 */
#include "feed/records/WBTimelineItem.h"

#include "feed/records/WBStatus.h"

std::vector<FeedRecordMapper::Key<WBTimelineItem>> WBTimelineItem::modelCustomPropertyMapper() {
  using M = FeedRecordMapper;
  return {
      {"coverImg", [](WBTimelineItem& t, const base::Json& d, const char* k) { t.coverImg = M::text(d, k); }},
      {"userid", [](WBTimelineItem& t, const base::Json& d, const char* k) { t.userid = M::text(d, k); }},
      {"aboutFriendSwitch",
       [](WBTimelineItem& t, const base::Json& d, const char* k) { t.aboutFriendSwitch = static_cast<int32_t>(M::integer(d, k)); }},
      {"ver", [](WBTimelineItem& t, const base::Json& d, const char* k) { t.ver = static_cast<int32_t>(M::integer(d, k)); }},
  };
}

std::vector<FeedRecordMapper::Key<WBTimelineItem>> WBTimelineItem::modelContainerPropertyGenericClass() {
  using M = FeedRecordMapper;
  return {{"dynamicMsgList", [](WBTimelineItem& t, const base::Json& d, const char* k) {
             // A value that is not a list gives an empty vector, and entries that are not objects
             // are skipped, the rest keeping their order.
             t.dynamicMsgList = M::modelArray<WBStatus>(d[k]);
           }}};
}
