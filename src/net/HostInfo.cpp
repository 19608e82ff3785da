#include "net/HostInfo.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "app/GameCommon.h"
#include "net/ImageService.h"

namespace {

// The value under the key, or "" when the container is not a dictionary, lacks the key or
// holds null there.
base::Json raw(const base::Json& container, std::string_view key) {
  if (!container.is_object()) return "";
  const auto found = container.find(key);
  if (found == container.end() || found->is_null()) return "";
  return *found;
}

std::string textOr(const base::Json& container, std::string_view key, const char* fallback) {
  const std::string value = GameCommon::fieldText(container, key);
  return GameCommon::isEmtity(value) ? fallback : value;
}

// The text form without trimming ("" for missing or null).
std::string untrimmed(const base::Json& container, std::string_view key) {
  const base::Json value = raw(container, key);
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  return GameCommon::getNewStringWithId(value).value_or("");
}

int64_t sortKey(const base::Json& entry) {
  const base::Json value = raw(entry, "sort");
  if (value.is_number()) return value.get<int64_t>();
  if (!value.is_string()) return 0;
  try {
    return std::stoll(value.get<std::string>());
  } catch (...) {
    return 0;
  }
}

}  // namespace

HostInfo HostInfo::initWithHostInfo(const base::Json& info) {
  HostInfo host;
  host.characters = raw(info, "characters");
  host.achievementArray = raw(info, "title");
  host.state = raw(info, "latestDynamicMsg");
  host.charactersArr = host.characters;
  if (host.charactersArr.is_array() && host.charactersArr.size() >= 2) {
    auto& list = host.charactersArr;
    std::stable_sort(list.begin(), list.end(), [](const base::Json& a, const base::Json& b) {
      return sortKey(a) < sortKey(b);
    });
  }
  host.gameids = GameCommon::fieldText(info, "gameids");
  host.groupNum = GameCommon::fieldText(info, "groupNum");
  host.groupList = raw(info, "groupList");
  if (host.groupList.is_array() && host.groupList.size() > 3)
    host.groupList.erase(host.groupList.begin() + 3, host.groupList.end());
  host.zanNum = GameCommon::fieldText(info, "zannum");
  host.fanNum = GameCommon::fieldText(info, "fansnum");
  host.relation = untrimmed(info, "shiptype");
  if (host.state.is_object()) {
    const base::Json titleObj = raw(host.state, "titleObj");
    if (titleObj.is_object()) {
      host.gameid = GameCommon::fieldText(titleObj, "gameid");
      host.characterid = GameCommon::fieldText(titleObj, "characterid");
    }
  }
  const base::Json user = raw(info, "user");
  if (user.is_object()) {
    host.infoDic = user;
    host.iniUserInfo(user);
  }
  return host;
}

void HostInfo::iniUserInfo(const base::Json& user) {
  // The text's integer value, read as far as it goes ("2", "02", "2.5" all count as 2).
  active = std::strtoll(GameCommon::fieldText(user, "active").c_str(), nullptr, 10) == 2;
  superstar = GameCommon::fieldText(user, "superstar");
  superremark = GameCommon::fieldText(user, "superremark");
  updateTime = GameCommon::fieldText(user, "updateUserLocationDate");
  distrance = GameCommon::fieldText(user, "distance");
  createTime = GameCommon::fieldText(user, "createTime");
  starSign = GameCommon::fieldText(user, "constellation");
  birthdate = GameCommon::fieldText(user, "birthdate");
  alias = GameCommon::fieldText(user, "alias");
  clazzId = GameCommon::fieldText(user, "clazz");
  userName = GameCommon::fieldText(user, "username");
  userId = GameCommon::fieldText(user, "userid");
  nickName = GameCommon::fieldText(user, "nickname");
  telNumber = GameCommon::fieldText(user, "phoneNumber");
  gender = GameCommon::fieldText(user, "gender");
  age = GameCommon::fieldText(user, "age");
  signature = GameCommon::fieldText(user, "signature");
  hobby = GameCommon::fieldText(user, "remark");
  latitude = GameCommon::fieldText(user, "latitude");
  longitude = GameCommon::fieldText(user, "longitude");
  region = GameCommon::fieldText(user, "city");
  headImgStr = GameCommon::fieldText(user, "img");
  headImgArray = headImgStr.empty() ? std::vector<std::string>{} : ImageService::getImageIds(headImgStr);
  backgroundImg = GameCommon::fieldText(user, "backgroundImg");
  fengState = GameCommon::fieldText(user, "state");
  if (const std::string ids = GameCommon::fieldText(user, "gameids"); !ids.empty()) gameids = ids;
  level = textOr(user, "level", "1");
  experience = textOr(user, "experience", "0");
  baseExperience = textOr(user, "baseExperience", "0");
  needExperience = textOr(user, "needExperience", "0");
}
