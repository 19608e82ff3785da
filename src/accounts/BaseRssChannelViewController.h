#pragma once
// The base of the pages that show one content item of a channel or a public account, with its
// praise and comment counts. For now it shows its top bar with a way back and keeps the item's
// values it is opened with.

#include <string>

#include "app/LeastScreenController.h"

class BaseRssChannelViewController : public LeastScreenController {
 public:
  BaseRssChannelViewController() : LeastScreenController("详情") {}

  const std::string& contentId() const { return contentId_; }
  void setContentId(std::string value) { contentId_ = std::move(value); }
  const std::string& commentCount() const { return commentCount_; }
  void setCommentCount(std::string value) { commentCount_ = std::move(value); }
  const std::string& zanCount() const { return zanCount_; }
  void setZanCount(std::string value) { zanCount_ = std::move(value); }
  const std::string& isZan() const { return isZan_; }
  void setIsZan(std::string value) { isZan_ = std::move(value); }
  const std::string& ownerId() const { return ownerId_; }
  void setOwnerId(std::string value) { ownerId_ = std::move(value); }
  const std::string& infoId() const { return infoId_; }
  void setInfoId(std::string value) { infoId_ = std::move(value); }

 private:
  std::string contentId_;
  std::string commentCount_;
  std::string zanCount_;
  std::string isZan_;
  std::string ownerId_;
  std::string infoId_;
};
