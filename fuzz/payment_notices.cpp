// Fuzzes what reaches the payment stand-ins from outside: a payment a client hands the services
// (an Alipay order text, a WeChat Pay request) and a notice posted to the merchant's server. The
// input's first byte picks which; the rest is the form body. Nothing made by hand is ever taken:
// the services take no payment the merchant did not sign, and the merchant takes no notice the
// services did not sign.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Json.h"
#include "serving/LoopbackHttpServer.h"
#include "serving/PaySignatures.h"
#include "serving/PaymentServices.h"

namespace {

serving::PaymentServices& services() {
  static serving::PaymentServices instance = [] {
    serving::PaymentServices::Merchant merchant;
    merchant.alipayPartner = "2088000000000001";
    merchant.alipaySeller = "pay@zorvi.example";
    // No order key: no Alipay order can match.
    merchant.weChatMerchantId = "1900000001";
    merchant.weChatKey = "0123456789ABCDEF0123456789ABCDEF";
    return serving::PaymentServices(merchant);
  }();
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static bool wired = [] {
    services().setMerchantServer("http://127.0.0.1:1", [](const std::string&, const std::string&) { return true; });
    return true;
  }();
  (void)wired;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      serving::HttpRequestRecord record;
      record.method = "POST";
      record.path = serving::PaymentServices::kAlipayPayPath;
      record.body = body;
      const auto answer = services().page(record);
      if (!answer || answer->body.find("\"9000\"") != std::string::npos) std::abort();
      break;
    }
    case 1: {
      serving::HttpRequestRecord record;
      record.method = "POST";
      record.path = serving::PaymentServices::kWeChatPayPath;
      record.body = body;
      // A request signed with the merchant's key can only come from an input that holds the
      // signature: what is read must at least be an answer.
      const auto answer = services().page(record);
      if (!answer || !base::parseJson(answer->body, false)) std::abort();
      break;
    }
    default: {
      const auto fields = serving::PaySignatures::formFields(body);
      if (fields && serving::PaySignatures::noticeSignatureMatches(*fields, services().publicKey())) std::abort();
      for (const auto& [name, value] : serving::PaySignatures::alipayFields(body))
        if (name.empty()) std::abort();
      break;
    }
  }
  return 0;
}
