#pragma once
// The screen that adds one more game character. For now it keeps the game and whether it was
// reached from a topic page, as given before it is pushed.

#include <cstdint>
#include <string>

#include "app/LeastScreenController.h"

class AddCharacterViewController : public LeastScreenController {
 public:
  const std::string& gameId() const { return gameId_; }
  void setGameId(std::string value) { gameId_ = std::move(value); }
  bool isTopic() const { return isTopic_; }
  void setIsTopic(bool value) { isTopic_ = value; }

 private:
  std::string gameId_;
  bool isTopic_ = false;
};
