#pragma once
// The purchase requests of the application stand-in, with the payment server's side of them: the
// demo goods ("601" opens an order for one and answers the good, priced from the stand-in's own
// goods table, with its orderCode), placing the order with its pay type ("606", a prepay id for
// WeChat Pay; the price is fixed here, from the table), its result ("608") and cancelling it
// ("604"). Orders belong to the user who opened them.
// An order counts as paid only on the payment services' own notice, which their stand-ins post
// to the payment server's addresses (never on the program's word): an Alipay order text whose
// merchant signature, partner, seller and amount match, paying the oldest placed Alipay order of
// that good (the order text names no order of the stand-in's); or a WeChat Pay request whose
// signature and merchant match, paying the placed order of its prepay id. A notice that does not
// match is refused and pays nothing.

#include <optional>
#include <string>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class ServingStore;
struct HttpAnswer;
struct HttpRequestRecord;

class PayRequests {
 public:
  static constexpr const char* kAlipayNoticePath = "/gravon-payment/ali/notify";
  static constexpr const char* kWeChatNoticePath = "/gravon-payment/wx/notify";

  // The merchant's values the services' notices are checked against. Empty values match
  // nothing: without them no order is ever paid.
  struct Merchant {
    std::string alipayPartner;
    std::string alipaySeller;
    // The order-signing key (its Base64 text or PEM); the public half checks the signature.
    std::string alipayKey;
    std::string weChatMerchantId;
    std::string weChatKey;

    // From the settings the program reads too: ZORVI_ALIPAY_PARTNER, ZORVI_ALIPAY_SELLER,
    // ZORVI_ALIPAY_KEY_FILE, ZORVI_WECHAT_PAY_MCH_ID and ZORVI_WECHAT_PAY_KEY.
    static Merchant fromEnvironment();
  };

  PayRequests(ServingStore& store, Merchant merchant);
  void addTo(RequestTable& table);
  // The demo goods, added once per state folder (also to folders made before).
  void seedOnce();
  // The payment server's notice addresses; nothing for other paths.
  std::optional<HttpAnswer> page(const HttpRequestRecord& record);

 private:
  base::Json openOrder(const std::string& me, const AppRequest& request);
  base::Json placeOrder(const std::string& me, const AppRequest& request);
  base::Json orderResult(const std::string& me, const AppRequest& request);
  base::Json cancelOrder(const std::string& me, const AppRequest& request);
  // Whether the notice paid an order (or had paid it before).
  bool alipayNotice(const std::string& body);
  bool weChatNotice(const std::string& body);

  ServingStore& store_;
  Merchant merchant_;
};

}  // namespace serving
