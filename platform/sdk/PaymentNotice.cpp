/*
 * Form-encodes a list of fields, posts them to a merchant's address and reduces every outcome to
 * one bool: true only when the reply body is exactly "success". A refused address, a failed post
 * and any other reply all give false. The object keeps no state; the caller's function is what
 * links the post to its result.
 */
#include "sdk/PaymentNotice.h"

#include <memory>

#include "base/Log.h"
#include "base/PercentEscape.h"
#include "base/Queue.h"
#include "io/HttpClient.h"

namespace sdk {

void PaymentNotice::post(const std::string& address, const Fields& fields,
                         std::function<void(bool taken)> then) {
  // The comparison is case-sensitive, so a scheme in capitals is refused too.
  if (!address.starts_with("http://") && !address.starts_with("https://")) {
    base::Queue::main().async([then = std::move(then)] {
      if (then) then(false);
    });
    return;
  }
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    // Names and values are escaped before joining, so an '&' or '=' inside them cannot split a
    // field. The pairs a,1 and b,2 become "a=1&b=2", in the caller's order.
    body += base::percentEscapeValue(name) + "=" + base::percentEscapeValue(value);
  }
  io::HttpClient client;
  client.setAcceptableContentTypes({});
  client.setAllowsFragments(true);
  // Both callbacks need the same function, which is moved only once, so they share ownership of
  // it.
  auto done = std::make_shared<std::function<void(bool)>>(std::move(then));
  client.post(
      address, std::move(body), "application/x-www-form-urlencoded",
      [done](const io::HttpOperationRef& operation, const base::Json&) {
        // The services' convention: the merchant answers "success" when it took the notice.
        const bool taken = operation->responseString() == "success";
        if (!taken) base::log::info("payment service: the merchant did not take a notice");
        if (*done) (*done)(taken);
      },
      [done](const io::HttpOperationRef&, const io::HttpError&) {
        base::log::info("payment service: a notice could not be delivered");
        if (*done) (*done)(false);
      });
}

}  // namespace sdk
