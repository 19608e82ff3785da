#pragma once
// The ranking of one game's public accounts. For now it keeps the game it was given and shows its
// titled top bar and the way back.

#include <string>

#include "app/LeastScreenController.h"

class ChannelSortedController : public LeastScreenController {
 public:
  ChannelSortedController() : LeastScreenController("公众号排行") {}
  const std::string& gameId() const { return gameId_; }
  void setGameId(std::string gameId) { gameId_ = std::move(gameId); }

 private:
  std::string gameId_;
};
