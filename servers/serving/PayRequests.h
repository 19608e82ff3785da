#pragma once
// The purchase requests of the application stand-in, with the payment server's side of them: the
// demo goods ("601" opens an order for one and answers the good, priced from the stand-in's own
// goods table, with its orderCode), placing the order with its pay type ("606", a prepay id for
// WeChat Pay; the price is fixed here, from the table), its result ("608") and cancelling it
// ("604"). Orders belong to the user who opened them.
// An order counts as paid only on the payment services' own notice (never on the program's
// word), signed with the services' key, which the program never holds: an Alipay notice pays the
// placed Alipay order its "out_trade_no" names (the order code), at the order's own price; a WeChat
// Pay notice pays the placed order of its prepay id. A notice that does not match is refused and
// pays nothing; one for an order it paid before pays nothing more.

#include <filesystem>
#include <optional>
#include <string>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class CloudStorage;
class ServingStore;
struct HttpAnswer;
struct HttpRequestRecord;

class PayRequests {
 public:
  static constexpr const char* kAlipayNoticePath = "/gravon-payment/ali/notify";
  static constexpr const char* kWeChatNoticePath = "/gravon-payment/wx/notify";

  // `servicesKey`: the public half (PEM) of the key the payment services sign their notices with.
  PayRequests(ServingStore& store, std::string servicesKey);
  void addTo(RequestTable& table);
  // The demo goods, added once per state folder (also to folders made before), each with a
  // picture of the demo photos in the cloud storage (a good of a folder made before without one
  // gets it too).
  void seedOnce(CloudStorage& cloud, const std::filesystem::path& photoFolder);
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
  std::string servicesKey_;
};

}  // namespace serving
