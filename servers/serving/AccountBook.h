#pragma once
// The stand-in's accounts and sessions, in the stand-ins' store (tables "accounts" and
// "sessions"). The demo accounts of the resources are put there when missing; accounts made by
// registration, changed passwords and issued sessions survive a restart. Passwords are kept as
// salted digests (PBKDF2-HMAC-SHA256) and session tokens as digests, so the folder holds neither.
// The JSON files of earlier versions (accounts.json, sessions.json) are carried over once.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

namespace serving {

class ServingStore;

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
  // passwordDigest; empty for users nobody signs in as), "user", "characters"}. An account of
  // the store keeps what it holds; a demo account it lacks is added.
  AccountBook(ServingStore& store, const base::Json& demoAccounts);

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

  // Every account, by user id.
  std::vector<Account> all();
  // Adds the accounts of resource entries (as the demo accounts) that the store lacks.
  void addAccounts(const base::Json& entries);
  // Sets the fields in the account's user record; false when there is no such user.
  bool mergeUser(const std::string& userId, const base::Json& fields);
  // Replaces the account's characters; false when there is no such user.
  bool setCharacters(const std::string& userId, const base::Json& characters);

  // Sessions one user may hold; a new one ends the oldest beyond them.
  static constexpr int64_t kSessionsPerUser = 50;
  // The store the book keeps its accounts in.
  ServingStore& store() { return store_; }

  // A new session token for the user.
  std::string issueToken(const std::string& userId);
  // The user id of a token this book issued, or nothing.
  std::optional<std::string> userOfToken(const std::string& token);
  // Ends the session of the token (signing out): the token no longer opens anything.
  void endSession(const std::string& token);

  // "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>" of the password with a fresh salt.
  static std::string passwordDigest(const std::string& password);
  static bool matchesDigest(const std::string& password, const std::string& digest);

 private:
  static std::string normalPhone(const std::string& phone);
  static std::string normalAreaCode(const std::string& areaCode);
  // An account of a resource or JSON file entry; nothing when it lacks a number or user id.
  static std::optional<Account> accountOf(const base::Json& entry);
  // The accounts matching the query (columns as accountColumns).
  std::vector<Account> select(const std::string& where, const std::vector<base::Json>& values);
  // accounts.json and sessions.json of earlier versions, once.
  void carryOverJsonFiles();

  ServingStore& store_;
};

}  // namespace serving
