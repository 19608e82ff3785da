#pragma once
// The friend circle of one user. For now it keeps whose circle it shows.

#include <string>

#include "app/LeastScreenController.h"

class CircleHeadViewController : public LeastScreenController {
 public:
  const std::string& userId() const { return userId_; }
  void setUserId(std::string value) { userId_ = std::move(value); }

 private:
  std::string userId_;
};
