#pragma once
// The comments page of a post, judgement or photo. For now it shows its titled top bar with the
// back button and keeps what its opener tells it.

#include <cstdint>
#include <string>

#include "app/LeastScreenController.h"

class ReplyViewController : public LeastScreenController {
 public:
  ReplyViewController() : LeastScreenController("评论") {}

  bool isPushByMyself() const { return isPushByMyself_; }
  void setIsPushByMyself(bool value) { isPushByMyself_ = value; }
  const std::string& messageid() const { return messageid_; }
  void setMessageid(const std::string& value) { messageid_ = value; }
  bool isHaveArticle() const { return isHaveArticle_; }
  void setIsHaveArticle(bool value) { isHaveArticle_ = value; }
  bool isPigPage() const { return isPigPage_; }
  void setIsPigPage(bool value) { isPigPage_ = value; }
  const std::string& pageMark() const { return pageMark_; }
  void setPageMark(const std::string& value) { pageMark_ = value; }
  int64_t indexRow() const { return indexRow_; }
  void setIndexRow(int64_t value) { indexRow_ = value; }

 private:
  bool isPushByMyself_ = false;
  std::string messageid_;
  bool isHaveArticle_ = false;
  bool isPigPage_ = false;
  std::string pageMark_;
  int64_t indexRow_ = 0;
};
