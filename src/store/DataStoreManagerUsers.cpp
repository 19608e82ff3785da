// Users the app has met, their relation to the signed-in user, and the letters of the contact list.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

// The object of "reloadContent": "0", everything changed.
const base::Json kReloadEverything = "0";

bool isMe(const std::string& userId) {
  const std::string me = GameCommon::myUserId();
  return !me.empty() && base::equalsIgnoringCase(userId, me);
}

// A server value trimmed; nullopt when the key is missing or its value is null. (A null value
// stands for "no value": it is never stored as the text "<null>".)
std::optional<std::string> serverText(const base::Json& user, std::string_view key) {
  if (!user.is_object()) return std::nullopt;
  const auto found = user.find(key);
  if (found == user.end() || found->is_null()) return std::nullopt;
  return GameCommon::getNewStringWithId(*found);
}

double serverDistance(const base::Json& user) {
  if (!user.is_object()) return 0;
  const auto found = user.find("distance");
  if (found == user.end() || found->is_null()) return 0;
  double distance = 0;
  if (found->is_number()) {
    distance = found->get<double>();
  } else if (found->is_string()) {
    distance = base::doubleValue(found->get_ref<const std::string&>());
  }
  // The server's "hidden" distance sorts after every real one.
  return distance == -1 ? 9999000 : distance;
}

// The key the contact list files a display name under: its pinyin, "+", the name and the id.
std::string nameKeyFor(const std::string& displayName, const std::string& suffix) {
  return GameCommon::convertChineseToPinYin(displayName) + "+" + displayName + suffix;
}

void setText(db::Record& record, std::string_view name, const std::optional<std::string>& value) {
  record.set(name, value.value_or(""));
}

// Drops the friends-list letter unless another user of the relation still carries it. The
// signed-in user's own record never keeps a letter in the list.
void cleanIndex(db::Context& context, const std::string& letter, const std::string& type) {
  if (type != "1") return;
  const std::string me = GameCommon::myUserId();
  int64_t keepers = 0;
  for (const auto& user : context.findAll({"DSuser", store::same("nameIndex", letter)})) {
    if (user->text("shiptype") != type) continue;
    if (!me.empty() && base::equalsIgnoringCase(user->text("userId"), me)) continue;
    ++keepers;
  }
  if (keepers == 0) store::deleteFirst(context, "DSNameIndex", store::same("index", letter));
}

}  // namespace

// ---- Saving and changing users ----

void DataStoreManager::newSaveAllUserWithUserManagerList(const base::Json& user,
                                                         const std::string& shiptype,
                                                         Completion completion) {
  const std::string userId = serverText(user, "userid").value_or("");
  if (userId.empty()) {
    // Nothing to save, but whoever waits for the save (sign-in does) must hear of it.
    if (completion) {
      base::Queue::main().async([completion] { completion(false, "no user id"); });
    }
    return;
  }

  const auto nickname = serverText(user, "nickname");
  const auto alias = serverText(user, "alias");
  const std::string displayName =
      !GameCommon::isEmtity(alias.value_or("")) ? *alias : nickname.value_or("");
  const std::string nameKey =
      GameCommon::isEmtity(displayName) ? std::string() : nameKeyFor(displayName, userId);
  const std::string letter =
      store::letterFor(serverText(user, "nameIndex").value_or(""), nameKey, displayName);
  const double distance = serverDistance(user);
  const bool mine = isMe(userId);

  auto saved = [mine, completion](bool didSave, std::string error) {
    if (didSave && mine) base::NotificationCenter::defaultCenter().post("refreshMyInfomation");
    if (completion) completion(didSave, std::move(error));
  };
  store::saveLater(
      [=](db::Context& context) {
        auto record = store::findOrCreate(context, "DSuser", store::same("userId", userId));
        auto field = [&user](std::string_view key) { return serverText(user, key); };
        auto setIfGiven = [&](std::string_view name, std::string_view key) {
          const auto value = field(key);
          if (!GameCommon::isEmtity(value.value_or(""))) record->set(name, *value);
        };
        setIfGiven("achievement", "titleName");
        setIfGiven("level", "level");
        setIfGiven("needExperience", "needExperience");
        setIfGiven("baseExperience", "baseExperience");
        setIfGiven("experience", "experience");
        if (const auto gameids = field("gameids")) record->set("gameids", *gameids);
        record->set("backgroundImg", field("backgroundImg") ? base::Json(*field("backgroundImg"))
                                                            : base::Json());
        record->set("refreshTime", field("updateUserLocationDate")
                                       ? base::Json(*field("updateUserLocationDate"))
                                       : base::Json());
        record->set("nameIndex", letter);
        record->set("nameKey", nameKey);
        record->set("nickName", nickname ? base::Json(*nickname + " ") : base::Json());
        setText(*record, "userName", field("username"));
        setText(*record, "phoneNumber", field("username"));
        setText(*record, "remarkName", alias);
        setText(*record, "age", field("age"));
        setText(*record, "gender", field("gender"));
        setText(*record, "birthday", field("birthdate"));
        setText(*record, "starSign", field("constellation"));
        setText(*record, "signature", field("signature"));
        setText(*record, "hobby", field("remark"));
        setText(*record, "headImgID", field("img"));
        setText(*record, "achievementLevel", field("rarenum"));
        setText(*record, "createTime", field("createTime"));
        setText(*record, "superstar", field("superstar"));
        setText(*record, "superremark", field("superremark"));
        setText(*record, "state", field("state"));
        record->set("userId", userId);
        record->set("shiptype", shiptype);
        record->set("distance", distance);

        updateDSlatestDynamic(userId, nickname.value_or(""), field("img").value_or(""),
                              alias.value_or(""));

        if (!mine && (shiptype == "1" || shiptype == "2")) {
          store::findOrCreate(context, "DSNameIndex", store::same("index", letter))
              ->set("index", letter);
          return;
        }
        if (shiptype == "3") return;
        if (auto member = context.findFirst("DSGroupUser", store::same("userId", userId))) {
          member->set("userId", userId);
          member->set("gnamesort", letter);
          setText(*member, "galias", alias);
          setText(*member, "ggender", field("gender"));
          setText(*member, "gimg", field("img"));
          setText(*member, "gsuperstar", field("superstar"));
          setText(*member, "gnickname", nickname);
        }
      },
      std::move(saved));
}

void DataStoreManager::updateExperience(const std::string& userId,
                                        const base::Json& userLeveInfo, Completion completion) {
  store::saveLater(
      [userId, userLeveInfo](db::Context& context) {
        auto user = context.findFirst("DSuser", store::same("userId", userId));
        if (!user) return;
        for (const char* key : {"level", "needExperience", "baseExperience", "experience"}) {
          user->set(key, store::trimmed(userLeveInfo, key));
        }
      },
      std::move(completion));
}

void DataStoreManager::changshiptypeWithUserId(const std::string& userId, const std::string& type,
                                               Completion completion) {
  store::saveLater(
      [userId, type](db::Context& context) {
        if (auto user = context.findFirst("DSuser", store::same("userId", userId))) {
          user->set("shiptype", type);
        }
      },
      std::move(completion));
}

void DataStoreManager::changshiptypeWithUserId(const std::string& userId,
                                               const std::string& type) {
  changshiptypeWithUserId(userId, type, [](bool saved, const std::string&) {
    if (saved) {
      base::NotificationCenter::defaultCenter().post("reloadContent", &kReloadEverything);
    }
  });
}

void DataStoreManager::saveFriendRemarkName(const std::string& remarkName,
                                            const std::string& userId,
                                            const std::string& newNameIndex,
                                            Completion completion) {
  store::saveLater(
      [remarkName, userId, newNameIndex](db::Context& context) {
        auto user = context.findFirst("DSuser", store::same("userId", userId));
        std::optional<std::string> oldLetter;
        if (user) {
          user->set("remarkName", remarkName);
          oldLetter = user->text("nameIndex");
          const std::string nickName = user->text("nickName");
          user->set("nameKey", GameCommon::isEmtity(remarkName) ? nameKeyFor(nickName, "")
                                                                : nameKeyFor(remarkName, ""));
          user->set("nameIndex", newNameIndex);
        }
        store::findOrCreate(context, "DSNameIndex", store::same("index", newNameIndex))
            ->set("index", newNameIndex);
        if (user) cleanIndex(context, *oldLetter, user->text("shiptype"));
      },
      std::move(completion));
}

void DataStoreManager::updateUserGameIds(const std::string& gameIds, const std::string& userId,
                                         Completion /*completion*/) {
  store::saveNow([&](db::Context& context) {
    if (auto user = context.findFirst("DSuser", store::same("userId", userId))) {
      user->set("gameids", gameIds);
    }
  });
}

void DataStoreManager::cleanIndexWithNameIndex(const std::string& nameIndex,
                                               const std::string& type) {
  if (type != "1") return;
  store::saveNow([&](db::Context& context) { cleanIndex(context, nameIndex, type); });
}

void DataStoreManager::deleteMemberFromListWithUserid(const std::string& userId) {
  store::saveNow([&](db::Context& context) {
    store::deleteFirst(context, "DSRecommendList", store::same("userid", userId));
  });
}

// ---- Queries ----

base::Json DataStoreManager::getUserInfoFromDbByUserid(const std::string& userId) {
  return getUserDictionary(getInfoWithUserId(userId));
}

base::Json DataStoreManager::getUserDictionary(const db::RecordPtr& user) {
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
  info["latestDynamicMsg"] = queryLatestDynamic(GameCommon::myUserId());
  return info;
}

db::RecordPtr DataStoreManager::getInfoWithUserId(const std::string& userId) {
  return store::findFirst("DSuser", store::same("userId", userId));
}

std::string DataStoreManager::queryNickNameForUser(const std::string& userId) {
  const auto user = getInfoWithUserId(userId);
  if (!user) return userId;
  const std::string nickName = user->text("nickName");
  return GameCommon::isEmtity(nickName) ? user->text("userName") : nickName;
}

std::string DataStoreManager::queryFirstHeadImageForUser_userManager(const std::string& userId) {
  const auto user = getInfoWithUserId(userId);
  if (!user || user->value("headImgID").is_null()) return "no";
  const std::string images = user->text("headImgID");
  return images.substr(0, images.find(','));
}

std::optional<std::string> DataStoreManager::queUserGameIds(const std::string& userId) {
  const auto user = getInfoWithUserId(userId);
  if (!user) return std::string();
  if (user->value("gameids").is_null()) return std::nullopt;
  return user->text("gameids");
}

std::string DataStoreManager::getMyNameIndex() {
  const auto me = getInfoWithUserId(GameCommon::myUserId());
  return me ? me->text("nameIndex") : std::string();
}

base::Json DataStoreManager::newQuerySections(const std::string& shipType,
                                              const std::string& shipType2) {
  base::Json userids = base::Json::array();
  std::vector<std::string> letters;
  base::Json userList = base::Json::object();
  for (const auto& row : store::findAll("DSNameIndex")) {
    const std::string letter = row->text("index");
    base::Json users = base::Json::array();
    for (const auto& user : store::findAll("DSuser", store::same("nameIndex", letter),
                                           {{"achievementLevel", true}})) {
      userids.push_back(user->text("userId"));
      const std::string relation = user->text("shiptype");
      if (relation == shipType || relation == shipType2) users.push_back(getUserDictionary(user));
    }
    if (users.empty()) continue;
    letters.push_back(letter);
    userList[letter] = std::move(users);
  }
  std::sort(letters.begin(), letters.end());
  return {{"userids", std::move(userids)}, {"nameKey", letters}, {"userList", std::move(userList)}};
}
