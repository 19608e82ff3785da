#pragma once
// The teammate-judging page of one character ("猪形象"), given by realm, character name and
// judging record id, for the user's own character or another user's (isMe). For now it shows its
// titled top bar with the way back and keeps what it was given; the page itself comes with the
// teammate-judging screens.

#include <string>

#include "app/LeastScreenController.h"

class OthersPigInfoViewController : public LeastScreenController {
 public:
  static constexpr const char* kTitle = "猪形象";

  OthersPigInfoViewController() : LeastScreenController(kTitle) {}

  std::string ptmId;
  std::string characterName;
  std::string realm;
  bool isMe = false;
};
