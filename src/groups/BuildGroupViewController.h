#pragma once
// The step of creating a group that takes its name and head picture. For now it shows its title
// with the way back and keeps what the earlier steps hand on.

#include <string>

#include "app/LeastScreenController.h"

class BuildGroupViewController : public LeastScreenController {
 public:
  BuildGroupViewController() : LeastScreenController("创建群组") {}

  // "0" to "4".
  const std::string& groupType() const { return groupType_; }
  void setGroupType(std::string value) { groupType_ = std::move(value); }
  const std::string& gameId() const { return gameId_; }
  void setGameId(std::string value) { gameId_ = std::move(value); }
  const std::string& characterId() const { return characterId_; }
  void setCharacterId(std::string value) { characterId_ = std::move(value); }

 private:
  std::string groupType_;
  std::string gameId_;
  std::string characterId_;
};
