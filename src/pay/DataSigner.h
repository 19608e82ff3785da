#pragma once
// An order signer: signs the order text of a payment with the merchant's key.

#include <memory>
#include <optional>
#include <string>

class DataSigner {
 public:
  virtual ~DataSigner() = default;
  // The name of the signature method, as the order's sign_type gives it.
  virtual std::string algorithmName() const = 0;
  // The escaped signature of the text, or nothing when none could be made.
  virtual std::optional<std::string> signString(const std::string& text) = 0;
};

// The signer of the merchant's RSA private key (Base64 of its PKCS#8 form).
std::unique_ptr<DataSigner> makeOrderSigner(const std::string& privateKey);
