#pragma once
// The signatures of a payment: the merchant's signature of an Alipay order text and of a WeChat
// Pay request, made as the program makes them (the payment services check them), and the
// services' own signature of the notices they send the merchant (the merchant checks it).

#include <map>
#include <optional>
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

  // The name a notice gives its signature's kind ("sign_type").
  static constexpr const char* kNoticeSignType = "ED25519";
  // What a notice's signature covers: "name=value" of every field but "sign" and "sign_type",
  // by name, joined by "&".
  static std::string noticeText(const std::map<std::string, std::string>& fields);
  // The fields of a form body ("a=1&b=2", "+" a space), escapes undone; a field whose escape is
  // broken is left out, and a name given twice makes the whole form nothing.
  static std::optional<std::map<std::string, std::string>> formFields(std::string_view body);
  // Whether the notice's "sign" (Base64) is the signature of its text by the key whose public
  // half (PEM) is given, and its "sign_type" kNoticeSignType.
  static bool noticeSignatureMatches(const std::map<std::string, std::string>& fields,
                                     const std::string& publicKeyPem);
};

}  // namespace serving
