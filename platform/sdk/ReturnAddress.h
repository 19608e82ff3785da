#pragma once
// The addresses by which the clients of the outside services (Weibo, WeChat, QQ, Alipay) answer
// the program: the program's prefix for that service, "://response?" and the answer's fields,
// percent-encoded. The program registers one opener (its open-address entry); a service's answer
// reaches it later on the main queue, as when the user comes back from the service's client.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace sdk {

class ReturnAddress {
 public:
  using Fields = std::map<std::string, std::string>;
  using Opener = std::function<void(const std::string& address)>;

  static std::string make(const std::string& prefix, const Fields& fields);
  // The fields of an address that starts with exactly prefix + "://"; nullopt for any other
  // address (also for a prefix that merely begins the same way, or an empty prefix).
  static std::optional<Fields> read(const std::string& address, const std::string& prefix);

  // A field read as a whole integer (false, value untouched, when missing or not a number), and
  // a field's text ("" when missing).
  static bool intField(const Fields& fields, const std::string& name, int& value);
  static std::string textField(const Fields& fields, const std::string& name);

  // The program's entry for addresses opened in it; an empty opener unregisters it.
  static void setOpener(Opener opener);
  // Hands the address to the opener on the main queue; without an opener it is dropped.
  static void open(const std::string& address);
};

}  // namespace sdk
