#pragma once
// The public accounts of the signed-in user's games. For now it shows its titled top bar and the
// way back.

#include <cstdint>

#include "app/LeastScreenController.h"

class FindPageSetHobbyViewController : public LeastScreenController {
 public:
  FindPageSetHobbyViewController() : LeastScreenController("公众号") {}
};
