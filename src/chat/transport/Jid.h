#pragma once
// A chat address: user id, domain and resource, each passed through its stringprep profile
// (nodeprep, nameprep, resourceprep) so that equal addresses compare equal.

#include <optional>
#include <string>
#include <string_view>

class Jid {
 public:
  // Each part holds at most this many bytes after preparation.
  static constexpr size_t kMaxPartSize = 1023;

  // "user@domain/resource", "user@domain", "domain/resource" or "domain". Nothing when a part
  // is empty where it is marked ("@domain", "user@", "domain/"), when the domain is missing, or
  // when a part fails its profile or is longer than kMaxPartSize after preparation.
  static std::optional<Jid> parse(std::string_view text);
  // The same from separate parts; an empty user or resource means none.
  static std::optional<Jid> make(std::string_view user, std::string_view domain,
                                 std::string_view resource = {});

  // The program's address texts. `domain` is the stored chat domain, which begins with "@";
  // user and group addresses are the id followed by their domain.
  static std::string userAddress(std::string_view id, std::string_view domain);
  // The chat domain with every "@" replaced by "@group.".
  static std::string groupDomain(std::string_view domain);
  static std::string groupAddress(std::string_view groupId, std::string_view domain);

  // Prepared parts; empty when the address has none.
  const std::string& user() const { return user_; }
  const std::string& domain() const { return domain_; }
  const std::string& resource() const { return resource_; }

  bool isBare() const { return resource_.empty(); }
  // "user@domain" (or "domain").
  std::string bare() const;
  // "user@domain/resource"; the bare form when there is no resource.
  std::string full() const;
  Jid bareJid() const;
  Jid withResource(std::string_view resource) const;  // Keeps this one when the resource fails.

  // Compares the prepared parts: case of user and domain does not matter.
  bool operator==(const Jid&) const = default;
  bool equalsBare(const Jid& other) const { return user_ == other.user_ && domain_ == other.domain_; }

 private:
  Jid() = default;

  std::string user_;
  std::string domain_;
  std::string resource_;
};
