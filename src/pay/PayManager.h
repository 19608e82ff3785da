#pragma once
// The one place that talks to the two payment clients: an Alipay order is written, signed and
// handed to the Alipay client; a WeChat Pay request is built, signed and handed to the WeChat
// client. Neither outcome is judged here: the Alipay result goes to the caller's block, the
// WeChat answer reaches the application delegate, which posts "wxPaySuccessful".

#include <functional>
#include <optional>
#include <string>

#include "base/Json.h"

struct Product;

class PayManager {
 public:
  static constexpr const char* kAppScheme = "zorvishijie";
  static constexpr const char* kAlertTitle = "提示信息";
  // The Alipay client's result: {"resultStatus", "memo", "result"}.
  using AlipayCallback = std::function<void(const base::Json& result)>;

  static PayManager& sharedPayManager();
  PayManager(const PayManager&) = delete;
  PayManager& operator=(const PayManager&) = delete;

  // Signs the order and hands it to the Alipay client; the callback gets the client's result
  // once, whether the client answers at once or through the program's address scheme. Without a
  // signed order nothing goes out, the alert "提示信息" says why and the callback is never called.
  // True when the client has the order.
  bool sendPayForAli(const Product& product, AlipayCallback callback);
  // A result of the Alipay client that reached the program through its address scheme: the
  // callback of the payment on its way gets it (and is dropped).
  void alipayResult(const base::Json& result);
  // Signs the client request of the prepay id and hands it to the WeChat client; without a prepay
  // id the alert "提示信息" says "获取prepayid失败！" and nothing goes out. True when the client
  // has the request.
  bool sendPayForWx(const std::optional<std::string>& prepayId, double order_price,
                    const std::string& order_name);
  // An alert with the title, the message and the single button "OK".
  static void alert(const std::string& title, const std::string& msg);

 private:
  PayManager() = default;

  AlipayCallback pendingAlipay_;
};
