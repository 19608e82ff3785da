/*
 * Both payments take the same path: a handler gets the merchant's settings and builds the signed
 * order or request, and when it yields none its debug text is shown as an alert. An Alipay
 * callback waits in pendingAlipay_ until alipayResult hands it the result, while for WeChat only
 * the hand-over itself is reported.
 */
#include "pay/PayManager.h"

#include <memory>

#include "base/Log.h"
#include "pay/PaySettings.h"
#include "pay/Product.h"
#include "pay/aliPayRequsestHandler.h"
#include "pay/payRequsestHandler.h"
#include "sdk/Alipay.h"
#include "sdk/WeChat.h"
#include "ui/AlertView.h"

PayManager& PayManager::sharedPayManager() {
  static PayManager instance;
  return instance;
}

void PayManager::alert(const std::string& title, const std::string& msg) {
  auto view = std::make_shared<ui::AlertView>(title, msg, std::weak_ptr<ui::AlertViewDelegate>(), "OK");
  view->show();
}

bool PayManager::sendPayForAli(const Product& product, AlipayCallback callback) {
  aliPayRequsestHandler handler;
  handler.init(kAppScheme, PaySettings::alipayPartner(), PaySettings::alipaySeller(),
               PaySettings::alipayNotifyUrl());
  handler.setPrivateKey(PaySettings::alipayPrivateKey());
  const std::string order = handler.sendPay(product);
  if (order.empty()) {
    alert(kAlertTitle, handler.getDebugifo());
    return false;
  }
  // Stored before the hand-over because the client may answer during payOrder; a callback still
  // waiting from an earlier payment is replaced.
  pendingAlipay_ = std::move(callback);
  return sdk::Alipay::shared().payOrder(order, kAppScheme, [](const sdk::Alipay::Result& result) {
    base::Json text = base::Json::object();
    for (const auto& [key, value] : result) text[key] = value;
    PayManager::sharedPayManager().alipayResult(text);
  });
}

void PayManager::alipayResult(const base::Json& result) {
  // Taken out and cleared before the call, so a second result finds nothing to call, and a
  // callback that starts another payment does not have the new one wiped.
  AlipayCallback callback = std::move(pendingAlipay_);
  pendingAlipay_ = nullptr;
  if (callback) callback(result);
}

bool PayManager::sendPayForWx(const std::optional<std::string>& prepayId, double order_price,
                              const std::string& order_name) {
  payRequsestHandler handler;
  handler.init(PaySettings::weChatAppId(), PaySettings::weChatMerchantId());
  handler.setKey(PaySettings::weChatPayKey());
  const auto request = handler.sendPay_demo(prepayId, order_price, order_name);
  if (!request) {
    alert(kAlertTitle, handler.getDebugifo());
    return false;
  }
  sdk::WeChat::PayRequest pay;
  // The handler must fill all seven keys read here, with the timestamp as decimal text for stoll.
  pay.openID = request->at("appid");
  pay.partnerId = request->at("partnerid");
  pay.prepayId = request->at("prepayid");
  pay.nonceStr = request->at("noncestr");
  pay.timeStamp = std::stoll(request->at("timestamp"));
  pay.package = request->at("package");
  pay.sign = request->at("sign");
  if (sdk::WeChat::shared().pay(pay)) return true;
  base::log::info("pay: the WeChat client took no payment");
  return false;
}
