#pragma once
// The plain web page screen. For now it keeps the address, the title and whether the title
// bar shows, as given before it is pushed.

#include <string>

#include "app/LeastScreenController.h"

class OtherWebViewController : public LeastScreenController {
 public:
  std::string leastTitle() const override;
  const std::string& urlLink() const { return urlLink_; }
  void setUrlLink(std::string value) { urlLink_ = std::move(value); }
  const std::string& titletext() const { return titletext_; }
  void setTitletext(std::string value) { titletext_ = std::move(value); }
  const std::string& isShowTitle() const { return isShowTitle_; }
  void setIsShowTitle(std::string value) { isShowTitle_ = std::move(value); }

 private:
  std::string urlLink_;
  std::string titletext_;
  std::string isShowTitle_;
};
