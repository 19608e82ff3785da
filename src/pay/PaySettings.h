#pragma once
// The merchant's values of the two payment services: settings read from the environment, with no
// values of their own in the program. Unset, a payment that needs one is refused with the
// payment manager's alert.
//   ZORVI_WECHAT_PAY_MCH_ID   the merchant id at WeChat Pay
//   ZORVI_WECHAT_PAY_KEY      the WeChat Pay signing key (signs only, never sent)
//   ZORVI_ALIPAY_PARTNER      the partner id at Alipay
//   ZORVI_ALIPAY_SELLER       the seller's Alipay account
//   ZORVI_ALIPAY_KEY_FILE     a file holding the order-signing RSA private key (PKCS#8, PEM or
//                             one Base64 line); only its text is kept, in memory
//   ZORVI_PAYMENT_SERVER      the payment server's base address (its notification address is
//                             this followed by "/gravon-payment/ali/notify")
// The WeChat application id is the program's registration (AppConfig::weChatAppId).

#include <string>

class PaySettings {
 public:
  static std::string weChatAppId();
  static std::string weChatMerchantId();
  static std::string weChatPayKey();
  static std::string alipayPartner();
  static std::string alipaySeller();
  // The key's Base64 text without PEM lines or line breaks; "" when unset or unreadable.
  static std::string alipayPrivateKey();
  // "" when the payment server is unset.
  static std::string alipayNotifyUrl();
};
