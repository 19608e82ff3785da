#pragma once
// What the full-screen character chooser tells its owner: the character picked for a team action.

#include "base/Json.h"

class CharacterView;

class CharacterDelegate {
 public:
  virtual ~CharacterDelegate() = default;
  virtual void selectCharacter(CharacterView& view, const base::Json& characterInfo) {}
};
