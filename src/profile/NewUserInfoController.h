#pragma once
// The page of one user; its opener tells it whose page it is and its own class name, which the
// page passes on with its user-info fetch.

#include <string>

#include "app/BaseViewController.h"

class NewUserInfoController : public BaseViewController {
 public:
  const std::string& userId() const { return userId_; }
  void setUserId(const std::string& userId) { userId_ = userId; }
  const std::string& getClassName() const { return className_; }
  void setClassName(const std::string& className) { className_ = className; }
  // A user dictionary the page shows at once while the full profile loads.
  const base::Json& tempUserInfo() const { return tempUserInfo_; }
  void setTempUserInfo(const base::Json& user) { tempUserInfo_ = user; }

  void viewDidLoad() override;

 private:
  std::string userId_;
  std::string className_;
  base::Json tempUserInfo_;
};
