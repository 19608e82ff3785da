#pragma once
// The list of the signed-in user's game characters, where they are managed.

#include "app/BaseViewController.h"

class CharacterListController : public BaseViewController {
 public:
  bool isFromMeet() const { return isFromMeet_; }
  // Whether the list was opened from the meet flow.
  void setIsFromMeet(bool fromMeet) { isFromMeet_ = fromMeet; }

  void viewDidLoad() override;

 private:
  bool isFromMeet_ = false;
};
