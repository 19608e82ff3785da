/*
 * Maps a post with its likes, comments and author, then derives its pictures. The mapper applies
 * the plain table, next the nested one, and last the transform, which therefore finds the picture
 * text already set. Nested records are built by further calls to the mapper, so each runs its own
 * transform before the post holds it.
 */
#include "feed/records/WBStatus.h"

#include "feed/records/WBComment.h"
#include "feed/records/WBPicture.h"
#include "feed/records/WBUser.h"
#include "net/ImageService.h"

std::vector<FeedRecordMapper::Key<WBStatus>> WBStatus::modelCustomPropertyMapper() {
  using M = FeedRecordMapper;
  return {
      {"id", [](WBStatus& s, const base::Json& d, const char* k) { s.uid = M::text(d, k); }},
      {"commentNum", [](WBStatus& s, const base::Json& d, const char* k) { s.commentNum = M::unsignedInteger(d, k); }},
      {"title", [](WBStatus& s, const base::Json& d, const char* k) { s.title = M::text(d, k); }},
      {"zanNum", [](WBStatus& s, const base::Json& d, const char* k) { s.zanNum = static_cast<int32_t>(M::integer(d, k)); }},
      {"aboutFriendId", [](WBStatus& s, const base::Json& d, const char* k) { s.aboutFriendId = M::text(d, k); }},
      {"aboutOthersId", [](WBStatus& s, const base::Json& d, const char* k) { s.aboutOthersId = M::text(d, k); }},
      {"img", [](WBStatus& s, const base::Json& d, const char* k) { s.img = M::text(d, k); }},
      {"isZan", [](WBStatus& s, const base::Json& d, const char* k) { s.isZan = M::boolean(d, k); }},
      {"createDate", [](WBStatus& s, const base::Json& d, const char* k) { s.createDate = M::text(d, k); }},
      {"type", [](WBStatus& s, const base::Json& d, const char* k) { s.type = static_cast<int32_t>(M::integer(d, k)); }},
      {"msg", [](WBStatus& s, const base::Json& d, const char* k) { s.msg = M::text(d, k); }},
      {"urlLink", [](WBStatus& s, const base::Json& d, const char* k) { s.urlLink = M::text(d, k); }},
  };
}

std::vector<FeedRecordMapper::Key<WBStatus>> WBStatus::modelContainerPropertyGenericClass() {
  using M = FeedRecordMapper;
  // Entries that are not objects are dropped, so a list can be shorter than the one sent and need
  // not agree with zanNum or commentNum.
  return {
      {"zanList", [](WBStatus& s, const base::Json& d, const char* k) { s.zanList = M::modelArray<WBZanUser>(d[k]); }},
      {"commentList", [](WBStatus& s, const base::Json& d, const char* k) { s.commentList = M::modelArray<WBComment>(d[k]); }},
      {"user", [](WBStatus& s, const base::Json& d, const char* k) { s.user = M::modelWithJSON<WBUser>(d[k]); }},
  };
}

void WBStatus::modelCustomTransformFromDictionary(const base::Json&) {
  // Emptied first, so a second run replaces the pictures instead of adding them twice.
  images.clear();
  // A JSON null never reaches the setter; this stops the text "null" from being read as picture
  // keys.
  if (img == "null") return;
  for (const std::string& key : ImageService::getImageIds(base::Json(img))) {
    if (key.empty()) continue;
    auto picture = std::make_shared<WBPicture>();
    picture->picId = key;
    // A key without an address keeps its picture with an empty picUrl, so no non-empty key is
    // lost.
    picture->picUrl = ImageService::getImageUrl4(base::Json(key)).value_or("");
    images.push_back(std::move(picture));
  }
}
