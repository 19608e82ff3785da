#pragma once
// The users who liked a post or judgement. For now it shows its titled top bar with the back
// button and keeps which item and count it was opened for.

#include <string>

#include "app/LeastScreenController.h"

class FriendsForZanMeController : public LeastScreenController {
 public:
  FriendsForZanMeController() : LeastScreenController("赞") {}

  const std::string& messageid() const { return messageid_; }
  void setMessageid(const std::string& value) { messageid_ = value; }
  const std::string& zanNum() const { return zanNum_; }
  void setZanNum(const std::string& value) { zanNum_ = value; }
  bool isPigPage() const { return isPigPage_; }
  void setIsPigPage(bool value) { isPigPage_ = value; }

 private:
  std::string messageid_;
  std::string zanNum_;
  bool isPigPage_ = false;
};
