#pragma once
// The teammate-judging page of one character ("猪形象"), given by realm, character name and
// judging record id, for the user's own character or another user's (isMe). For now it shows its
// titled top bar with the way back and keeps what it was given; the page itself comes with the
// teammate-judging screens.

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
