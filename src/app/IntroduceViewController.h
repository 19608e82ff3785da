#pragma once
// The introduction screen shown whenever nobody is signed in. For now only the screen itself:
// the pages and the sign-in and registration buttons come with the first-run guides.

#include "ui/ViewController.h"

class IntroduceViewController : public ui::ViewController {
 public:
  IntroduceViewController() = default;
};
