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

std::string text(const base::Json& container, std::string_view key) {
  return GameCommon::fieldText(container, key);
}

std::string textOr(const base::Json& container, std::string_view key, const char* fallback) {
  const std::string value = text(container, key);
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
  host.gameids = text(info, "gameids");
  host.groupNum = text(info, "groupNum");
  host.groupList = raw(info, "groupList");
  if (host.groupList.is_array() && host.groupList.size() > 3)
    host.groupList.erase(host.groupList.begin() + 3, host.groupList.end());
  host.zanNum = text(info, "zannum");
  host.fanNum = text(info, "fansnum");
  host.relation = untrimmed(info, "shiptype");
  if (host.state.is_object()) {
    const base::Json titleObj = raw(host.state, "titleObj");
    if (titleObj.is_object()) {
      host.gameid = text(titleObj, "gameid");
      host.characterid = text(titleObj, "characterid");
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
  active = std::strtoll(text(user, "active").c_str(), nullptr, 10) == 2;
  superstar = text(user, "superstar");
  superremark = text(user, "superremark");
  updateTime = text(user, "updateUserLocationDate");
  distrance = text(user, "distance");
  createTime = text(user, "createTime");
  starSign = text(user, "constellation");
  birthdate = text(user, "birthdate");
  alias = text(user, "alias");
  clazzId = text(user, "clazz");
  userName = text(user, "username");
  userId = text(user, "userid");
  nickName = text(user, "nickname");
  telNumber = text(user, "phoneNumber");
  gender = text(user, "gender");
  age = text(user, "age");
  signature = text(user, "signature");
  hobby = text(user, "remark");
  latitude = text(user, "latitude");
  longitude = text(user, "longitude");
  region = text(user, "city");
  headImgStr = text(user, "img");
  headImgArray = headImgStr.empty() ? std::vector<std::string>{} : ImageService::getImageIds(headImgStr);
  backgroundImg = text(user, "backgroundImg");
  fengState = text(user, "state");
  if (const std::string ids = text(user, "gameids"); !ids.empty()) gameids = ids;
  level = textOr(user, "level", "1");
  experience = textOr(user, "experience", "0");
  baseExperience = textOr(user, "baseExperience", "0");
  needExperience = textOr(user, "needExperience", "0");
}
