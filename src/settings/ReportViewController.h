#pragma once
// The report form. For now it keeps what is reported (a group, a user, a channel's content item)
// and the kind of report, as given before it is pushed.

#include <cstdint>
#include <string>

#include "app/LeastScreenController.h"

class ReportViewController : public LeastScreenController {
 public:
  ReportViewController() : LeastScreenController("举报") {}
  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string value) { groupId_ = std::move(value); }
  const std::string& userId() const { return userId_; }
  void setUserId(std::string value) { userId_ = std::move(value); }
  const std::string& repoType() const { return repoType_; }
  void setRepoType(std::string value) { repoType_ = std::move(value); }
  // The reported content item of a channel (kind "5").
  const std::string& channelContentId() const { return channelContentId_; }
  void setChannelContentId(std::string value) { channelContentId_ = std::move(value); }

 private:
  std::string groupId_;
  std::string userId_;
  std::string repoType_;
  std::string channelContentId_;
};
