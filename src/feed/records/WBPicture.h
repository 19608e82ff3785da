#pragma once
// One picture of a post: its key and full-size address.

#include <string>

#include "feed/records/BaseCircleModel.h"

class WBPicture : public BaseCircleModel {
 public:
  std::string picId;
  std::string picUrl;
};
