#include "pay/RSADataSigner.h"

#include <cstring>
#include <memory>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/sha.h>

#include "app/GameCommon.h"
#include "base/Log.h"

namespace {

constexpr size_t kSignatureCapacity = 256;
constexpr size_t kPemLineLength = 79;

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};

}  // namespace

std::unique_ptr<DataSigner> makeOrderSigner(const std::string& privateKey) {
  return std::make_unique<RSADataSigner>(privateKey);
}

std::string RSADataSigner::formatPrivateKey(const std::string& privateKey) {
  std::string pem = "-----BEGIN PRIVATE KEY-----\n";
  size_t count = 0;
  for (const char c : privateKey) {
    if (c == '\n' || c == '\r') continue;
    pem += c;
    if (++count == kPemLineLength) {
      pem += '\n';
      count = 0;
    }
  }
  pem += "\n-----END PRIVATE KEY-----";
  return pem;
}

std::string RSADataSigner::urlEncodedString(const std::string& text) {
  return GameCommon::encodeToPercentEscapeString(text);
}

std::optional<std::string> RSADataSigner::signString(const std::string& text) {
  const std::string pem = formatPrivateKey(privateKey_);
  // The bytes up to the first zero byte.
  const size_t length = strnlen(text.c_str(), text.size());
  unsigned char signature[kSignatureCapacity];
  unsigned int signatureLength = 0;
  if (signSha1WithKey(reinterpret_cast<const unsigned char*>(text.data()), length, signature,
                      &signatureLength, pem) != 1)
    return std::nullopt;
  return urlEncodedString(base64FromBytes(signature, signatureLength));
}

int signSha1WithKey(const unsigned char* message, size_t length, unsigned char* signature,
                    unsigned int* signatureLength, const std::string& pemKey) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(message, length, digest);
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pemKey.data(), static_cast<int>(pemKey.size())));
  if (!bio) return 0;
  char emptyPassPhrase[] = "";
  std::unique_ptr<EVP_PKEY, KeyFree> key(
      PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, emptyPassPhrase));
  if (!key) {
    base::log::line("rsa_private read error : private key is NULL");
    return 0;
  }
  if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA ||
      static_cast<size_t>(EVP_PKEY_get_size(key.get())) > kSignatureCapacity)
    return 0;
  std::unique_ptr<EVP_PKEY_CTX, ContextFree> context(EVP_PKEY_CTX_new(key.get(), nullptr));
  if (!context || EVP_PKEY_private_check(context.get()) != 1) return 0;
  if (EVP_PKEY_sign_init(context.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_CTX_set_signature_md(context.get(), EVP_sha1()) != 1)
    return 0;
  size_t written = kSignatureCapacity;
  if (EVP_PKEY_sign(context.get(), signature, &written, digest, sizeof digest) != 1) return 0;
  *signatureLength = static_cast<unsigned int>(written);
  return 1;
}

std::string base64FromBytes(const unsigned char* bytes, size_t length) {
  std::string text(4 * ((length + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes,
                                      static_cast<int>(length));
  text.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return text;
}
