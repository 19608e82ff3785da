#pragma once
// A new RSA private key for a test, in PKCS#8 PEM (a merchant's order-signing key).

#include <string>

namespace test {

std::string newRsaKeyPem(int bits = 2048);

}  // namespace test
