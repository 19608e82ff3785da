#pragma once
// The web page of one game character. For now it keeps the character and the view type given
// to it.

#include <cstdint>
#include <string>

#include "app/LeastScreenController.h"

class H5CharacterDetailsViewController : public LeastScreenController {
 public:
  const std::string& characterId() const { return characterId_; }
  void setCharacterId(std::string value) { characterId_ = std::move(value); }
  const std::string& gameId() const { return gameId_; }
  void setGameId(std::string value) { gameId_ = std::move(value); }
  const std::string& characterName() const { return characterName_; }
  void setCharacterName(std::string value) { characterName_ = std::move(value); }
  const std::string& realm() const { return realm_; }
  void setRealm(std::string value) { realm_ = std::move(value); }
  int64_t myViewType() const { return myViewType_; }
  void setMyViewType(int64_t value) { myViewType_ = value; }

 private:
  std::string characterId_;
  std::string gameId_;
  std::string characterName_;
  std::string realm_;
  int64_t myViewType_ = 0;
};
