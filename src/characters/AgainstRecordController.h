#pragma once
// The battle-record page of one character. For now it keeps the address and the character
// given before it is pushed.

#include <string>

#include "characters/MainCharacterInfoViewController.h"

class AgainstRecordController : public MainCharacterInfoViewController {
 public:
  const std::string& characterId() const { return characterId_; }
  void setCharacterId(std::string value) { characterId_ = std::move(value); }
  const std::string& characterName() const { return characterName_; }
  void setCharacterName(std::string value) { characterName_ = std::move(value); }
  const std::string& gameId() const { return gameId_; }
  void setGameId(std::string value) { gameId_ = std::move(value); }
  const std::string& realmName() const { return realmName_; }
  void setRealmName(std::string value) { realmName_ = std::move(value); }

 private:
  std::string characterId_;
  std::string characterName_;
  std::string gameId_;
  std::string realmName_;
};
