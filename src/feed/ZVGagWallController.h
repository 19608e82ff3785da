#pragma once
// The gag wall: the board of jokes players share.

#include <string>

#include "app/BaseViewController.h"

class ZVGagWallController : public BaseViewController {
 public:
};
