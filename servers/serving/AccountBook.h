#pragma once
// The stand-in's accounts and sessions. Demo accounts come from the resources; accounts made by
// registration, changed passwords and issued sessions live in the state folder and survive a
// restart. Passwords are kept as salted digests (PBKDF2-HMAC-SHA256) and session tokens as
// digests, so the folder holds neither.

#include <filesystem>
#include <optional>
#include <string>

#include "base/Json.h"
#include "serving/StateFile.h"

namespace serving {

class AccountBook {
 public:
  struct Account {
    std::string phone;
    std::string areaCode;
    std::string userId;
    // The user record (server keys: "userid", "nickname", "gender", ...).
    base::Json user = base::Json::object();
    base::Json characters = base::Json::array();
  };

  // `demoAccounts`: the resource's list of {"phone", "areaCode", "password" (a digest made by
  // passwordDigest), "user", "characters"}.
  AccountBook(const std::filesystem::path& stateFolder, base::Json demoAccounts);

  // The phone number as typed may carry spaces; area codes are compared without a leading "+".
  std::optional<Account> find(const std::string& phone, const std::string& areaCode);
  // By phone number alone, the first match (for the command line).
  std::optional<Account> findByPhone(const std::string& phone);
  std::optional<Account> findByUserId(const std::string& userId);
  // The account when the password is its password.
  std::optional<Account> checkPassword(const std::string& phone, const std::string& areaCode,
                                       const std::string& password);
  // A new account with the next free user id; nothing when the number is taken.
  std::optional<Account> create(const std::string& phone, const std::string& areaCode,
                                const std::string& password, base::Json user);
  // Sets a new password and ends the account's sessions.
  bool setPassword(const std::string& phone, const std::string& areaCode,
                   const std::string& password);

  // A new session token for the user.
  std::string issueToken(const std::string& userId);
  // The user id of a token this book issued, or nothing.
  std::optional<std::string> userOfToken(const std::string& token);

  // "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>" of the password with a fresh salt.
  static std::string passwordDigest(const std::string& password);
  static bool matchesDigest(const std::string& password, const std::string& digest);

 private:
  static std::string normalPhone(const std::string& phone);
  static std::string normalAreaCode(const std::string& areaCode);
  // The account entries: the state's own, then the demo accounts the state does not override.
  base::Json entries();
  std::optional<Account> accountOf(const base::Json& entry) const;
  // Whether a user id is taken, in that state or by a demo account.
  bool findByUserIdIn(const base::Json& state, const std::string& userId) const;

  base::Json demoAccounts_;
  StateFile accounts_;
  StateFile sessions_;
};

}  // namespace serving
