#pragma once
// The composer of a roast of a teammate. For now it offers the way back to the gag wall after a
// roast was published: the stack returns to the nearest gag wall it holds.

#include <string>

#include "app/LeastScreenController.h"

class CreatePigTeamCommentController : public LeastScreenController {
 public:
  CreatePigTeamCommentController() : LeastScreenController("吐槽") {}

  // A roast was published: back to the gag wall below, animated; nothing when the stack holds none.
  void tucaoSuccess();

  // The profile the judgement is about.
  const std::string& pigId() const { return pigId_; }
  void setPigId(std::string value) { pigId_ = std::move(value); }

 private:
  std::string pigId_;
};
