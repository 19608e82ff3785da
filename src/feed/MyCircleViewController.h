#pragma once
// The list of the user's own posts. For now it shows its titled top bar with the back button and
// keeps whose posts it lists and the owner it shows.

#include <string>

#include "app/LeastScreenController.h"

class MyCircleViewController : public LeastScreenController {
 public:
  MyCircleViewController() : LeastScreenController("我的动态") {}

  const std::string& userId() const { return userId_; }
  void setUserId(const std::string& value) { userId_ = value; }
  const std::string& nickNmaeStr() const { return nickNmaeStr_; }
  void setNickNmaeStr(const std::string& value) { nickNmaeStr_ = value; }
  const std::string& imageStr() const { return imageStr_; }
  void setImageStr(const std::string& value) { imageStr_ = value; }

 private:
  std::string userId_;
  std::string nickNmaeStr_;
  std::string imageStr_;
};
