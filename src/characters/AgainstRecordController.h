#pragma once
// The battle-record page of one character: the character page's screen showing the record page
// address it is given. For now it loads that address; its own share words and commands come
// with the records' screens.

#include "characters/MainCharacterInfoViewController.h"

class AgainstRecordController : public MainCharacterInfoViewController {
 public:
  void viewDidLoad() override;
  // The record page's address as given.
  void reloadWebView() override;
  // The page shows the character its opener gave: choosing another current character elsewhere
  // leaves it, its address and its share words as they were.
  using MainCharacterInfoViewController::selectCharacter;
  void selectCharacter(SelectCharacterMenu* menu, const base::Json& characterDic) override;
};
