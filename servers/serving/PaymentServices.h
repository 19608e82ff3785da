#pragma once
// The payment services as their stand-ins play them: the Alipay and WeChat Pay services' own
// servers, which take the payment their client on the device hands over (the order text the
// merchant signed; the client request signed with the merchant's key), check that the merchant
// made it, and then tell the merchant's server that it was paid with a notice signed by a key of
// their own. The merchant checks that signature with the services' public key; the program never
// holds the key, so no user can make a notice. A payment counts as taken only when the merchant
// took its notice; the client is answered so.
//   POST /pay-services/alipay/pay   form "order": {"resultStatus", "memo"} ("9000" when paid)
//   POST /pay-services/wechat/pay   form of the client request ("appid", "partnerid", "prepayid",
//                                   "noncestr", "timestamp", "package", "sign"):
//                                   {"errCode", "errStr"} (0 when paid)
// An empty prepay id is no order of the merchant's: the payment fails.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"

typedef struct evp_pkey_st EVP_PKEY;

namespace serving {

struct HttpAnswer;
struct HttpRequestRecord;

class PaymentServices {
 public:
  static constexpr const char* kAlipayPayPath = "/pay-services/alipay/pay";
  static constexpr const char* kWeChatPayPath = "/pay-services/wechat/pay";

  // The merchant as the services know it. Empty values match nothing: without them no payment
  // is taken.
  struct Merchant {
    std::string alipayPartner;
    std::string alipaySeller;
    // The order-signing key (its Base64 text or PEM); its public half checks the orders.
    std::string alipayKey;
    std::string weChatMerchantId;
    std::string weChatKey;

    // From the settings the program reads too: ZORVI_ALIPAY_PARTNER, ZORVI_ALIPAY_SELLER,
    // ZORVI_ALIPAY_KEY_FILE, ZORVI_WECHAT_PAY_MCH_ID and ZORVI_WECHAT_PAY_KEY.
    static Merchant fromEnvironment();
  };
  // Delivers a notice (a form) to the merchant's server at that path; whether it took it.
  using NoticeSink = std::function<bool(const std::string& path, const std::string& form)>;

  // Makes the services' own signing key.
  explicit PaymentServices(Merchant merchant);
  ~PaymentServices();
  PaymentServices(const PaymentServices&) = delete;
  PaymentServices& operator=(const PaymentServices&) = delete;

  // Where the merchant's server is (its base address, which an Alipay order's notice address
  // must start with) and how a notice reaches it. Set before the first payment.
  void setMerchantServer(std::string baseUrl, NoticeSink sink);
  // The public half of the services' signing key, as PEM.
  const std::string& publicKey() const { return publicKey_; }
  // The services' addresses; nothing for other paths.
  std::optional<HttpAnswer> page(const HttpRequestRecord& record);

 private:
  base::Json alipayPay(const std::string& body);
  base::Json weChatPay(const std::string& body);
  // The notice with its signature ("sign_type", "sign") as a form body.
  std::string signedForm(std::map<std::string, std::string> fields) const;

  Merchant merchant_;
  std::string merchantBase_;
  NoticeSink sink_;
  EVP_PKEY* key_ = nullptr;
  std::string publicKey_;
};

}  // namespace serving
