#pragma once
// How the payment stand-in checks what the payment services report: the merchant's signature of
// an Alipay order text and the signature of a WeChat Pay request, made as the program makes them.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace serving {

class PaySignatures {
 public:
  // The pairs of an Alipay order text (name="value" joined by "&"), in order; empty when the
  // text is not of that form.
  static std::vector<std::pair<std::string, std::string>> alipayFields(std::string_view order);
  // Whether `signature` (Base64, percent-escaped as an order carries it) is an RSA signature
  // with SHA-1 of `text` by the key (the Base64 text of a PKCS#8 private key, PEM lines and
  // line breaks allowed).
  static bool alipaySignatureMatches(const std::string& text, const std::string& signature,
                                     const std::string& key);
  // The WeChat Pay signature of the fields: "name=value&" for each field with a value but the
  // signature itself, by name, then "key=<key>", its MD5 in upper-case hexadecimal. (The
  // request's names hold no digits, so a plain order of names is the program's order.)
  static std::string weChatPaySign(const std::map<std::string, std::string>& fields,
                                   const std::string& key);
};

}  // namespace serving
