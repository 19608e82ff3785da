#pragma once
// The purchase screen of one good. For now it keeps the good's and the seller's ids given before
// it is pushed.

#include <string>

#include "app/LeastScreenController.h"

class PayViewController : public LeastScreenController {
 public:
  const std::string& goodsId() const { return goodsId_; }
  void setGoodsId(std::string value) { goodsId_ = std::move(value); }
  const std::string& sellerId() const { return sellerId_; }
  void setSellerId(std::string value) { sellerId_ = std::move(value); }

 private:
  std::string goodsId_;
  std::string sellerId_;
};
