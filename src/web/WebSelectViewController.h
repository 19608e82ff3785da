#pragma once
// The keyword page of a character: its name and realm, given before it is pushed.

#include <string>

#include "app/LeastScreenController.h"

class WebSelectViewController : public LeastScreenController {
 public:
  const std::string& name() const { return name_; }
  void setName(std::string value) { name_ = std::move(value); }
  const std::string& realm() const { return realm_; }
  void setRealm(std::string value) { realm_ = std::move(value); }

 private:
  std::string name_;
  std::string realm_;
};
