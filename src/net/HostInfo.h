#pragma once
// One user as a profile page shows it, converted from a user-info dictionary (the "201" entity
// or the same shape built from the store). It only converts: it fetches, stores and posts nothing.

#include <string>
#include <vector>

#include "base/Json.h"

class HostInfo {
 public:
  HostInfo() = default;
  // Reads the top-level fields, then (when "user" is a dictionary) the user fields, so a
  // non-empty "gameids" of "user" wins over the top-level one.
  static HostInfo initWithHostInfo(const base::Json& info);
  // Fills the user fields from a user dictionary alone.
  void iniUserInfo(const base::Json& user);

  // Top-level fields. Raw values are the server's list or dictionary, or "" when missing.
  base::Json characters = "";
  base::Json charactersArr = "";  // sorted by "sort" when it has two or more entries
  base::Json achievementArray = "";
  base::Json state = "";  // the latest post
  std::string gameids;
  std::string groupNum;
  base::Json groupList = "";  // at most three entries
  std::string zanNum;
  std::string fanNum;
  std::string relation;  // "1" friend, "2" following, "3" fan; untrimmed
  std::string gameid;       // of the latest post's "titleObj"
  std::string characterid;  // of the latest post's "titleObj"
  base::Json infoDic;       // the "user" dictionary; null when there was none

  // User fields.
  bool active = false;
  std::string superstar;
  std::string superremark;
  std::string updateTime;
  std::string distrance;
  std::string createTime;
  std::string starSign;
  std::string birthdate;
  std::string alias;
  std::string clazzId;
  std::string userName;
  std::string userId;
  std::string nickName;
  std::string telNumber;
  std::string gender;
  std::string age;
  std::string signature;
  std::string hobby;
  std::string latitude;
  std::string longitude;
  std::string region;
  std::string headImgStr;
  std::vector<std::string> headImgArray;
  std::string backgroundImg;
  std::string fengState;
  std::string level;
  std::string experience;
  std::string baseExperience;
  std::string needExperience;

  // Filled by the profile page for its own display; no conversion sets them.
  std::string stateTime;
  std::string activeTime;
  std::string isNull;
};
