#pragma once
// The details of titles, paged from the one shown first. For now it keeps what it is given.

#include <cstdint>
#include <string>

#include "app/LeastScreenController.h"
#include "base/Json.h"

class TitleObjDetailViewController : public LeastScreenController {
 public:
  TitleObjDetailViewController() : LeastScreenController("头衔详情") {}
  base::Json titleObjArray = base::Json::array();
  int64_t showIndex = 0;
  bool isFriendTitle = false;
};
