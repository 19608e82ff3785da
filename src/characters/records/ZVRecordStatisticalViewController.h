#pragma once
// The statistics screen of one League of Legends match: the match and the character, given
// before it is pushed. For now it shows its top bar; the match's figures come with their own
// screen.

#include <string>

#include "app/LeastScreenController.h"

class ZVRecordStatisticalViewController : public LeastScreenController {
 public:
  ZVRecordStatisticalViewController() : LeastScreenController("战绩详情") {}

  // The match id.
  std::string GameId;
  std::string realm;
  std::string characterName;
  std::string characterId;
};
