#pragma once
// A player's page in teammate judging ("猪形象"). For now it keeps whose page it is and shows its
// titled top bar.

#include <string>

#include "app/LeastScreenController.h"

class OthersPigInfoViewController : public LeastScreenController {
 public:
  OthersPigInfoViewController() : LeastScreenController("猪形象") {}

  const std::string& ptmId() const { return ptmId_; }
  void setPtmId(std::string value) { ptmId_ = std::move(value); }
  const std::string& characterName() const { return characterName_; }
  void setCharacterName(std::string value) { characterName_ = std::move(value); }
  const std::string& realm() const { return realm_; }
  void setRealm(std::string value) { realm_ = std::move(value); }
  bool isMe() const { return isMe_; }
  void setIsMe(bool value) { isMe_ = value; }

 private:
  std::string ptmId_;
  std::string characterName_;
  std::string realm_;
  bool isMe_ = false;
};
