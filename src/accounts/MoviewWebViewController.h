#pragma once
// The web page of one content item. For now it keeps the page's address besides the item's values.

#include <string>

#include "accounts/BaseRssChannelViewController.h"

class MoviewWebViewController : public BaseRssChannelViewController {
 public:
  const std::string& URL_LINK() const { return URL_LINK_; }
  void setURL_LINK(std::string value) { URL_LINK_ = std::move(value); }

 private:
  std::string URL_LINK_;
};
