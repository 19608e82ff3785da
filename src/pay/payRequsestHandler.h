#pragma once
// Builds and signs the client request of one WeChat Pay payment from the prepay id the server
// gave. The price and the name take no part in it.

#include <map>
#include <optional>
#include <string>

class payRequsestHandler {
 public:
  using Request = std::map<std::string, std::string>;
  static constexpr const char* kNoPrepayId = "获取prepayid失败！";

  // Empties the debug text and keeps both ids; true.
  bool init(std::string app_id, std::string mch_id);
  void setKey(std::string key) { spkey_ = std::move(key); }
  std::string getDebugifo();

  // WeChat Pay's signature of the app payment request: the entries by key ascending (runs of
  // digits by value), empty values and "sign"/"key" left out, as key=value&..., then
  // "key=" and the signing key; the upper-case MD5 of that text.
  std::string createMd5Sign(const Request& request) const;
  // The text createMd5Sign digests.
  std::string signedText(const Request& request) const;
  // {appid, noncestr, package, partnerid, timestamp, prepayid, sign}; nothing (and a line of the
  // debug text) without a prepay id. The time stamp is the process clock's whole seconds and
  // the nonce its upper-case MD5.
  std::optional<Request> sendPay_demo(const std::optional<std::string>& prepayid, double order_price,
                                      const std::string& order_name);

  const std::string& appid() const { return appid_; }
  const std::string& mchid() const { return mchid_; }

 private:
  std::string debugInfo_;
  std::string appid_;
  std::string mchid_;
  std::string spkey_;
};
