#pragma once
// The fields of one Alipay order and its order text: key="value" pairs in the service's fixed
// order, joined by "&".

#include <optional>
#include <string>

class Order {
 public:
  std::optional<std::string> partner;
  std::optional<std::string> seller;
  std::optional<std::string> tradeNO;
  std::optional<std::string> productName;
  std::optional<std::string> productDescription;
  std::optional<std::string> amount;
  std::optional<std::string> notifyURL;
  std::optional<std::string> service;
  std::optional<std::string> paymentType;
  std::optional<std::string> inputCharset;
  std::optional<std::string> itBPay;
  std::optional<std::string> showUrl;

  // Each field that has a value as key="value" (nothing inside escaped); a field without one is
  // left out together with its "&".
  std::string description() const;
};
