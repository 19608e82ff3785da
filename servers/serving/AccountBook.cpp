#include "serving/AccountBook.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "base/Digest.h"

namespace serving {

namespace {

constexpr int kIterations = 20000;
constexpr size_t kSaltBytes = 16;
constexpr size_t kDigestBytes = 32;
// User ids of new accounts start here (the demo accounts use lower ones).
constexpr int64_t kFirstNewUserId = 20001;

std::string randomBytes(size_t count) {
  std::string bytes(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
    throw std::runtime_error("no random bytes");
  return bytes;
}

std::string pbkdf2(const std::string& password, const std::string& salt, int iterations) {
  std::string out(kDigestBytes, '\0');
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                    reinterpret_cast<const unsigned char*>(salt.data()),
                    static_cast<int>(salt.size()), iterations, EVP_sha256(),
                    static_cast<int>(out.size()), reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

std::string sha256Hex(const std::string& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  return base::hexEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::optional<std::string> hexDecode(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const std::string pair(hex.substr(i, 2));
    char* end = nullptr;
    const long value = std::strtol(pair.c_str(), &end, 16);
    if (end != pair.c_str() + 2) return std::nullopt;
    out.push_back(static_cast<char>(value));
  }
  return out;
}

// Compares without stopping at the first difference.
bool sameBytes(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

std::string textOf(const base::Json& entry, const char* key) {
  if (!entry.is_object() || !entry.contains(key)) return {};
  const base::Json& value = entry[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  return {};
}

}  // namespace

AccountBook::AccountBook(const std::filesystem::path& stateFolder, base::Json demoAccounts)
    : demoAccounts_(demoAccounts.is_array() ? std::move(demoAccounts) : base::Json::array()),
      accounts_(stateFolder / "accounts.json",
                base::Json{{"accounts", base::Json::array()}, {"nextUserId", kFirstNewUserId}}),
      sessions_(stateFolder / "sessions.json", base::Json{{"sessions", base::Json::object()}}) {}

std::string AccountBook::normalPhone(const std::string& phone) {
  std::string out;
  for (const char c : phone)
    if (c != ' ') out.push_back(c);
  return out;
}

std::string AccountBook::normalAreaCode(const std::string& areaCode) {
  std::string out = normalPhone(areaCode);
  if (!out.empty() && out.front() == '+') out.erase(0, 1);
  return out.empty() ? "86" : out;
}

base::Json AccountBook::entries() {
  base::Json all = base::Json::array();
  const base::Json state = accounts_.read();
  if (state.contains("accounts") && state["accounts"].is_array())
    for (const auto& entry : state["accounts"]) all.push_back(entry);
  for (const auto& demo : demoAccounts_) {
    const std::optional<Account> demoAccount = accountOf(demo);
    if (!demoAccount) continue;
    const bool overridden = std::any_of(all.begin(), all.end(), [&](const base::Json& entry) {
      const std::optional<Account> account = accountOf(entry);
      return account && account->userId == demoAccount->userId;
    });
    if (!overridden) all.push_back(demo);
  }
  return all;
}

std::optional<AccountBook::Account> AccountBook::accountOf(const base::Json& entry) const {
  if (!entry.is_object()) return std::nullopt;
  Account account;
  account.phone = normalPhone(textOf(entry, "phone"));
  account.areaCode = normalAreaCode(textOf(entry, "areaCode"));
  if (entry.contains("user") && entry["user"].is_object()) account.user = entry["user"];
  if (entry.contains("characters") && entry["characters"].is_array())
    account.characters = entry["characters"];
  account.userId = textOf(account.user, "userid");
  if (account.userId.empty() || account.phone.empty()) return std::nullopt;
  return account;
}

std::optional<AccountBook::Account> AccountBook::find(const std::string& phone,
                                                      const std::string& areaCode) {
  const std::string wantedPhone = normalPhone(phone);
  const std::string wantedArea = normalAreaCode(areaCode);
  for (const auto& entry : entries()) {
    auto account = accountOf(entry);
    if (account && account->phone == wantedPhone && account->areaCode == wantedArea) return account;
  }
  return std::nullopt;
}

std::optional<AccountBook::Account> AccountBook::findByPhone(const std::string& phone) {
  const std::string wanted = normalPhone(phone);
  for (const auto& entry : entries()) {
    auto account = accountOf(entry);
    if (account && account->phone == wanted) return account;
  }
  return std::nullopt;
}

std::optional<AccountBook::Account> AccountBook::findByUserId(const std::string& userId) {
  for (const auto& entry : entries()) {
    auto account = accountOf(entry);
    if (account && account->userId == userId) return account;
  }
  return std::nullopt;
}

std::optional<AccountBook::Account> AccountBook::checkPassword(const std::string& phone,
                                                               const std::string& areaCode,
                                                               const std::string& password) {
  const std::string wantedPhone = normalPhone(phone);
  const std::string wantedArea = normalAreaCode(areaCode);
  for (const auto& entry : entries()) {
    auto account = accountOf(entry);
    if (!account || account->phone != wantedPhone || account->areaCode != wantedArea) continue;
    if (matchesDigest(password, textOf(entry, "password"))) return account;
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<AccountBook::Account> AccountBook::create(const std::string& phone,
                                                        const std::string& areaCode,
                                                        const std::string& password,
                                                        base::Json user) {
  if (find(phone, areaCode)) return std::nullopt;
  std::optional<Account> made;
  const std::string digest = passwordDigest(password);
  accounts_.update([&](base::Json& state) {
    if (!state["accounts"].is_array()) state["accounts"] = base::Json::array();
    // Another process may have taken the number meanwhile.
    for (const auto& entry : state["accounts"]) {
      auto account = accountOf(entry);
      if (account && account->phone == normalPhone(phone) &&
          account->areaCode == normalAreaCode(areaCode))
        return false;
    }
    int64_t next = state.contains("nextUserId") && state["nextUserId"].is_number_integer()
                       ? state["nextUserId"].get<int64_t>()
                       : kFirstNewUserId;
    while (findByUserIdIn(state, std::to_string(next))) ++next;
    user["userid"] = std::to_string(next);
    base::Json entry = {{"phone", normalPhone(phone)},
                        {"areaCode", "+" + normalAreaCode(areaCode)},
                        {"password", digest},
                        {"user", user},
                        {"characters", base::Json::array()}};
    state["accounts"].push_back(entry);
    state["nextUserId"] = next + 1;
    made = accountOf(entry);
    return true;
  });
  return made;
}

bool AccountBook::findByUserIdIn(const base::Json& state, const std::string& userId) const {
  if (const auto accounts = state.find("accounts"); accounts != state.end() && accounts->is_array())
    for (const auto& entry : *accounts)
      if (auto account = accountOf(entry); account && account->userId == userId) return true;
  for (const auto& entry : demoAccounts_)
    if (auto account = accountOf(entry); account && account->userId == userId) return true;
  return false;
}

bool AccountBook::setPassword(const std::string& phone, const std::string& areaCode,
                              const std::string& password) {
  const std::optional<Account> account = find(phone, areaCode);
  if (!account) return false;
  // A demo account's entry is copied into the state the first time it changes.
  base::Json original;
  for (const auto& entry : entries())
    if (auto other = accountOf(entry); other && other->userId == account->userId) original = entry;
  const std::string digest = passwordDigest(password);
  const bool changed = accounts_.update([&](base::Json& state) {
    if (!state["accounts"].is_array()) state["accounts"] = base::Json::array();
    for (auto& entry : state["accounts"]) {
      if (auto other = accountOf(entry); other && other->userId == account->userId) {
        entry["password"] = digest;
        return true;
      }
    }
    original["password"] = digest;
    state["accounts"].push_back(original);
    return true;
  });
  if (!changed) return false;
  sessions_.update([&](base::Json& state) {
    auto& sessions = state["sessions"];
    if (!sessions.is_object()) sessions = base::Json::object();
    for (auto it = sessions.begin(); it != sessions.end();)
      it = it.value() == account->userId ? sessions.erase(it) : std::next(it);
    return true;
  });
  return true;
}

std::string AccountBook::issueToken(const std::string& userId) {
  const std::string token = base::hexEncode(randomBytes(24));
  sessions_.update([&](base::Json& state) {
    if (!state["sessions"].is_object()) state["sessions"] = base::Json::object();
    state["sessions"][sha256Hex(token)] = userId;
    return true;
  });
  return token;
}

std::optional<std::string> AccountBook::userOfToken(const std::string& token) {
  if (token.empty()) return std::nullopt;
  const base::Json state = sessions_.read();
  if (!state.contains("sessions") || !state["sessions"].is_object()) return std::nullopt;
  const auto found = state["sessions"].find(sha256Hex(token));
  if (found == state["sessions"].end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::string AccountBook::passwordDigest(const std::string& password) {
  const std::string salt = randomBytes(kSaltBytes);
  return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + base::hexEncode(salt) + "$" +
         base::hexEncode(pbkdf2(password, salt, kIterations));
}

bool AccountBook::matchesDigest(const std::string& password, const std::string& digest) {
  // pbkdf2-sha256$<iterations>$<salt>$<digest>
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = digest.find('$', start)) != std::string::npos; start = at + 1)
    parts.push_back(digest.substr(start, at - start));
  parts.push_back(digest.substr(start));
  if (parts.size() != 4 || parts[0] != "pbkdf2-sha256") return false;
  const int iterations = std::atoi(parts[1].c_str());
  const auto salt = hexDecode(parts[2]);
  const auto expected = hexDecode(parts[3]);
  if (iterations < 1000 || iterations > 10'000'000 || !salt || !expected) return false;
  return sameBytes(pbkdf2(password, *salt, iterations), *expected);
}

}  // namespace serving
