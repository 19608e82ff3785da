#pragma once
// A screen whose own part of the app is not built yet: it shows the standard top bar with the
// screen's title and the back button, so that the user can always go back from it.

#include <string>

#include "app/screen/BaseViewController.h"

class LeastScreenController : public BaseViewController {
 public:
  LeastScreenController() = default;
  explicit LeastScreenController(std::string title) : leastTitle_(std::move(title)) {}

  void viewDidLoad() override;
  // The top bar's title; screens whose title comes with what they are given override it.
  virtual std::string leastTitle() const { return leastTitle_; }

 private:
  std::string leastTitle_;
};
