#pragma once
// The article screen of a public account. For now it keeps the article id given before it is
// pushed.

#include <string>

#include "app/LeastScreenController.h"

class RSSChannelDetailsViewController : public LeastScreenController {
 public:
  const std::string& detailMsgId() const { return detailMsgId_; }
  void setDetailMsgId(std::string value) { detailMsgId_ = std::move(value); }

 private:
  std::string detailMsgId_;
};
