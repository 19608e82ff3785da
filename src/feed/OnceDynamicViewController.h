#pragma once
// The detail screen of one post. For now it keeps the post id given before it is pushed.

#include <string>

#include "app/LeastScreenController.h"

class OnceDynamicViewController : public LeastScreenController {
 public:
  const std::string& messageid() const { return messageid_; }
  void setMessageid(std::string value) { messageid_ = std::move(value); }

 private:
  std::string messageid_;
};
