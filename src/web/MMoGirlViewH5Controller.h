#pragma once
// The page of the day's guide girl, shown as a web page.

#include <string>

#include "app/BaseViewController.h"

class MMoGirlViewH5Controller : public BaseViewController {
 public:
};
