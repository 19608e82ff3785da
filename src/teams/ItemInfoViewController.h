#pragma once
// The team information page: shows the team of a game and room.

#include <string>

#include "app/BaseViewController.h"

class ItemInfoViewController : public BaseViewController {
 public:
  const std::string& itemId() const { return itemId_; }
  void setItemId(std::string roomId) { itemId_ = std::move(roomId); }
  const std::string& gameid() const { return gameid_; }
  void setGameid(std::string gameId) { gameid_ = std::move(gameId); }

  void viewDidLoad() override;

 private:
  std::string itemId_;
  std::string gameid_;
};
