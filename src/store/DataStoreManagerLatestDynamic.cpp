// The newest post of each user as the feed last showed it; the profile pages show it from here.

#include <string>

#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

constexpr const char* kLatest = "DSLatestDynamic";

// Post key -> stored attribute; the post's own id is kept as "msgId" and given out under it.
const store::Fields kPostFields = {{"alias", "alias"},
                                   {"commentnum", "commentnum"},
                                   {"createDate", "createDate"},
                                   {"id", "msgId"},
                                   {"img", "img"},
                                   {"msg", "msg"},
                                   {"nickname", "nickname"},
                                   {"rarenum", "rarenum"},
                                   {"superstar", "superstar"},
                                   {"thumb", "thumb"},
                                   {"title", "title"},
                                   {"type", "type"},
                                   {"urlLink", "urlLink"},
                                   {"userid", "userid"},
                                   {"userimg", "userimg"},
                                   {"username", "username"},
                                   {"zannum", "zannum"}};

}  // namespace

void DataStoreManager::saveDSlatestDynamic(const base::Json& post) {
  // Something that is not a post would blank the record of the empty user id.
  if (!post.is_object()) return;
  const base::Json values = store::readFields(post, kPostFields);
  store::saveLater([values](db::Context& context) {
    auto record = store::findOrCreate(context, kLatest,
                                      store::same("userid", values["userid"].get<std::string>()));
    store::setFields(*record, values);
  });
}

void DataStoreManager::deleteDSlatestDynamic(const std::string& userId) {
  store::saveLater([userId](db::Context& context) {
    store::deleteFirst(context, kLatest, store::same("userid", userId));
  });
}

void DataStoreManager::updateDSlatestDynamic(const std::string& userId, const std::string& nickName,
                                             const std::string& image, const std::string& alias) {
  store::saveLater([userId, nickName, image, alias](db::Context& context) {
    auto post = context.findFirst(kLatest, store::same("userid", userId));
    if (!post) return;
    post->set("alias", alias);
    post->set("nickname", nickName);
    post->set("userimg", image);
  });
}

base::Json DataStoreManager::queryLatestDynamic(const std::string& userId) {
  const auto record = store::findFirst(kLatest, store::same("userid", userId));
  if (!record) return base::Json::object();
  base::Json post = store::fieldsOf(*record, kPostFields);
  post.erase("id");
  post["msgId"] = record->text("msgId");
  return post;
}
