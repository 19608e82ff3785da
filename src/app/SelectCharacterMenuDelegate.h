#pragma once
// What the drop-down menu of the user's characters tells its owner: the character picked, or that
// the user wants to manage the characters. The menu hides itself before it tells either.

#include "base/Json.h"

class SelectCharacterMenu;

class SelectCharacterMenuDelegate {
 public:
  virtual ~SelectCharacterMenuDelegate() = default;
  virtual void selectCharacter(SelectCharacterMenu& menu, const base::Json& characterDic) {}
  virtual void characterManager(SelectCharacterMenu& menu) {}
};
