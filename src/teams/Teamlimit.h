#pragma once
// The shared holder of the signed-in user's team state: his role in his current team.

#include <cstdint>

class Teamlimit {
 public:
  // Roles answered by teamLimit().
  static constexpr int64_t kCreator = 0;
  static constexpr int64_t kMember = 1;
  static constexpr int64_t kNoTeam = 9999;

  static Teamlimit& sharedTeamlimit();

  Teamlimit(const Teamlimit&) = delete;
  Teamlimit& operator=(const Teamlimit&) = delete;

  // The "teamUserShipType" of the per-user stored "newTeamInfo" as an integer: 0 when the user
  // created his team, 1 when he joined it; kNoTeam when no team is stored.
  int64_t teamLimit() const;

 private:
  Teamlimit() = default;
};
