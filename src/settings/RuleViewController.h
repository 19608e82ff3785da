#pragma once
// The rules web page. For now it keeps the page path it is opened for.

#include <cstdint>
#include <string>

#include "app/LeastScreenController.h"

class RuleViewController : public LeastScreenController {
 public:
  RuleViewController() : LeastScreenController("规则") {}
  std::string myUrl;
};
