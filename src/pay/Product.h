#pragma once
// The goods record of one Alipay payment, made by the buy screen.

#include <cstdint>
#include <string>

struct Product {
  // The amount to pay in hundredths of a yuan (1990 is 19.90 yuan): whole numbers, so that no
  // amount is rounded on its way into the order.
  int64_t price = 0;
  std::string subject;
  std::string body;
  std::string orderId;
};
