/*
 * Maps a user and gives the record back as a name to show or as a dictionary. The liker, author
 * and answered-user types share these tables unchanged, since the setters take the base type.
 */
#include "feed/records/WBUser.h"

#include "app/GameCommon.h"

std::vector<FeedRecordMapper::Key<WBUser>> WBUser::modelCustomPropertyMapper() {
  using M = FeedRecordMapper;
  return {
      {"userid", [](WBUser& u, const base::Json& d, const char* k) { u.userid = M::text(d, k); }},
      {"alias", [](WBUser& u, const base::Json& d, const char* k) { u.alias = M::text(d, k); }},
      {"gender", [](WBUser& u, const base::Json& d, const char* k) { u.gender = static_cast<int32_t>(M::integer(d, k)); }},
      {"state", [](WBUser& u, const base::Json& d, const char* k) { u.state = static_cast<int32_t>(M::integer(d, k)); }},
      {"nickname", [](WBUser& u, const base::Json& d, const char* k) { u.nickname = M::text(d, k); }},
      {"img", [](WBUser& u, const base::Json& d, const char* k) { u.img = M::text(d, k); }},
      {"superstar", [](WBUser& u, const base::Json& d, const char* k) { u.superstar = static_cast<int32_t>(M::integer(d, k)); }},
  };
}

// Runs after the tables, so superstar is already set; a missing key and a value such as 2 both
// give 0.
void WBUser::modelCustomTransformFromDictionary(const base::Json&) { superstarType = superstar == 1 ? 1 : 0; }

// With neither name set, the result is empty, which callers have to expect.
std::string WBUser::shownName() const { return GameCommon::isEmtity(alias) ? nickname : alias; }

// superstarType is not included; mapping the dictionary again derives it from superstar.
base::Json WBUser::dictionary() const {
  return base::Json{{"userid", userid}, {"alias", alias},       {"gender", gender},
                    {"state", state},   {"nickname", nickname}, {"img", img},
                    {"superstar", superstar}};
}
