#pragma once
// Signs order texts with the merchant's RSA private key: SHA-1 digest, PKCS#1 v1.5 signature,
// Base64, percent-escaped. The key stays in memory: it is read from its PEM text through a
// memory BIO, never through a file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "pay/DataSigner.h"

class RSADataSigner : public DataSigner {
 public:
  // The key: Base64 of the unencrypted PKCS#8 form, line breaks allowed.
  explicit RSADataSigner(std::string privateKey) : privateKey_(std::move(privateKey)) {}

  std::string algorithmName() const override { return "RSA"; }
  std::optional<std::string> signString(const std::string& text) override;

  // The PEM text of the key: header line, the key's characters in lines of 79, footer line.
  static std::string formatPrivateKey(const std::string& privateKey);
  // Percent-escapes every byte but letters, digits and "-._~" (a Base64 "+", "/", "=" become
  // %2B, %2F, %3D).
  static std::string urlEncodedString(const std::string& text);

 private:
  std::string privateKey_;
};

// Signs the SHA-1 digest of the message with the RSA key of the PEM text (at most 2048 bits) into
// the buffer of 256 bytes; 1 on success with the signature's length stored, 0 on failure.
int signSha1WithKey(const unsigned char* message, size_t length, unsigned char* signature,
                    unsigned int* signatureLength, const std::string& pemKey);
// Standard Base64 with "=" padding and no line breaks.
std::string base64FromBytes(const unsigned char* bytes, size_t length);
