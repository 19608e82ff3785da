#include "serving/PaymentServices.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "base/Clock.h"
#include "base/Digest.h"
#include "base/Log.h"
#include "base/LogBounds.h"
#include "base/PercentEscape.h"
#include "serving/LoopbackHttpServer.h"
#include "serving/PayRequests.h"
#include "serving/PaySignatures.h"

namespace serving {

namespace {

std::string paymentEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A number of the service's own: `count` random decimal digits.
std::string paymentDigits(size_t count) {
  std::string digits;
  while (digits.size() < count) {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) continue;
    for (const unsigned char byte : bytes)
      if (byte < 250 && digits.size() < count) digits += static_cast<char>('0' + byte % 10);
  }
  return digits;
}

std::string paymentField(const std::map<std::string, std::string>& fields, const char* name) {
  const auto found = fields.find(name);
  return found == fields.end() ? std::string() : found->second;
}

}  // namespace

PaymentServices::Merchant PaymentServices::Merchant::fromEnvironment() {
  Merchant merchant;
  merchant.alipayPartner = paymentEnvironment("ZORVI_ALIPAY_PARTNER");
  merchant.alipaySeller = paymentEnvironment("ZORVI_ALIPAY_SELLER");
  if (const std::string file = paymentEnvironment("ZORVI_ALIPAY_KEY_FILE"); !file.empty()) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    merchant.alipayKey = text.str();
  }
  merchant.weChatMerchantId = paymentEnvironment("ZORVI_WECHAT_PAY_MCH_ID");
  merchant.weChatKey = paymentEnvironment("ZORVI_WECHAT_PAY_KEY");
  return merchant;
}

PaymentServices::PaymentServices(Merchant merchant) : merchant_(std::move(merchant)) {
  key_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  if (!key_) {
    base::log::error("payment services: no signing key could be made; no payment is taken");
    return;
  }
  if (BIO* out = BIO_new(BIO_s_mem())) {
    if (PEM_write_bio_PUBKEY(out, key_) == 1) {
      char* data = nullptr;
      const long size = BIO_get_mem_data(out, &data);
      if (size > 0 && data) publicKey_.assign(data, static_cast<size_t>(size));
    }
    BIO_free(out);
  }
}

PaymentServices::~PaymentServices() { EVP_PKEY_free(key_); }

void PaymentServices::setMerchantServer(std::string baseUrl, NoticeSink sink) {
  merchantBase_ = std::move(baseUrl);
  sink_ = std::move(sink);
}

std::optional<HttpAnswer> PaymentServices::page(const HttpRequestRecord& record) {
  const std::string path = record.path.substr(0, record.path.find('?'));
  if (path != kAlipayPayPath && path != kWeChatPayPath) return std::nullopt;
  if (record.method != "POST") return HttpAnswer{405, "text/plain;charset=UTF-8", "method not allowed"};
  const base::Json answer = path == kAlipayPayPath ? alipayPay(record.body) : weChatPay(record.body);
  return HttpAnswer{200, "application/json;charset=UTF-8", base::toJsonText(answer)};
}

std::string PaymentServices::signedForm(std::map<std::string, std::string> fields) const {
  fields["sign_type"] = PaySignatures::kNoticeSignType;
  const std::string text = PaySignatures::noticeText(fields);
  std::string signature(64, '\0');
  size_t length = signature.size();
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!key_ || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_) != 1 ||
      EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                     reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 1)
    return {};
  signature.resize(length);
  fields["sign"] = base::base64Encode(signature);
  std::string form;
  for (const auto& [name, value] : fields) {
    if (!form.empty()) form += '&';
    form += base::percentEscapeValue(name) + "=" + base::percentEscapeValue(value);
  }
  return form;
}

base::Json PaymentServices::alipayPay(const std::string& body) {
  auto refused = [](const std::string& why) {
    base::log::warn("payment services: an Alipay payment was refused: " + why);
    return base::Json{{"resultStatus", "4000"}, {"memo", "支付失败"}};
  };
  const auto fields = PaySignatures::formFields(body);
  const std::string text = fields ? paymentField(*fields, "order") : std::string();
  // The signed text is everything before the signature.
  const size_t signAt = text.find("&sign=\"");
  if (signAt == std::string::npos) return refused("an order without the merchant's signature");
  const std::string signedText = text.substr(0, signAt);
  std::map<std::string, std::string> order;
  for (auto& [name, value] : PaySignatures::alipayFields(signedText)) order.emplace(name, value);
  std::map<std::string, std::string> signature;
  for (auto& [name, value] : PaySignatures::alipayFields(text.substr(signAt + 1))) signature.emplace(name, value);
  if (merchant_.alipayKey.empty() || paymentField(signature, "sign_type") != "RSA" ||
      !PaySignatures::alipaySignatureMatches(signedText, paymentField(signature, "sign"), merchant_.alipayKey))
    return refused("an order the merchant did not sign");
  if (merchant_.alipayPartner.empty() || paymentField(order, "partner") != merchant_.alipayPartner ||
      paymentField(order, "seller_id") != merchant_.alipaySeller)
    return refused("an order for another merchant");
  const std::string notifyUrl = paymentField(order, "notify_url");
  if (merchantBase_.empty() || !notifyUrl.starts_with(merchantBase_ + "/") || !sink_)
    return refused("an order whose notice address is not the merchant's server");
  const std::string form = signedForm({{"notify_type", "trade_status_sync"},
                                       {"notify_id", paymentDigits(24)},
                                       {"notify_time", std::to_string(static_cast<int64_t>(base::now()))},
                                       {"trade_no", "2026" + paymentDigits(24)},
                                       {"out_trade_no", paymentField(order, "out_trade_no")},
                                       {"subject", paymentField(order, "subject")},
                                       {"total_fee", paymentField(order, "total_fee")},
                                       {"trade_status", "TRADE_SUCCESS"},
                                       {"partner", merchant_.alipayPartner},
                                       {"seller_id", merchant_.alipaySeller}});
  if (form.empty()) return refused("no notice could be signed");
  if (!sink_(notifyUrl.substr(merchantBase_.size()), form)) return refused("the merchant did not take the notice");
  return base::Json{{"resultStatus", "9000"}, {"memo", ""}};
}

base::Json PaymentServices::weChatPay(const std::string& body) {
  auto refused = [](const std::string& why) {
    base::log::warn("payment services: a WeChat Pay payment was refused: " + why);
    return base::Json{{"errCode", -1}, {"errStr", "支付失败"}};
  };
  const auto form = PaySignatures::formFields(body);
  if (!form) return refused("a request that is no form");
  std::map<std::string, std::string> request;
  for (const char* name : {"appid", "noncestr", "package", "partnerid", "prepayid", "timestamp"})
    request[name] = paymentField(*form, name);
  const std::string sign = paymentField(*form, "sign");
  if (merchant_.weChatKey.empty() || sign.empty() || PaySignatures::weChatPaySign(request, merchant_.weChatKey) != sign)
    return refused("a request the merchant's key did not sign");
  if (merchant_.weChatMerchantId.empty() || request["partnerid"] != merchant_.weChatMerchantId)
    return refused("a request for another merchant");
  if (request["appid"].empty()) return refused("a request of no application");
  if (request["prepayid"].empty()) return refused("a request for no prepaid order");
  if (merchantBase_.empty() || !sink_) return refused("no merchant server to tell");
  const std::string notice = signedForm({{"result_code", "SUCCESS"},
                                         {"appid", request["appid"]},
                                         {"partnerid", request["partnerid"]},
                                         {"prepayid", request["prepayid"]},
                                         {"transaction_id", "4200" + paymentDigits(24)},
                                         {"nonce_str", paymentDigits(16)}});
  if (notice.empty()) return refused("no notice could be signed");
  if (!sink_(PayRequests::kWeChatNoticePath, notice)) return refused("the merchant did not take the notice");
  return base::Json{{"errCode", 0}, {"errStr", ""}};
}

}  // namespace serving
