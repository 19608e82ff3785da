#pragma once
// The search of players by game character. For now it shows its titled top bar and the way back.

#include "app/LeastScreenController.h"

class SearchJSViewController : public LeastScreenController {
 public:
  SearchJSViewController() : LeastScreenController("通过游戏角色查找") {}
};
