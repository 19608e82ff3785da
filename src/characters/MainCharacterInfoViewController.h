#pragma once
// The base of the character information pages: the address of the page it shows.

#include <string>

#include "app/BaseViewController.h"

class MainCharacterInfoViewController : public BaseViewController {
 public:
  const std::string& myURL() const { return myURL_; }
  void setMyURL(std::string value) { myURL_ = std::move(value); }

 private:
  std::string myURL_;
};
