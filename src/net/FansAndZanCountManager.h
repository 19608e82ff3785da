#pragma once
// Keeps each user's fan and like counts in the user-defaults store ("fansCount" / "zanCount"
// followed by the user id), so that the own page and profiles show them without asking.

#include <cstdint>
#include <string>

class FansAndZanCountManager {
 public:
  static FansAndZanCountManager& singleton();

  FansAndZanCountManager(const FansAndZanCountManager&) = delete;
  FansAndZanCountManager& operator=(const FansAndZanCountManager&) = delete;

  // The operations without a user id work on the signed-in user ("MyUserId"). A count is 0 when
  // nothing (or an empty text) is stored, and for an empty user id, which is never written.

  void saveFansCount(const std::string& userId, int64_t fansMemberCount);
  void saveFansCount(int64_t count);
  void addFanMember(const std::string& userId);
  void addFanMember();
  // Lowers the count by one when it is above 0.
  void removeFanMember(const std::string& userId);
  void removeFanMember();
  int64_t getFansMemberCount(const std::string& userId) const;
  int64_t getFansMemberCount() const;
  std::string getFansMemberCountStr(const std::string& userId) const;
  std::string getFansMemberCountStr() const;

  void saveZanCount(const std::string& userId, int64_t zanMemberCount);
  void saveZanCount(int64_t count);
  void addZanMember(const std::string& userId);
  void addZanMember();
  void removeZanMember(const std::string& userId);
  void removeZanMember();
  int64_t getZansMemberCount(const std::string& userId) const;
  int64_t getZansMemberCount() const;
  std::string getZansMemberCountStr(const std::string& userId) const;
  std::string getZansMemberCountStr() const;

 private:
  FansAndZanCountManager() = default;
};
