#pragma once
// The purchase requests of the application stand-in, with the payment server's side of them: the
// demo goods ("601" opens an order for one and answers the good with its orderCode), placing the
// order with its pay type ("606", a prepay id for WeChat Pay), its result ("608": paid, as the
// payment server that had the service's notice, when it was placed and not cancelled) and
// cancelling it ("604"). Orders belong to the user who opened them.

#include <string>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class ServingStore;

class PayRequests {
 public:
  explicit PayRequests(ServingStore& store);
  void addTo(RequestTable& table);
  // The demo goods, added once per state folder (also to folders made before).
  void seedOnce();

 private:
  base::Json openOrder(const std::string& me, const AppRequest& request);
  base::Json placeOrder(const std::string& me, const AppRequest& request);
  base::Json orderResult(const std::string& me, const AppRequest& request);
  base::Json cancelOrder(const std::string& me, const AppRequest& request);

  ServingStore& store_;
};

}  // namespace serving
