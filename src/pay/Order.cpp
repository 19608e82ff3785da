/*
 * Writes the order text by walking a table of names and field pointers, so the table's sequence is
 * the output's.
 */
#include "pay/Order.h"

#include <utility>

std::string Order::description() const {
  const std::pair<const char*, const std::optional<std::string>*> pairs[] = {
      {"partner", &partner},           {"seller_id", &seller},      {"out_trade_no", &tradeNO},
      {"subject", &productName},       {"body", &productDescription}, {"total_fee", &amount},
      {"notify_url", &notifyURL},      {"service", &service},       {"payment_type", &paymentType},
      {"_input_charset", &inputCharset}, {"it_b_pay", &itBPay},     {"show_url", &showUrl}};
  std::string text;
  for (const auto& [key, value] : pairs) {
    // Only an unset field is skipped; one holding an empty string is still written, as body="".
    if (!*value) continue;
    if (!text.empty()) text += '&';
    text += key;
    text += "=\"";
    text += **value;
    text += '"';
  }
  return text;
}
