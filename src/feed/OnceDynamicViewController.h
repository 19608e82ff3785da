#pragma once
// The detail screen of one post. For now it keeps the post id given before it is pushed, and the
// poster's picture, name and the time its opener shows at once while the post loads.

#include <string>

#include "app/LeastScreenController.h"

class OnceDynamicViewController : public LeastScreenController {
 public:
  const std::string& messageid() const { return messageid_; }
  void setMessageid(std::string value) { messageid_ = std::move(value); }
  const std::string& imgStr() const { return imgStr_; }
  void setImgStr(std::string value) { imgStr_ = std::move(value); }
  const std::string& nickNameStr() const { return nickNameStr_; }
  void setNickNameStr(std::string value) { nickNameStr_ = std::move(value); }
  // A post of the MoGirl board: its comments count as the board's.
  bool isMoGirl() const { return isMoGirl_; }
  void setIsMoGirl(bool value) { isMoGirl_ = value; }
  const std::string& timeStr() const { return timeStr_; }
  void setTimeStr(std::string value) { timeStr_ = std::move(value); }

 private:
  std::string messageid_;
  std::string imgStr_;
  std::string nickNameStr_;
  std::string timeStr_;
  bool isMoGirl_ = false;
};
