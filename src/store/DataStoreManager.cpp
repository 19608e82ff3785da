#include "store/DataStoreManager.h"

#include "app/GameCommon.h"
#include "db/Context.h"
#include "net/UserManager.h"
#include "store/StoreSupport.h"

void DataStoreManager::setDefaultDataBase(const std::string& userId, const std::string& modelName) {
  store::open(userId, modelName);
  // Cached users carry the previous user's remark names.
  UserManager::singleton().clearCache();
}

void DataStoreManager::tearDownDataBase() { store::close(); }

int64_t DataStoreManager::getDSTeamNotificationMsgCount(const std::string& groupId) {
  int64_t total = 0;
  for (const char* sayHiType : {"3", "4"}) {
    const auto row = store::findFirst("DSThumbMsgs", store::same("groupId", groupId) &&
                                                         store::same("msgType", "groupchat") &&
                                                         store::same("sayHiType", sayHiType));
    if (row) total += store::unreadCount(row->text("unRead"));
  }
  return total;
}

base::Json DataStoreManager::getUserInfoFromDbByUserid(const std::string& userId) {
  const auto user = store::findFirst("DSuser", store::same("userId", userId));
  auto field = [&user](const char* name) -> base::Json {
    return user ? base::Json(user->text(name)) : base::Json("");
  };
  base::Json info = base::Json::object();
  info["gameids"] = field("gameids");
  info["username"] = field("userName");
  info["userid"] = field("userId");
  info["nickname"] = field("nickName");
  info["img"] = field("headImgID");
  info["age"] = field("age");
  info["gender"] = field("gender");
  info["titleName"] = field("achievement");
  info["rarenum"] = field("achievementLevel");
  info["updateUserLocationDate"] = field("refreshTime");
  info["distance"] = user && !user->value("distance").is_null() ? user->value("distance")
                                                               : base::Json("");
  info["nameIndex"] = field("nameIndex");
  info["shiptype"] = field("shiptype");
  info["alias"] = field("remarkName");
  info["backgroundImg"] = field("backgroundImg");
  info["birthdate"] = field("birthday");
  info["createTime"] = field("createTime");
  info["remark"] = field("hobby");
  info["nameKey"] = field("nameKey");
  info["phoneNumber"] = field("phoneNumber");
  info["signature"] = field("signature");
  info["constellation"] = field("starSign");
  info["superremark"] = field("superremark");
  info["superstar"] = field("superstar");
  info["level"] = field("level");
  info["baseExperience"] = field("baseExperience");
  info["needExperience"] = field("needExperience");
  info["experience"] = field("experience");
  info["state"] = field("state");
  info["city"] = "未知";
  info["latitude"] = "0";
  info["longitude"] = "0";
  // The signed-in user's latest post comes with the post store; until then none is known.
  info["latestDynamicMsg"] = base::Json::object();
  return info;
}
