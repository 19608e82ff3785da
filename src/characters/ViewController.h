#pragma once
// The character tab's root screen: the current character's page. For now it shows its titled top bar; its content
// comes with its own screens.

#include <string>

#include "app/BaseViewController.h"

class ViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "角色";

  void viewDidLoad() override;

  // The character shown when the page is opened for one (back button, no switching).
  const std::string& characterName() const { return characterName_; }
  void setCharacterName(std::string value) { characterName_ = std::move(value); }
  bool isSwitch() const { return isSwitch_; }
  void setIsSwitch(bool value) { isSwitch_ = value; }
  bool isbtn() const { return isbtn_; }
  void setIsbtn(bool value) { isbtn_ = value; }
  const std::string& realm() const { return realm_; }
  void setRealm(std::string value) { realm_ = std::move(value); }
  const std::string& characterId() const { return characterId_; }
  void setCharacterId(std::string value) { characterId_ = std::move(value); }
  const std::string& gameID() const { return gameID_; }
  void setGameID(std::string value) { gameID_ = std::move(value); }

 private:
  std::string characterName_;
  bool isSwitch_ = false;
  bool isbtn_ = false;
  std::string realm_;
  std::string characterId_;
  std::string gameID_;
};
