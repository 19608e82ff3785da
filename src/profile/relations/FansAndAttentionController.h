#pragma once
// The signed-in user's fans (tab 0) or the users he follows (tab 1), the new fans marked. For now
// it shows its titled top bar and the way back.

#include <cstdint>
#include <string>

#include "app/LeastScreenController.h"

class FansAndAttentionController : public LeastScreenController {
 public:
  FansAndAttentionController() : LeastScreenController("粉丝") {}

  // 0 fans, 1 followed users.
  void setTabType(int64_t tabType) { tabType_ = tabType; }
  int64_t tabType() const { return tabType_; }
  // How many of the fans are new.
  void setNewCount(int64_t count) { newCount_ = count; }
  int64_t newCount() const { return newCount_; }
  std::string leastTitle() const override { return tabType_ == 1 ? "关注" : "粉丝"; }

 private:
  int64_t tabType_ = 0;
  int64_t newCount_ = 0;
};
