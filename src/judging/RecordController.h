#pragma once
// The list of the user's recent matches from which a teammate is chosen to judge or to roast.
// For now it keeps the judgement it was opened for and shows its titled top bar.

#include <string>

#include "app/LeastScreenController.h"

class RecordController : public LeastScreenController {
 public:
  RecordController() : LeastScreenController("选择队友") {}

  const std::string& pigId() const { return pigId_; }
  void setPigId(std::string value) { pigId_ = std::move(value); }
  // Opened to look up a player of the current match (a tapped player opens his profile).
  bool isLookCurrentMatch() const { return isLookCurrentMatch_; }
  void setIsLookCurrentMatch(bool value) { isLookCurrentMatch_ = value; }

 private:
  std::string pigId_;
  bool isLookCurrentMatch_ = false;
};
