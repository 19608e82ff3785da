#include "app/Teamlimit.h"

#include <charconv>
#include <string>

#include "app/GameCommon.h"

Teamlimit& Teamlimit::sharedTeamlimit() {
  static Teamlimit* instance = new Teamlimit();
  return *instance;
}

int64_t Teamlimit::teamLimit() const {
  const base::Json team = GameCommon::getDefaultsInfo("newTeamInfo");
  if (!team.is_object() || team.empty()) return kNoTeam;
  const std::string role = GameCommon::fieldText(team, "teamUserShipType");
  int64_t value = 0;
  const auto [end, error] = std::from_chars(role.data(), role.data() + role.size(), value);
  // An unreadable role counts as 0, as an integer value of a text does.
  if (error != std::errc()) return 0;
  return value;
}
