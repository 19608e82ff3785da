/*
 * Hands a payment's fields to a service whose base address comes from the environment, and gives
 * the caller its JSON object or nothing. The address is read again at each use, so no
 * configuration is cached. hand() returns at once; a caller learns of a missing service, a failed
 * post or an unusable answer in the same way, as nullopt.
 */
#include "sdk/PaymentService.h"

#include <cstdlib>
#include <memory>

#include "base/Log.h"
#include "base/PercentEscape.h"
#include "base/Queue.h"
#include "io/HttpClient.h"

namespace sdk {

namespace {

std::string paymentServiceAddress() {
  // getenv gives null for an unset variable, which must not reach the std::string constructor.
  // Trailing slashes are then dropped so that a path with its own leading slash joins with just
  // one; a value made only of slashes ends up empty and counts as no service.
  const char* value = std::getenv(PaymentService::kAddressVariable);
  std::string address = value ? value : "";
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

}  // namespace

bool PaymentService::available() {
  const std::string address = paymentServiceAddress();
  return address.starts_with("http://") || address.starts_with("https://");
}

void PaymentService::hand(const std::string& path, const Fields& fields,
                          std::function<void(const std::optional<base::Json>& answer)> then) {
  auto done = std::make_shared<std::function<void(const std::optional<base::Json>&)>>(std::move(then));
  if (!available()) {
    // Even without a service the callback is queued, so it does not run inside hand().
    base::Queue::main().async([done] {
      if (*done) (*done)(std::nullopt);
    });
    return;
  }
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += base::percentEscapeValue(name) + "=" + base::percentEscapeValue(value);
  }
  io::HttpClient client;
  client.post(
      paymentServiceAddress() + path, std::move(body), "application/x-www-form-urlencoded",
      [done](const io::HttpOperationRef&, const base::Json& answer) {
        // A JSON array, string or null is turned into nothing, which lets receivers look up
        // members by name without checking the type again.
        if (*done) (*done)(answer.is_object() ? std::optional<base::Json>(answer) : std::nullopt);
      },
      [done](const io::HttpOperationRef&, const io::HttpError& error) {
        base::log::info("payment service: a payment could not be handed over: " + error.text);
        if (*done) (*done)(std::nullopt);
      });
}

}  // namespace sdk
