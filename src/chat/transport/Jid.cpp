/*
 * Turns address texts into prepared parts and back. parse() only splits the text and leaves the
 * checks to make(), so both ways in obey the same rules, and one bad part means no address at all.
 * withResource() differs: it falls back to the address it was called on. The static address
 * helpers just join strings and prepare nothing.
 */
#include "chat/transport/Jid.h"

#include <stringprep.h>

#include <cstdlib>
#include <memory>

namespace {

// The part through the named libidn profile ("Nodeprep", "Nameprep", "Resourceprep").
// Unassigned code points are allowed, as for addresses received rather than stored.
std::optional<std::string> prepare(std::string_view part, const char* profile) {
  // A NUL would end the C string early, and whatever followed it would be dropped unchecked.
  if (part.empty() || part.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  // The profiles work on NUL-terminated UTF-8 and reject anything else.
  std::string input(part);
  char* output = nullptr;
  if (stringprep_profile(input.c_str(), &output, profile, Stringprep_profile_flags(0)) != STRINGPREP_OK) {
    std::free(output);
    return std::nullopt;
  }
  std::unique_ptr<char, decltype(&std::free)> owned(output, &std::free);
  std::string prepared(output);
  // Checked again because a profile can map characters to nothing, so a non-empty part may come
  // out empty.
  if (prepared.empty() || prepared.size() > Jid::kMaxPartSize) {
    return std::nullopt;
  }
  return prepared;
}

}  // namespace

std::optional<Jid> Jid::make(std::string_view user, std::string_view domain, std::string_view resource) {
  Jid jid;
  if (!user.empty()) {
    auto prepared = prepare(user, "Nodeprep");
    if (!prepared) {
      return std::nullopt;
    }
    jid.user_ = std::move(*prepared);
  }
  // A trailing dot is the same domain (fully qualified form).
  if (domain.size() > 1 && domain.back() == '.') {
    // "example.com." becomes "example.com"; a lone "." is kept by the size test, and only one dot
    // is removed.
    domain.remove_suffix(1);
  }
  auto preparedDomain = prepare(domain, "Nameprep");
  if (!preparedDomain) {
    return std::nullopt;
  }
  // "@" and "/" delimit the other parts, so a domain holding one could not be read back.
  if (preparedDomain->find_first_of("@/") != std::string::npos) {
    return std::nullopt;
  }
  jid.domain_ = std::move(*preparedDomain);
  if (!resource.empty()) {
    auto prepared = prepare(resource, "Resourceprep");
    if (!prepared) {
      return std::nullopt;
    }
    jid.resource_ = std::move(*prepared);
  }
  return jid;
}

std::optional<Jid> Jid::parse(std::string_view text) {
  std::string_view rest = text;
  std::string_view resource;
  bool hasResource = false;
  // The first slash is cut before looking for "@", since a resource may hold both: "a@b/c@d/e"
  // gives user "a", domain "b" and resource "c@d/e".
  if (auto slash = rest.find('/'); slash != std::string_view::npos) {
    resource = rest.substr(slash + 1);
    rest = rest.substr(0, slash);
    hasResource = true;
  }
  std::string_view user;
  bool hasUser = false;
  if (auto at = rest.find('@'); at != std::string_view::npos) {
    user = rest.substr(0, at);
    rest = rest.substr(at + 1);
    hasUser = true;
  }
  // make() takes an empty part as absent, so without this test "@domain" would pass as "domain".
  if ((hasUser && user.empty()) || (hasResource && resource.empty())) {
    return std::nullopt;
  }
  return make(user, rest, resource);
}

std::string Jid::userAddress(std::string_view id, std::string_view domain) {
  std::string address(id);
  address += domain;
  return address;
}

std::string Jid::groupDomain(std::string_view domain) {
  std::string result;
  // Each "@" grows from one character to seven, so six extra are enough for the usual single "@":
  // "@example.com" becomes "@group.example.com".
  result.reserve(domain.size() + 6);
  for (char c : domain) {
    if (c == '@') {
      result += "@group.";
    } else {
      result += c;
    }
  }
  return result;
}

std::string Jid::groupAddress(std::string_view groupId, std::string_view domain) {
  return userAddress(groupId, groupDomain(domain));
}

std::string Jid::bare() const {
  if (user_.empty()) {
    return domain_;
  }
  return user_ + '@' + domain_;
}

std::string Jid::full() const {
  if (resource_.empty()) {
    return bare();
  }
  return bare() + '/' + resource_;
}

Jid Jid::bareJid() const {
  Jid jid = *this;
  jid.resource_.clear();
  return jid;
}

Jid Jid::withResource(std::string_view resource) const {
  Jid jid = bareJid();
  if (resource.empty()) {
    return jid;
  }
  auto prepared = prepare(resource, "Resourceprep");
  if (!prepared) {
    return *this;
  }
  jid.resource_ = std::move(*prepared);
  return jid;
}
