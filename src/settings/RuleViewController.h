#pragma once
// The community rules of the application server ("content.html?10" below "/faq/"), opened from
// the notice of a banned account; its pages may also offer goods to buy.

#include <string>

#include "settings/FaqWebViewController.h"

class RuleViewController : public FaqWebViewController {
 public:
  static constexpr const char* kTitle = "Zorvi管理规定";

  // The page below "/faq/", set before the screen is shown.
  std::string myUrl;
  std::string pageAddress() const override { return faqAddress(myUrl); }

  void viewDidLoad() override {
    BaseViewController::viewDidLoad();
    setUpPage(kTitle);
  }

 protected:
  bool answersPurchase() const override { return true; }
};
