#pragma once
// The shared holder of the signed-in user's team state: his role in his current team, and whether
// the team bar's "team went offline" alert is on screen.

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
  // created his team, 1 when he joined it; kNoTeam when no team (or an empty one) is stored. A
  // missing or unreadable role reads 0.
  int64_t teamLimit() const;

  // YES while the team bar's alert that the team went offline is on screen (main queue only).
  void setIsShow(bool isShow) { isShow_ = isShow; }
  bool isShow() const { return isShow_; }
  bool getIsShow() const { return isShow_; }

 private:
  Teamlimit() = default;

  bool isShow_ = false;
};
