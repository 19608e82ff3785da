#pragma once
// The step of creating a group that invites candidates the server picks, and the base of the
// invitation into an existing group. For now it shows the title of its group type with the way
// back, and keeps what the type chooser hands on.

#include <cstdint>
#include <string>

#include "app/BaseViewController.h"

class InviteManViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  // The title of the group type: "邀请同城玩家", "邀请同服玩家", "邀请同阶玩家", "邀请我的粉丝".
  std::string lookTitle() const;

  // The group's type as a number.
  int64_t shiptypeCount() const { return shiptypeCount_; }
  void setShiptypeCount(int64_t count) { shiptypeCount_ = count; }
  const std::string& gameid() const { return gameid_; }
  void setGameid(std::string gameid) { gameid_ = std::move(gameid); }
  const std::string& characterId() const { return characterId_; }
  void setCharacterId(std::string characterId) { characterId_ = std::move(characterId); }

 private:
  int64_t shiptypeCount_ = 0;
  std::string gameid_;
  std::string characterId_;
};
