#pragma once
// The about-me notices: new likes and comments on the user's posts. For now it shows its titled
// top bar with the back button and keeps whose notices it shows.

#include <string>

#include "app/LeastScreenController.h"

class CircleWithMeViewController : public LeastScreenController {
 public:
  CircleWithMeViewController() : LeastScreenController("与我相关") {}

  const std::string& userId() const { return userId_; }
  void setUserId(const std::string& value) { userId_ = value; }

 private:
  std::string userId_;
};
