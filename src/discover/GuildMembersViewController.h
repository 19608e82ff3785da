#pragma once
// The members of a game guild, to invite. For now it keeps the guild, its realm and its
// game, as given before it is pushed.

#include <cstdint>
#include <string>

#include "app/LeastScreenController.h"

class GuildMembersViewController : public LeastScreenController {
 public:
  GuildMembersViewController() : LeastScreenController("智能邀请") {}
  const std::string& guildStr() const { return guildStr_; }
  void setGuildStr(std::string value) { guildStr_ = std::move(value); }
  const std::string& realmStr() const { return realmStr_; }
  void setRealmStr(std::string value) { realmStr_ = std::move(value); }
  const std::string& gameidStr() const { return gameidStr_; }
  void setGameidStr(std::string value) { gameidStr_ = std::move(value); }

 private:
  std::string guildStr_;
  std::string realmStr_;
  std::string gameidStr_;
};
