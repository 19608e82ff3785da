#pragma once
// The video page of one content item. For now it keeps the video's page address, its title,
// summary and cover besides the item's values.

#include <string>

#include "accounts/BaseRssChannelViewController.h"

class KRVideoViewController : public BaseRssChannelViewController {
 public:
  const std::string& URL_LINK() const { return URL_LINK_; }
  void setURL_LINK(std::string value) { URL_LINK_ = std::move(value); }
  const std::string& titleStr() const { return titleStr_; }
  void setTitleStr(std::string value) { titleStr_ = std::move(value); }
  const std::string& contentStr() const { return contentStr_; }
  void setContentStr(std::string value) { contentStr_ = std::move(value); }
  const std::string& playerUrl() const { return playerUrl_; }
  void setPlayerUrl(std::string value) { playerUrl_ = std::move(value); }

 private:
  std::string URL_LINK_;
  std::string titleStr_;
  std::string contentStr_;
  std::string playerUrl_;
};
