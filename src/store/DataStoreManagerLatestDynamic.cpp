// The newest post of each user as the feed last showed it; the profile pages show it from here.

#include <string>

#include "base/UserDefaults.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

void DataStoreManager::saveDSlatestDynamic(const base::Json& post) {
  if (!post.is_object()) return;
  const std::string userId = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
  // Post field → stored attribute; the post's own id is kept as "msgId".
  static constexpr std::pair<const char*, const char*> kFields[] = {
      {"id", "msgId"},         {"username", "username"}, {"nickname", "nickname"},
      {"alias", "alias"},      {"img", "img"},           {"userimg", "userimg"},
      {"msg", "msg"},          {"title", "title"},       {"thumb", "thumb"},
      {"type", "type"},        {"urlLink", "urlLink"},   {"createDate", "createDate"},
      {"commentnum", "commentnum"}, {"zannum", "zannum"}, {"rarenum", "rarenum"},
      {"superstar", "superstar"}};
  store::saveLater([userId, post](db::Context& context) {
    auto record = context.findFirst("DSLatestDynamic", store::same("userid", userId));
    if (!record) record = context.create("DSLatestDynamic");
    record->set("userid", userId);
    for (const auto& [from, to] : kFields) record->set(to, store::text(post, from));
  });
}

void DataStoreManager::updateDSlatestDynamic(const std::string& userId,
                                             const std::string& nickName,
                                             const std::string& image, const std::string& alias) {
  store::saveLater([userId, nickName, image, alias](db::Context& context) {
    auto post = context.findFirst("DSLatestDynamic", store::same("userid", userId));
    if (!post) return;
    post->set("alias", alias);
    post->set("nickname", nickName);
    post->set("userimg", image);
  });
}

base::Json DataStoreManager::queryLatestDynamic(const std::string& userId) {
  base::Json post = base::Json::object();
  const auto record = store::findFirst("DSLatestDynamic", store::same("userid", userId));
  if (!record) return post;
  const base::Json fields = record->dictionary();
  for (const auto& [key, value] : fields.items()) post[key] = record->text(key);
  return post;
}
