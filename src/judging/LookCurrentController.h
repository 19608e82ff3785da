#pragma once
// The current-match screen of a teammate profile. Given before it is shown: the profile id, the
// realm, the game, the character name and whether a push notification opened it. For now it shows
// its titled top bar; the match itself comes with the teammate screens.

#include <string>

#include "app/BaseViewController.h"

class LookCurrentController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "当前比赛";

  void viewDidLoad() override;

  std::string pigId;
  std::string realm;
  std::string gameid;
  std::string characterName;
  bool isNotification = false;
};
