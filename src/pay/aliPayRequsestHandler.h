#pragma once
// Writes and signs the order text of one Alipay payment from a goods record.

#include <string>

struct Product;

class aliPayRequsestHandler {
 public:
  static constexpr const char* kMissingValues = "缺少partner或者seller或者私钥。";
  static constexpr const char* kSigningFailed = "订单签名失败。";
  // The host name of the service's mobile site, the order's show_url.
  static constexpr const char* kShowUrl = "m.alipay.com";

  // Empties the debug text and keeps the four values; true.
  bool init(std::string scheme, std::string paratner, std::string seller, std::string notifyurl);
  void setPrivateKey(std::string privateKey) { m_privatekey = std::move(privateKey); }
  // The signed order text; the empty text (and a line of the debug text) when the partner id,
  // the seller account or the key is missing, or when no signature could be made.
  std::string sendPay(const Product& product);
  // The debug text, emptied.
  std::string getDebugifo();

  std::string app_Scheme;

 private:
  std::string debugInfo_;
  std::string m_pratner;
  std::string m_seller;
  std::string m_notifyurl;
  std::string m_privatekey;
};
