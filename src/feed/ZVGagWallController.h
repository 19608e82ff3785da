#pragma once
// The gag wall: the board of jokes players share.

#include <string>

#include "app/LeastScreenController.h"

class ZVGagWallController : public LeastScreenController {
 public:
};
