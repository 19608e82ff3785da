#include "serving/PaySignatures.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

#include "base/Digest.h"
#include "base/PercentEscape.h"

namespace serving {

namespace {

struct PayBioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct PayKeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PayDigestFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// The key's Base64 text without PEM lines or white space.
std::string payKeyBody(const std::string& key) {
  std::string body;
  size_t start = 0;
  while (start < key.size()) {
    size_t end = key.find('\n', start);
    if (end == std::string::npos) end = key.size();
    const std::string_view line(key.data() + start, end - start);
    if (!line.starts_with("-----"))
      for (const char c : line)
        if (c != '\r' && c != ' ' && c != '\t') body += c;
    start = end + 1;
  }
  return body;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> PaySignatures::alipayFields(std::string_view order) {
  std::vector<std::pair<std::string, std::string>> fields;
  size_t at = 0;
  while (at < order.size()) {
    const size_t equals = order.find("=\"", at);
    if (equals == std::string_view::npos || equals == at) return {};
    const size_t close = order.find('"', equals + 2);
    if (close == std::string_view::npos) return {};
    fields.emplace_back(std::string(order.substr(at, equals - at)),
                        std::string(order.substr(equals + 2, close - equals - 2)));
    at = close + 1;
    if (at == order.size()) break;
    if (order[at] != '&') return {};
    ++at;
  }
  return fields;
}

bool PaySignatures::alipaySignatureMatches(const std::string& text, const std::string& signature,
                                           const std::string& key) {
  const auto unescaped = base::percentUnescape(signature);
  const auto bytes = unescaped ? base::base64Decode(*unescaped) : std::nullopt;
  const std::string body = payKeyBody(key);
  if (!bytes || bytes->empty() || body.empty()) return false;
  std::string pem = "-----BEGIN PRIVATE KEY-----\n";
  for (size_t i = 0; i < body.size(); i += 64) pem += body.substr(i, 64) + "\n";
  pem += "-----END PRIVATE KEY-----\n";
  std::unique_ptr<BIO, PayBioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return false;
  // A key with a pass phrase is not read (and nobody is asked for one).
  pem_password_cb* noPassPhrase = [](char*, int, int, void*) { return 0; };
  std::unique_ptr<EVP_PKEY, PayKeyFree> pkey(
      PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassPhrase, nullptr));
  if (!pkey || EVP_PKEY_get_base_id(pkey.get()) != EVP_PKEY_RSA) return false;
  std::unique_ptr<EVP_MD_CTX, PayDigestFree> context(EVP_MD_CTX_new());
  if (!context ||
      EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha1(), nullptr, pkey.get()) != 1)
    return false;
  return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(bytes->data()),
                          bytes->size(), reinterpret_cast<const unsigned char*>(text.data()),
                          text.size()) == 1;
}

std::string PaySignatures::weChatPaySign(const std::map<std::string, std::string>& fields,
                                         const std::string& key) {
  std::string text;
  for (const auto& [name, value] : fields) {
    if (value.empty() || name == "sign" || name == "key") continue;
    text += name + "=" + value + "&";
  }
  std::string digest = base::md5Hex(text + "key=" + key);
  for (char& c : digest)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return digest;
}

std::string PaySignatures::noticeText(const std::map<std::string, std::string>& fields) {
  std::string text;
  for (const auto& [name, value] : fields) {
    if (name == "sign" || name == "sign_type") continue;
    if (!text.empty()) text += '&';
    text += name + "=" + value;
  }
  return text;
}

std::optional<std::map<std::string, std::string>> PaySignatures::formFields(std::string_view body) {
  std::map<std::string, std::string> fields;
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view pair = body.substr(start, end - start);
    const size_t equals = pair.find('=');
    if (equals != std::string_view::npos) {
      std::string value(pair.substr(equals + 1));
      for (char& c : value)
        if (c == '+') c = ' ';
      const auto name = base::percentUnescape(pair.substr(0, equals));
      const auto decoded = base::percentUnescape(value);
      if (name && decoded && !fields.emplace(*name, *decoded).second) return std::nullopt;
    }
    start = end + 1;
  }
  return fields;
}

bool PaySignatures::noticeSignatureMatches(const std::map<std::string, std::string>& fields,
                                           const std::string& publicKeyPem) {
  const auto type = fields.find("sign_type");
  const auto sign = fields.find("sign");
  if (type == fields.end() || type->second != kNoticeSignType || sign == fields.end() || publicKeyPem.empty())
    return false;
  const auto signature = base::base64Decode(sign->second);
  if (!signature || signature->empty()) return false;
  std::unique_ptr<BIO, PayBioFree> bio(
      BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())));
  if (!bio) return false;
  pem_password_cb* noPassPhrase = [](char*, int, int, void*) { return 0; };
  std::unique_ptr<EVP_PKEY, PayKeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, noPassPhrase, nullptr));
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) return false;
  std::unique_ptr<EVP_MD_CTX, PayDigestFree> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  const std::string text = noticeText(fields);
  return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->data()),
                          signature->size(), reinterpret_cast<const unsigned char*>(text.data()),
                          text.size()) == 1;
}

}  // namespace serving
