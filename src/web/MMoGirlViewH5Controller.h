#pragma once
// The page of the day's guide girl, shown as a web page.

#include <string>

#include "app/LeastScreenController.h"

class MMoGirlViewH5Controller : public LeastScreenController {
 public:
};
