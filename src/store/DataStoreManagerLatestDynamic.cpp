// The newest post of each user as the feed last showed it; the profile pages show it from here.

#include <string>

#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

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
